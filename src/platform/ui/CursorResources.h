#pragma once

#include <QCursor>

// Cursor resources by id. The resources register a loader for each cursor
// once at start-up; the cursor is made when it is asked for.
using CursorLoader = QCursor (*)();

void RegisterCursorResource(int nId, CursorLoader pfnLoad);
// The cursor, or the arrow cursor for an id without a loader (as a cursor
// that cannot be loaded leaves the system's).
QCursor LoadCursorResource(int nId);
