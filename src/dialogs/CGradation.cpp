/*
 * Supplies the starting values that the default constructor puts into a record.
 */
#include "dialogs/CGradation.h"

void CGradation::SetDefault() {
    CapGradNum = 32;
    CapValidNum = 100;
    CapGradArea = 60;
    CapBaseSide = 0;
    CapUsePal = 0;
    CapAutoColor = 1;
    CapOtherSide = static_cast<int32_t>(RGB(0, 0, 0));
}
