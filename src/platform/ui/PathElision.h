#pragma once

#include <QFontMetrics>
#include <QString>

// A path that does not fit its room, shortened in the middle: its first name
// and as many of its last names as fit are kept, "/…/" between them, since
// the last names are the ones that tell folders apart. A path that fits is
// returned whole; one whose last name alone does not fit beside the first
// is elided in the middle, character by character.
QString ElidePath(const QString& strPath, const QFontMetrics& metrics, int nWidth);
