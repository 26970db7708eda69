/*
 * Copies dialog templates and menus into storage the overlay owns and swaps in the table's texts
 * on the way. Both Apply overloads look up each text through TextFor, which also records the
 * matched entries that Unused later leaves out. The copies point into one another, so they sit in
 * deques, whose elements stay in place as more are appended.
 */
#include "res/CTextOverlay.h"

#include "res/ResourceIds.h"

#include <cstring>

CTextOverlay::CTextOverlay(std::span<const COverlayText> texts)
    : m_texts(texts), m_used(texts.size(), false) {}

// The first match wins, so a later duplicate entry stays unused. With bByText an entry without
// English text never matches, and pszOwn must not be null.
const char* CTextOverlay::TextFor(int nResourceId, int nId, const char* pszOwn, bool bByText) {
    for (size_t i = 0; i < m_texts.size(); ++i) {
        const COverlayText& text = m_texts[i];
        if (text.nResourceId == nResourceId && text.nId == nId &&
            (!bByText ||
             (text.pszEnglish != nullptr && std::strcmp(text.pszEnglish, pszOwn) == 0))) {
            m_used[i] = true;
            return text.pszText;
        }
    }
    return pszOwn;
}

const CDialogTemplate* CTextOverlay::Apply(const CDialogTemplate& source) {
    // The control copies must stay in m_controls, since the returned dialog points at them.
    std::vector<CControlTemplate>& controls =
        m_controls.emplace_back(source.pControls, source.pControls + source.nControls);
    for (CControlTemplate& control : controls) {
        control.pszText =
            TextFor(source.nId, control.nId, control.pszText, control.nId == IDC_STATIC);
    }
    CDialogTemplate& dialog = m_dialogs.emplace_back(source);
    dialog.pszCaption = TextFor(source.nId, kOverlayCaption, source.pszCaption, false);
    dialog.pControls = controls.data();
    return &dialog;
}

const CMenuItemTemplate* CTextOverlay::ApplyItems(int nMenuId, const CMenuItemTemplate* pItems,
                                                  size_t nItems) {
    std::vector<CMenuItemTemplate> items(pItems, pItems + nItems);
    for (CMenuItemTemplate& item : items) {
        if (item.dwFlags & MF_POPUP) {
            item.pszText = TextFor(nMenuId, kOverlayPopup, item.pszText, true);
            // Submenus are copied first, so the parent's copy points at the overlay's items and
            // not at the source's.
            item.pItems = ApplyItems(nMenuId, item.pItems, item.nItems);
        } else if (!(item.dwFlags & MF_SEPARATOR)) {
            item.pszText = TextFor(nMenuId, item.nId, item.pszText, false);
        }
    }
    // Moving the vector keeps its buffer, so the returned pointer stays valid as m_items grows.
    return m_items.emplace_back(std::move(items)).data();
}

const CMenuTemplate* CTextOverlay::Apply(const CMenuTemplate& source) {
    CMenuTemplate& menu = m_menus.emplace_back(source);
    menu.pItems = ApplyItems(source.nId, source.pItems, source.nItems);
    return &menu;
}

std::vector<COverlayText> CTextOverlay::Unused() const {
    std::vector<COverlayText> unused;
    for (size_t i = 0; i < m_texts.size(); ++i) {
        if (!m_used[i]) {
            unused.push_back(m_texts[i]);
        }
    }
    return unused;
}
