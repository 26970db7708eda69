/*
 * Maps template ids to borrowed pointers; a later registration under the same id replaces the
 * earlier one.
 */
#include "platform/ui/CDialogTemplate.h"

#include <map>

namespace {

// A function-local static is constructed on first use, even during static initialisation.
std::map<int, const CDialogTemplate*>& Templates() {
    static std::map<int, const CDialogTemplate*> templates;
    return templates;
}

} // namespace

void RegisterDialogTemplate(const CDialogTemplate* pTemplate) {
    Templates()[pTemplate->nId] = pTemplate;
}

const CDialogTemplate* FindDialogTemplate(int nId) {
    auto it = Templates().find(nId);
    return it == Templates().end() ? nullptr : it->second;
}
