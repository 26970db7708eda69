#pragma once

#include "platform/Win32Types.h"

class QPainter;
class QWidget;

// What an owner-drawn control hands its owner for painting one item.
constexpr unsigned ODT_LISTBOX = 2;
constexpr unsigned ODT_BUTTON = 4;
constexpr unsigned ODT_HEADER = 100;

constexpr unsigned ODA_DRAWENTIRE = 0x0001;
constexpr unsigned ODA_SELECT = 0x0002;
constexpr unsigned ODA_FOCUS = 0x0004;

constexpr unsigned ODS_SELECTED = 0x0001;
constexpr unsigned ODS_DISABLED = 0x0004;
constexpr unsigned ODS_FOCUS = 0x0010;

struct DRAWITEMSTRUCT {
    unsigned CtlType = 0;
    int CtlID = 0;
    int itemID = -1;
    unsigned itemAction = ODA_DRAWENTIRE;
    unsigned itemState = 0;
    QWidget* hwndItem = nullptr;
    QPainter* hDC = nullptr; // the painter of this paint, clipped to the control
    RECT rcItem;
    uintptr_t itemData = 0;
};

struct MEASUREITEMSTRUCT {
    unsigned CtlType = 0;
    int CtlID = 0;
    int itemID = -1;
    unsigned itemWidth = 0;
    unsigned itemHeight = 0;
};

// The owner of owner-drawn controls (the dialog) implements this; a
// control calls it for every item it paints.
class IOwnerDraw {
public:
    virtual ~IOwnerDraw() = default;
    virtual void OnDrawItem(int nIDCtl, DRAWITEMSTRUCT& dis) = 0;
    virtual void OnMeasureItem(int nIDCtl, MEASUREITEMSTRUCT& mis) = 0;
};
