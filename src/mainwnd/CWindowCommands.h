#pragma once

class CTormavenDlg;

// The main window's commands by id: the table of what each does, and the
// sort and allocation-unit commands of their own tables (MenuCommands.h).
class CWindowCommands {
public:
    // Runs command nId on dlg; false when it is none of the window's.
    static bool Run(CTormavenDlg& dlg, int nId);
};
