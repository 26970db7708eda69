#pragma once

#include "platform/ui/CDialogTemplate.h"
#include "platform/ui/CMenuTemplate.h"

#include <cstddef>
#include <deque>
#include <span>
#include <vector>

// A text laid over a template: control (or menu command) nId of dialog
// template (or menu) nResourceId. Controls that share an id (IDC_STATIC)
// and menu popups (kOverlayPopup) are told apart by their English text; a
// dialog's caption is kOverlayCaption.
struct COverlayText {
    int nResourceId;
    int nId;
    const char* pszEnglish; // only where the id alone does not tell the item
    const char* pszText;
};

constexpr int kOverlayCaption = 0;
constexpr int kOverlayPopup = 0;

// Copies of dialog templates and menus with the texts of a table in place
// of their own: one set of ids, styles and rectangles for every language.
// The copies live as long as the overlay; the table must outlive it.
class CTextOverlay {
public:
    explicit CTextOverlay(std::span<const COverlayText> texts);
    CTextOverlay(const CTextOverlay&) = delete;
    CTextOverlay& operator=(const CTextOverlay&) = delete;

    const CDialogTemplate* Apply(const CDialogTemplate& source);
    const CMenuTemplate* Apply(const CMenuTemplate& source);
    // The entries of the table that no template applied so far matched.
    std::vector<COverlayText> Unused() const;

private:
    // The table's text for an item, or pszOwn when it has none.
    const char* TextFor(int nResourceId, int nId, const char* pszOwn, bool bByText);
    const CMenuItemTemplate* ApplyItems(int nMenuId, const CMenuItemTemplate* pItems,
                                        size_t nItems);

    std::span<const COverlayText> m_texts;
    std::vector<bool> m_used;
    std::deque<std::vector<CControlTemplate>> m_controls;
    std::deque<CDialogTemplate> m_dialogs;
    std::deque<std::vector<CMenuItemTemplate>> m_items;
    std::deque<CMenuTemplate> m_menus;
};
