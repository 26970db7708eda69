/*
 * Maps bitmap ids to loaders in a table made on first use; registering an id again replaces its
 * loader.
 */
#include "platform/ui/BitmapResources.h"

#include <map>

namespace {

std::map<int, BitmapLoader>& Loaders() {
    static std::map<int, BitmapLoader> loaders;
    return loaders;
}

} // namespace

void RegisterBitmapResource(int nId, BitmapLoader pfnLoad) {
    Loaders()[nId] = pfnLoad;
}

QImage LoadBitmapResource(int nId) {
    auto it = Loaders().find(nId);
    return it == Loaders().end() ? QImage() : it->second();
}
