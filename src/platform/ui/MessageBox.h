#pragma once

#include <functional>
#include <string>

class QWidget;

// A message box with the caption and icon asked for (MB_ICON* and MB_OK,
// MB_YESNO, ... of Win32Types.h); returns IDOK, IDYES, IDNO or IDCANCEL.
int MessageBox(QWidget* pOwner, const std::string& strText, const std::string& strCaption,
               unsigned nType);

// Tests answer message boxes through a hook instead of a window; null
// restores the real boxes.
using MessageBoxHook =
    std::function<int(const std::string& strText, const std::string& strCaption, unsigned nType)>;
void SetMessageBoxHook(MessageBoxHook hook);
