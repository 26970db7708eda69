/*
 * Keeps two registries, menus and accelerator tables, each looked up by id. Only pointers are
 * stored, so a registered template must outlive its use; registering an id again replaces the
 * earlier entry.
 */
#include "platform/ui/CMenuTemplate.h"

#include <map>

namespace {

// A function-local static is built on first call, so registration works even during static
// initialisation.
std::map<int, const CMenuTemplate*>& Menus() {
    static std::map<int, const CMenuTemplate*> menus;
    return menus;
}

std::map<int, const CAcceleratorTable*>& Accelerators() {
    static std::map<int, const CAcceleratorTable*> tables;
    return tables;
}

} // namespace

void RegisterMenuTemplate(const CMenuTemplate* pTemplate) {
    Menus()[pTemplate->nId] = pTemplate;
}

const CMenuTemplate* FindMenuTemplate(int nId) {
    auto it = Menus().find(nId);
    return it == Menus().end() ? nullptr : it->second;
}

void RegisterAcceleratorTable(const CAcceleratorTable* pTable) {
    Accelerators()[pTable->nId] = pTable;
}

const CAcceleratorTable* FindAcceleratorTable(int nId) {
    auto it = Accelerators().find(nId);
    return it == Accelerators().end() ? nullptr : it->second;
}
