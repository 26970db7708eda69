#pragma once

#include <cstddef>
#include <cstdint>

// Dialog templates: a dialog's size, font, caption, menu and controls, in
// dialog units, as tables in the resources. The dialog framework builds the
// widgets from them.

struct CControlTemplate {
    int nId;
    const char* pszClass; // "STATIC", "BUTTON", "LISTBOX", "SysHeader32", "EDIT", ...
    const char* pszText;
    uint32_t dwStyle; // WS_*, SS_*, BS_*, LBS_*, HDS_* (Win32Types.h)
    int x;
    int y;
    int cx;
    int cy;
};

struct CDialogTemplate {
    int nId;
    int cx; // client size in dialog units
    int cy;
    const char* pszFont;
    int nPointSize;
    const char* pszCaption;
    int nMenuId; // 0: none
    uint32_t dwStyle;
    const CControlTemplate* pControls;
    size_t nControls;
};

// The resources register their templates once at start-up.
void RegisterDialogTemplate(const CDialogTemplate* pTemplate);
const CDialogTemplate* FindDialogTemplate(int nId);
