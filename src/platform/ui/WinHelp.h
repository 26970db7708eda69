#pragma once

#include <string>

class QWidget;

// The help engine: HELP_INDEX or HELP_CONTENTS (Win32Types.h) show
// strHelpFile from its top in the program's help window, opened for
// pOwner's window; while that window is open, a call raises it and shows
// the file anew instead of opening a second one. HELP_QUIT closes it.
// False for any other command, and when the file cannot be read: a message
// box with the stop icon then names the file and the reason. A strNote that is
// not empty is shown above the file's text (a help file in another language
// than the program's).
bool WinHelp(QWidget* pOwner, const std::string& strHelpFile, unsigned nCommand,
             const std::string& strNote = {});
