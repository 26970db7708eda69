#pragma once

#include <memory>

class CDialog;
class CFolderList;
class CDirInfoThread;

// The text export's two commands on the list of a calculation's current
// folder, as the folder list shows it: Save As Text writes it into a file
// the user names, Copy As Text puts it onto the clipboard (text/plain, the
// same bytes). Both want a calculation that has ended; pCalc is the
// window's own, read again after the save dialog, which it may not outlive.
void SaveAsText(CDialog& owner, const CFolderList& list,
                const std::unique_ptr<CDirInfoThread>& pCalc);
void CopyAsText(const CFolderList& list, const std::unique_ptr<CDirInfoThread>& pCalc);
