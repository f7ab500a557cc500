#include "WindowPictures.h"

#include <QtGlobal>

// Q_INIT_RESOURCE declares its function in the enclosing namespace: it must be the global one.
static void InitResources() {
    Q_INIT_RESOURCE(resources);
}

namespace pelmora {

void RegisterWindowPictures() {
    static const bool registered = (InitResources(), true);
    (void)registered;
}

} // namespace pelmora
