#pragma once

class CTormavenDlg;

// The modal dialogs that the main window's commands run: each is filled
// from the window's settings and, on OK, hands its values back to them; on
// Cancel nothing changes.
class CAuxiliaryDialogs {
public:
    // The starting folder, from the folder tree dialog or (without My
    // Dialog) the folder picker; true when one was chosen.
    static bool SelectStartFolder(CTormavenDlg& wnd);
    // Parts to be Shown; the list is fitted and refreshed after OK.
    static void OnShownParts(CTormavenDlg& wnd);
    // Network Servers; the names it gives go to the network layer at once.
    static void OnNetServers(CTormavenDlg& wnd);
    // Title Bar Gradation, applied on OK.
    static void OnGradationDlg(CTormavenDlg& wnd);
    // The system's About box (setting ShellAbout) or the About dialog.
    static void OnAbout(CTormavenDlg& wnd);

private:
    // The folder tree dialog with the window's settings for it.
    static bool SelectFromFolderTree(CTormavenDlg& wnd);
};
