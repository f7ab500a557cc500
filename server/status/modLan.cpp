/*
 * Answers with the machine's host name by asking the platform layer.
 */
#include "modLan.h"

#include "platform/Process.h"

namespace pelmora {

std::string HostName() {
    return process::HostName();
}

} // namespace pelmora
