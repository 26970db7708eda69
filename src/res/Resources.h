#pragma once

#include <QIcon>

// Registers the dialog templates, the menu, the accelerator table, the
// icons, bitmaps and cursors with the dialog framework; called once at
// start-up (and by the tests).
void RegisterResources();

// Icon 128, the program's icon, drawn by our own code.
QIcon LoadProgramIcon();
