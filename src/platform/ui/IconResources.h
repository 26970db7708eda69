#pragma once

#include <QIcon>

// Icon resources by id, for the icon statics of the dialog templates. The
// resources register a loader for each icon once at start-up; the icon is
// made when it is asked for.
using IconLoader = QIcon (*)();

void RegisterIconResource(int nId, IconLoader pfnLoad);
// The icon, or a null icon for an id without a loader.
QIcon LoadIconResource(int nId);
