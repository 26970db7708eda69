#pragma once

#include <cstdint>
#include <string>

class CTormavenDlg;
class QWidget;
struct DRAWITEMSTRUCT;
struct NMHEADER;

// The main window's folder list, its header and its pie chart, as they show
// the children of the calculation's current folder: the three controls of
// the window's template, their drawing, their filling, the list's
// type-ahead and double click, and the header's clicks (a sort command)
// and tracking. Everything here runs on the window's thread.
class CFolderListPane {
public:
    explicit CFolderListPane(CTormavenDlg& dlg);

    // The list, the header or the chart for control nId of the template;
    // null for any other control.
    QWidget* CreateControl(int nId, QWidget* pParent);
    // Draws an item of the list, the header or the chart.
    void DrawItem(int nIDCtl, DRAWITEMSTRUCT& dis);
    // Fills list, chart and status panel from the current folder; with a
    // path, the child of that path is selected, else the selection stays.
    void RefreshFolderList(const std::string* pPathToSelect);

private:
    int OnCharToItem(const std::string& strChar, int nCaretIndex);
    intptr_t OnHeaderNotify(int nCode, const NMHEADER& nm);
    void OnHeaderItemClick(int nItem);

    CTormavenDlg& m_dlg;
};
