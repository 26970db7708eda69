#pragma once

#include <string>

class QIcon;
class QWidget;

// The system-style About box, modal over pOwner: strApp's part before "#"
// is the box's title and the part after it its first line (without "#",
// the title is "About " and the whole text); strOther follows below, then
// the icon beside the text.
void ShellAbout(QWidget* pOwner, const std::string& strApp, const std::string& strOther,
                const QIcon& icon);
