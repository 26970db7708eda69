#pragma once

#include <QString>
#include <string>

// Names and paths as the user sees them, wherever they are drawn.

// Bytes as text: invalid UTF-8, control characters (a name may hold a line
// break or a tab) and the explicit direction controls (embeddings,
// overrides, isolates, which would reorder the text after them) as
// replacement characters, which every font can draw. For fields the user
// edits; what is only shown goes through DisplayName or DisplayPath.
QString DisplayText(const std::string& str);
// A name among other text: DisplayText, isolated in its own direction
// (IsolateDirection).
QString DisplayName(const std::string& strName);
// A path: DisplayText with each of its names isolated, so that names in a
// right-to-left script keep their places between the separators.
QString DisplayPath(const std::string& strPath);
// A text with right-to-left characters between a first-strong isolate and
// its end (FSI ... PDI): its own direction orders its own characters only,
// never the text around it. Text without them is returned as it is. The
// text must hold no direction controls of its own (DisplayText's).
QString IsolateDirection(const QString& strText);
// A tool tip that shows the text as it is, never as markup, on one line.
QString PlainToolTip(const QString& strText);
