#pragma once

#include <QIcon>
#include <QImage>

// Registers the dialog templates and the menu of the chosen set
// (GetResourceLanguage), the accelerator table, the icons, bitmaps and
// cursors with the dialog framework; called once at start-up (and by the
// tests, again after a change of the set).
void RegisterResources();

// Icon 128, the program's icon, drawn by our own code.
QIcon LoadProgramIcon();
// The program's icon drawn at nSize by nSize pixels (also for the icon
// theme of an installation).
QImage RenderProgramIcon(int nSize);
