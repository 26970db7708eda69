#pragma once

class CTormavenDlg;
class QMenu;

// The check marks and the enabled states of the main window's menu items,
// set each time a menu opens from the window's settings and its
// calculation, so that they always show the current values. Each rule
// applies only to the items of the menu that opens.
class CMenuState {
public:
    static void Apply(CTormavenDlg& dlg, QMenu* pMenu);
};
