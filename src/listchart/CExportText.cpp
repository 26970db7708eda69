/*
 * Builds a tab-separated export of a folder's children: a line naming the starting folder, a line
 * of column titles and the rows. GetText joins the lines that GetLines collects from GetHeadText
 * and GetRowText. Titles and rows walk the same column table under the same part mask and
 * switches, which keeps each value below its title, so a change to one loop needs its match in the
 * other.
 */
#include "listchart/CExportText.h"

#include "engine/CDirInfo.h"
#include "listchart/CCountFormat.h"
#include "listchart/CDecimalFormat.h"
#include "listchart/CSizeFormat.h"
#include "listchart/FieldEscape.h"
#include "listchart/SizeUnit.h"
#include "res/StringTable.h"

namespace {

// The parts with text, in display order, and their titles.
struct TextColumn {
    unsigned nPart;
    int nTitle;
};

// The order here is the column order of both the title line and the rows; reordering it changes
// the exported layout.
constexpr TextColumn kTextColumns[] = {
    {LP_SIZE, IDS_COL_FILE_SIZE},  {LP_ALLOC, IDS_COL_ALLOCATION}, {LP_FILES, IDS_COL_FILES},
    {LP_FOLDERS, IDS_COL_FOLDERS}, {LP_NAME, IDS_COL_NAME},
};

constexpr const char* kLineEnd = "\r\n";

// Fields joined by tabs; the line ends once it has one.
class CLineBuilder {
public:
    void Add(const std::string& strField) {
        // The flag, not the text collected so far, decides on the tab, so an empty first field
        // still holds its column: "" and then "5" give a tab followed by "5".
        if (m_bHasField) {
            m_strLine += '\t';
        }
        m_bHasField = true;
        m_strLine += strField;
    }
    // Without fields there is no line end either, so a mask that selects no text part yields empty
    // strings instead of blank lines.
    std::string Finish() { return m_bHasField ? m_strLine + kLineEnd : std::string(); }

private:
    std::string m_strLine;
    bool m_bHasField = false;
};

} // namespace

CExportText::CExportText(unsigned nShownParts, bool bShowSize, bool bShowPercent, bool bFullPath)
    : m_nShownParts(nShownParts), m_bShowSize(bShowSize), m_bShowPercent(bShowPercent),
      m_bFullPath(bFullPath) {}

std::string CExportText::GetHeadText(CDirInfo* pCurrent, int nLine) const {
    if (nLine == 0) {
        std::string strLine = GetResourceString(IDS_STARTING_FOLDER);
        const std::string strInsert = "%1!s!";
        // The first placeholder in the resource text is replaced, by nothing when there is no
        // folder; a text without one is returned as it is. No line end is added here, unlike in
        // the title line.
        const size_t nAt = strLine.find(strInsert);
        if (nAt != std::string::npos) {
            strLine.replace(nAt, strInsert.size(),
                            pCurrent != nullptr ? EscapeField(pCurrent->GetPath()) : "");
        }
        return strLine;
    }
    if (nLine != 1) {
        return std::string();
    }
    CLineBuilder line;
    for (const TextColumn& column : kTextColumns) {
        if ((m_nShownParts & column.nPart) == 0) {
            continue;
        }
        const std::string strTitle = GetResourceString(column.nTitle);
        // These two parts give up to two columns each, the size and then the share, or none when
        // both switches are off. GetRowText has to add its values in that same order.
        if (column.nPart == LP_SIZE || column.nPart == LP_ALLOC) {
            if (m_bShowSize) {
                line.Add(strTitle);
            }
            if (m_bShowPercent) {
                line.Add(strTitle + "(%)");
            }
        } else {
            line.Add(strTitle);
        }
    }
    return line.Finish();
}

// A null folder or child gives an empty string, which adds nothing to the joined text.
std::string CExportText::GetRowText(CDirInfo* pCurrent, int nIndex) const {
    CDirInfo* pChild = pCurrent != nullptr ? pCurrent->GetChild(nIndex) : nullptr;
    if (pChild == nullptr) {
        return std::string();
    }
    CLineBuilder line;
    for (const TextColumn& column : kTextColumns) {
        if ((m_nShownParts & column.nPart) == 0) {
            continue;
        }
        switch (column.nPart) {
        case LP_SIZE:
        case LP_ALLOC: {
            const bool bAlloc = column.nPart == LP_ALLOC;
            if (m_bShowSize) {
                line.Add(CSizeFormat(pChild->GetTotalSize(bAlloc), SIZE_UNIT_BYTE, false, false)
                             .GetText());
            }
            if (m_bShowPercent) {
                // Four decimals without separators: a share of 0.25 is written as "0.2500".
                line.Add(CDecimalFormat(pChild->GetShare(bAlloc), false, 4).GetText());
            }
            break;
        }
        case LP_FILES:
            line.Add(CCountFormat(pChild->GetTotalFiles(), false).GetText());
            break;
        case LP_FOLDERS:
            line.Add(CCountFormat(pChild->GetTotalFolders(), false).GetText());
            break;
        case LP_NAME:
            // A POSIX root path is complete as it is ("/", "/home"): nothing
            // is appended to it.
            line.Add(EscapeField(m_bFullPath ? pChild->GetPath() : pChild->GetName()));
            break;
        }
    }
    return line.Finish();
}

// Element 0 is the folder line, element 1 the titles, and child i stands at i + 2. A null folder
// still gives the two head lines.
std::vector<std::string> CExportText::GetLines(CDirInfo* pCurrent) const {
    std::vector<std::string> lines;
    lines.push_back(GetHeadText(pCurrent, 0));
    lines.push_back(GetHeadText(pCurrent, 1));
    const int nCount = pCurrent != nullptr ? pCurrent->GetChildCount() : 0;
    // The two head lines are already in the vector, so its size is added to the child count to
    // spare reallocations in the loop.
    lines.reserve(lines.size() + static_cast<size_t>(nCount));
    for (int i = 0; i < nCount; ++i) {
        lines.push_back(GetRowText(pCurrent, i));
    }
    return lines;
}

std::string CExportText::GetText(CDirInfo* pCurrent) const {
    std::string strText;
    for (const std::string& strLine : GetLines(pCurrent)) {
        // Nothing goes between the lines, since title line and rows bring their own line ends.
        strText += strLine;
    }
    return strText;
}
