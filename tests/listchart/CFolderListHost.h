#pragma once

#include "listchart/CFolderList.h"
#include "platform/ui/OwnerDraw.h"

#include <QImage>
#include <QWidget>
#include <vector>

class CDirInfo;
class CHeaderCtrl;
class CListBoxCtrl;

// A small stand-in for the main dialog in the folder-list tests: header 1008 above list 1007
// (sharing the left edge), both owner-drawn through a CFolderList, in 8-point Arial. The
// list holds one item per child of the current folder; every list item drawn is recorded.
class CFolderListHost : public QWidget, public IOwnerDraw {
public:
    static constexpr int HEADER_HEIGHT = 20;

    explicit CFolderListHost(int nWidth = 400, int nListHeight = 200);

    // Makes pCurrent the listed folder: one list item per child.
    void Fill(CDirInfo* pCurrent);
    // Header and list nWidth wide, as a resized window makes them, and the columns fitted
    // as the window fits them then.
    void Resize(int nWidth);
    QImage GrabList();
    QImage GrabHeader();

    void OnDrawItem(int nIDCtl, DRAWITEMSTRUCT& dis) override;
    void OnMeasureItem(int nIDCtl, MEASUREITEMSTRUCT& mis) override;

    CHeaderCtrl* m_pHeader;
    CListBoxCtrl* m_pList;
    CFolderList m_folderList;
    CDirInfo* m_pCurrent = nullptr;
    std::vector<DRAWITEMSTRUCT> m_drawnItems;
};
