#include "Languages.h"

namespace pelmora {

std::optional<std::string_view> StringTableRow(int32_t) {
    return std::nullopt;
}

} // namespace pelmora
