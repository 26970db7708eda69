#pragma once

#include <cstddef>
#include <cstdint>

// Menus and accelerator tables as resources: a menu is a list of items, a
// popup item holding a sub-list; a command item carries its command id.

constexpr uint32_t MF_SEPARATOR = 0x0800;
constexpr uint32_t MF_POPUP = 0x0010;
constexpr uint32_t MF_GRAYED = 0x0001;

struct CMenuItemTemplate {
    const char* pszText;             // "&Start...\tCtrl+S" style: text, a tab, the key text
    int nId;                         // command id; 0 for a popup or separator
    uint32_t dwFlags;                // MF_*
    const CMenuItemTemplate* pItems; // the popup's items
    size_t nItems;
};

struct CMenuTemplate {
    int nId;
    const CMenuItemTemplate* pItems;
    size_t nItems;
};

// An accelerator: a Qt key code and modifiers giving a command.
struct CAcceleratorTemplate {
    int nKey;       // Qt::Key
    int nModifiers; // Qt::KeyboardModifiers
    int nCommand;
};

struct CAcceleratorTable {
    int nId;
    const CAcceleratorTemplate* pEntries;
    size_t nEntries;
};

void RegisterMenuTemplate(const CMenuTemplate* pTemplate);
const CMenuTemplate* FindMenuTemplate(int nId);
void RegisterAcceleratorTable(const CAcceleratorTable* pTable);
const CAcceleratorTable* FindAcceleratorTable(int nId);
