/*
 * Maps icon ids to loader functions in one process-wide table; a lookup calls the loader each time
 * and keeps no icon.
 */
#include "platform/ui/IconResources.h"

#include <map>

namespace {

std::map<int, IconLoader>& Loaders() {
    static std::map<int, IconLoader> loaders;
    return loaders;
}

} // namespace

void RegisterIconResource(int nId, IconLoader pfnLoad) {
    // Registering an id again replaces its loader.
    Loaders()[nId] = pfnLoad;
}

QIcon LoadIconResource(int nId) {
    auto it = Loaders().find(nId);
    return it == Loaders().end() ? QIcon() : it->second();
}
