/*
 * Builds a header and a list box as children of one widget and passes their owner-draw requests on
 * to a CFolderList, so that the painting can be grabbed as images. Fill only stores the folder and
 * adds empty items; the contents are fetched when OnDrawItem runs, so the folder must outlive the
 * last repaint.
 */
#include "listchart/CFolderListHost.h"

#include "engine/CDirInfo.h"
#include "platform/ui/CHeaderCtrl.h"
#include "platform/ui/CListBoxCtrl.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QPixmap>

CFolderListHost::CFolderListHost(int nWidth, int nListHeight)
    : m_pHeader(new CHeaderCtrl(1008, this, this)), m_pList(new CListBoxCtrl(1007, this, this)),
      m_folderList(this) {
    QFont font("Arial");
    font.setPointSize(8);
    setFont(font);
    m_pHeader->setGeometry(0, 0, nWidth, HEADER_HEIGHT);
    m_pList->setGeometry(0, HEADER_HEIGHT, nWidth, nListHeight);
    resize(nWidth, HEADER_HEIGHT + nListHeight);
    m_folderList.InsertColumns();
    // The host keeps the keyboard focus, so that no focus frame shows in the list unless a
    // test gives it the focus.
    setFocusPolicy(Qt::StrongFocus);
    show();
    activateWindow();
    setFocus();
    QApplication::processEvents();
}

void CFolderListHost::Fill(CDirInfo* pCurrent) {
    m_pCurrent = pCurrent;
    m_pList->ResetContent();
    // GetChild gives null past the last child, which ends the loop; a null folder leaves the list
    // empty.
    for (int i = 0; pCurrent != nullptr && pCurrent->GetChild(i) != nullptr; ++i) {
        m_pList->AddItem();
    }
}

void CFolderListHost::Resize(int nWidth) {
    m_pHeader->resize(nWidth, HEADER_HEIGHT);
    m_pList->resize(nWidth, m_pList->height());
    resize(nWidth, height());
    // The new sizes must have reached the widgets before FitColumns reads the header's width, and
    // its own changes before a grab.
    QApplication::processEvents();
    m_folderList.FitColumns();
    QApplication::processEvents();
}

QImage CFolderListHost::GrabList() {
    // Cleared first, so that afterwards m_drawnItems holds just the items painted by this grab.
    m_drawnItems.clear();
    return m_pList->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QImage CFolderListHost::GrabHeader() {
    return m_pHeader->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

void CFolderListHost::OnDrawItem(int nIDCtl, DRAWITEMSTRUCT& dis) {
    if (nIDCtl == 1007) {
        m_drawnItems.push_back(dis);
        m_folderList.DrawItem(*dis.hDC, m_pCurrent, dis.rcItem, dis.itemID, dis.itemAction,
                              dis.itemState);
    } else if (nIDCtl == 1008) {
        m_folderList.DrawHeaderItem(*dis.hDC, dis.rcItem, dis.itemID, dis.itemAction,
                                    dis.itemState);
    }
}

void CFolderListHost::OnMeasureItem(int nIDCtl, MEASUREITEMSTRUCT& mis) {
    if (nIDCtl == 1007) {
        mis.itemHeight = static_cast<unsigned>(fontMetrics().height() + 4);
    }
}
