// Menu and accelerator table 128 of the main window.

#include "platform/ui/CMenuTemplate.h"
#include "res/ResourceIds.h"

#include <Qt>
#include <iterator>

namespace {

constexpr CMenuItemTemplate kFileMenu[] = {
    {"&Start...", ID_START, 0, nullptr, 0},
    {"Sto&p", ID_STOP, 0, nullptr, 0},
    {"", 0, MF_SEPARATOR, nullptr, 0},
    {"E&xit", ID_APP_EXIT, 0, nullptr, 0},
};

constexpr CMenuItemTemplate kEditMenu[] = {
    {"&Up To Parent Folder\tBS", ID_UP, 0, nullptr, 0},
    {"&Down To Child Folder\tIns", ID_DOWN, 0, nullptr, 0},
};

constexpr CMenuItemTemplate kMenuBar[] = {
    {"&File", 0, MF_POPUP, kFileMenu, std::size(kFileMenu)},
    {"&Edit", 0, MF_POPUP, kEditMenu, std::size(kEditMenu)},
};

constexpr CAcceleratorTemplate kAccelerators[] = {
    {Qt::Key_Backspace, Qt::NoModifier, ID_UP},
    {Qt::Key_Insert, Qt::NoModifier, ID_DOWN},
};

} // namespace

extern const CMenuTemplate kMenu128 = {IDR_MAINFRAME, kMenuBar, std::size(kMenuBar)};
extern const CAcceleratorTable kAccelerators128 = {IDR_MAINFRAME, kAccelerators,
                                                   std::size(kAccelerators)};
