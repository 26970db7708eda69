#pragma once

#include "platform/Win32Types.h"
#include "platform/ui/OwnerDraw.h"

#include <QImage>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

// Item formats.
constexpr unsigned HDF_LEFT = 0x0000;
constexpr unsigned HDF_RIGHT = 0x0001;
constexpr unsigned HDF_CENTER = 0x0002;
constexpr unsigned HDF_IMAGE = 0x0800;
constexpr unsigned HDF_STRING = 0x4000;
constexpr unsigned HDF_OWNERDRAW = 0x8000;

// Notification codes.
constexpr int HDN_ITEMCLICK = -302;
constexpr int HDN_DIVIDERDBLCLICK = -305;
constexpr int HDN_BEGINTRACK = -306;
constexpr int HDN_ENDTRACK = -307;
constexpr int HDN_TRACK = -308;

// What a notification is about: the item, the mouse button (0 left) and, while a divider is
// dragged, the prospective width of the item left of it.
struct NMHEADER {
    int iItem = -1;
    int iButton = 0;
    int cxy = 0;
};

// A column header with button items (the header style with clickable buttons): items with
// widths laid out from the left edge (less the scroll offset), drawn as raised buttons that look
// pressed while the mouse holds them down. An owner-drawn item's interior is painted by the owner
// through IOwnerDraw::OnDrawItem (CtlType ODT_HEADER, itemID = the item's position, rcItem = the
// whole item in client coordinates, ODS_SELECTED while pressed, hDC clipped to the item with
// the header's font and the button text colour as pen). Other items show their image from
// the optional image list and their text.
//
// Notifications go to the notification handler, on the user-interface thread:
// - HDN_ITEMCLICK: a button was pressed and released over itself.
// - HDN_BEGINTRACK, HDN_TRACK, HDN_ENDTRACK: a divider is dragged; a non-zero result of
//   HDN_BEGINTRACK refuses the drag. While dragging, only a line in the header follows the
//   mouse; the item takes the new width right after HDN_ENDTRACK.
// - HDN_DIVIDERDBLCLICK: a double click on a divider.
class CHeaderCtrl : public QWidget {
public:
    using NotifyHandler = std::function<intptr_t(int nCode, const NMHEADER& nm)>;

    // Half the width of the zone around a divider that grabs it.
    static constexpr int DIVIDER_GRIP = 4;

    CHeaderCtrl(int nID, IOwnerDraw* pOwner, QWidget* pParent = nullptr);

    int GetDlgCtrlID() const { return m_nID; }
    void SetOwner(IOwnerDraw* pOwner);
    void SetNotifyHandler(NotifyHandler handler);

    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    // Inserts before nPos (clamped to the end); returns the new item's position.
    int InsertItem(int nPos, int nWidth, unsigned nFormat, const QString& strText = QString(),
                   int nImage = -1);
    bool DeleteItem(int nPos);
    // The width of the item at nPos; 0 when there is none.
    int GetItemWidth(int nPos) const;
    bool SetItemWidth(int nPos, int nWidth);
    // The item's rectangle in client coordinates; empty when there is none.
    RECT GetItemRect(int nPos) const;

    // How far the items are moved left, to follow a list scrolled sideways under the header.
    void SetScrollOffset(int nOffset);
    int GetScrollOffset() const { return m_nScrollOffset; }

    // Images of nImageWidth pixels side by side; transparent pixels stay unpainted.
    void SetImageList(const QImage& images, int nImageWidth);

    // The control's rectangle in its parent's coordinates.
    RECT GetWindowRect() const;

    // The item under a client point (-1 beyond the last); bOnDivider tells whether the
    // point grabs the divider at that item's right edge.
    int HitTest(const QPoint& pt, bool& bOnDivider) const;

protected:
    // Events run guarded: the owner's handlers run inside them.
    bool event(QEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override;

private:
    struct Item {
        int nWidth = 0;
        unsigned nFormat = 0;
        QString strText;
        int nImage = -1;
    };

    void DrawButton(QPainter& dc, const RECT& rc, bool bPressed, bool bRightEdge) const;
    void DrawItemInterior(QPainter& dc, int nPos, const RECT& rc, bool bPressed);
    int TrackWidth(const QPoint& pt) const;
    intptr_t Notify(int nCode, int nItem, int nWidth);

    int m_nID;
    IOwnerDraw* m_pOwner;
    NotifyHandler m_notify;
    std::vector<Item> m_items;
    QImage m_images;
    int m_nImageWidth = 0;
    int m_nScrollOffset = 0;
    // The button held down, and whether the mouse is still over it.
    int m_nPressed = -1;
    bool m_bPressedInside = false;
    // The divider being dragged (the item left of it), where the drag began, the width then.
    int m_nTrackItem = -1;
    int m_nTrackStartX = 0;
    int m_nTrackStartWidth = 0;
    int m_nTrackWidth = 0;
};
