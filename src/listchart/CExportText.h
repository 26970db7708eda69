#pragma once

#include "listchart/ListParts.h"

#include <string>
#include <vector>

class CDirInfo;

// The text export of a folder's list: the starting-folder line, the heading
// line of the shown parts and one row per child in child order, fields
// separated by a tab, every line that has a field ending with "\r\n". Sizes
// are whole bytes and counts plain digits whatever the list's display unit;
// shares have four truncated decimals. Paths and names go through
// EscapeField, so that a tab or line break in a name cannot split a row.
//
// The window's file and clipboard export and tormaven-scan's export all
// take their bytes from here. No Qt; the nodes are read through their
// locked accessors.
class CExportText {
public:
    CExportText(unsigned nShownParts, bool bShowSize, bool bShowPercent, bool bFullPath);

    // nLine 0: the starting-folder line; 1: the heading line (empty when no
    // shown part has a title); any other line is empty.
    std::string GetHeadText(CDirInfo* pCurrent, int nLine) const;
    // The row of child nIndex of pCurrent; empty when there is no such child
    // or no shown part has a field.
    std::string GetRowText(CDirInfo* pCurrent, int nIndex) const;
    // Every line in the order they are written: the two head lines, then
    // the rows.
    std::vector<std::string> GetLines(CDirInfo* pCurrent) const;
    // The lines joined.
    std::string GetText(CDirInfo* pCurrent) const;

private:
    unsigned m_nShownParts;
    bool m_bShowSize;
    bool m_bShowPercent;
    bool m_bFullPath;
};
