/*
 * Writes a walk of the folder tree as a JSON export, piece by piece. Begin opens the outer array;
 * the files of a folder gather in m_strFiles through OnEntry, and OnListed notes its own blocks.
 * OnEntered then writes the folder's info followed by those files, and OnLeft closes its array.
 * Finish must come last, to close what is still open.
 */
#include "engine/CNcduWriter.h"

#include "engine/CDirInfo.h"
#include "platform/CBufferedWriter.h"
#include "platform/CFolderEntry.h"

#include <cstdio>

namespace {

void AppendNumber(std::string& str, const char* pszKey, uint64_t n) {
    str += ",\"";
    str += pszKey;
    str += "\":";
    str += std::to_string(n);
}

} // namespace

CNcduWriter::CNcduWriter(CBufferedWriter& out, int64_t nTime) : m_out(out), m_nTime(nTime) {}

std::string CNcduWriter::Quoted(std::string_view str) {
    std::string strOut = "\"";
    for (const char ch : str) {
        // Unsigned, so that bytes from 0x80 up are not negative and below 0x20: they are written
        // unchanged.
        const auto c = static_cast<unsigned char>(ch);
        switch (ch) {
        case '"':
            strOut += "\\\"";
            break;
        case '\\':
            strOut += "\\\\";
            break;
        case '\n':
            strOut += "\\n";
            break;
        case '\r':
            strOut += "\\r";
            break;
        case '\t':
            strOut += "\\t";
            break;
        case '\b':
            strOut += "\\b";
            break;
        case '\f':
            strOut += "\\f";
            break;
        default:
            if (c < 0x20 || c == 0x7F) {
                char szEscape[8];
                std::snprintf(szEscape, sizeof szEscape, "\\u%04x", c);
                strOut += szEscape;
            } else {
                strOut.push_back(ch);
            }
        }
    }
    strOut.push_back('"');
    return strOut;
}

void CNcduWriter::Begin() {
    m_out.Write("[1,2,{\"progname\":\"tormaven\",\"progver\":\"0.1\",\"timestamp\":" +
                std::to_string(m_nTime) + "}");
}

void CNcduWriter::OnEntry(CDirInfo&, const CFolderEntry& entry) {
    // Sub-folders are written when the walk enters them.
    if (entry.bFolder) {
        return;
    }
    m_strFiles += ",\n{\"name\":";
    m_strFiles += Quoted(entry.strName);
    // Zero sizes are left out, as the reader takes a missing one for 0.
    if (entry.nSize != 0) {
        AppendNumber(m_strFiles, "asize", entry.nSize);
    }
    if (entry.bAllocatedKnown && entry.nAllocated != 0) {
        AppendNumber(m_strFiles, "dsize", entry.nAllocated);
    }
    if (entry.nLinks > 1) {
        AppendNumber(m_strFiles, "ino", entry.nInode);
        m_strFiles += ",\"hlnkc\":true";
        AppendNumber(m_strFiles, "nlink", entry.nLinks);
    }
    if (entry.bLink) {
        m_strFiles += ",\"notreg\":true";
    }
    m_strFiles += "}";
}

void CNcduWriter::OnListed(CDirInfo&, uint64_t nFolderAllocated) {
    m_nFolderAllocated = nFolderAllocated;
}

void CNcduWriter::OnEntered(CDirInfo& folder) {
    std::string strInfo = ",\n[{\"name\":";
    // The root carries its full path, the others just their names, which is what the reader
    // expects of each.
    strInfo += Quoted(folder.GetParent() == nullptr ? folder.GetPath() : folder.GetName());
    if (m_nFolderAllocated != 0) {
        AppendNumber(strInfo, "dsize", m_nFolderAllocated);
    }
    if (folder.IsUnread()) {
        strInfo += ",\"read_error\":true";
    }
    if (folder.IsMountPoint()) {
        strInfo += ",\"excluded\":\"othfs\"";
    }
    strInfo += "}";
    m_out.Write(strInfo);
    m_out.Write(m_strFiles);
    // Both are reset so that the next folder does not inherit these files or blocks.
    m_strFiles.clear();
    m_nFolderAllocated = 0;
    ++m_nOpen;
}

void CNcduWriter::OnLeft(CDirInfo&) {
    m_out.Put(']');
    --m_nOpen;
}

int CNcduWriter::Finish() {
    // A walk that stopped two folders deep leaves m_nOpen at 2: two brackets close them, and the
    // last one closes the outer array.
    for (; m_nOpen > 0; --m_nOpen) {
        m_out.Put(']');
    }
    m_out.Write("]\n");
    return m_out.Finish();
}
