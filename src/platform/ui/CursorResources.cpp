/*
 * Maps cursor ids to loader functions in one process-wide table; each lookup runs the loader
 * again, so nothing made is cached.
 */
#include "platform/ui/CursorResources.h"

#include <map>

namespace {

std::map<int, CursorLoader>& Loaders() {
    static std::map<int, CursorLoader> loaders;
    return loaders;
}

} // namespace

void RegisterCursorResource(int nId, CursorLoader pfnLoad) {
    // A second registration of an id replaces the first.
    Loaders()[nId] = pfnLoad;
}

QCursor LoadCursorResource(int nId) {
    auto it = Loaders().find(nId);
    return it == Loaders().end() ? QCursor(Qt::ArrowCursor) : it->second();
}
