#pragma once

#include "platform/Win32Types.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// One key of the current user's settings, kept as a file of "Name=value"
// lines (GetFilePath), and the reading and writing of its string values in
// their text forms: flags, integers, pairs, colours and texts.
//
// The key is open for one pass: a CRegistryReader or CRegistryWriter loads
// the file when it is constructed and holds its lines in memory until it
// goes away; a key made as a plain CRegistryKey is never open. Value names
// compare with the ASCII letters folded. A line "Name=value" may have
// blanks before the name and on either side of the "=", and the file a
// UTF-8 byte-order mark in front. Nothing here throws or reports:
// the error codes are 0 for success, -1 when the key is not open, otherwise
// an errno value (ENOENT for a missing value), and a read that fails gives
// its default. Used by one thread at a time.
class CRegistryKey {
public:
    explicit CRegistryKey(std::string strPath);
    CRegistryKey(const CRegistryKey&) = delete;
    CRegistryKey& operator=(const CRegistryKey&) = delete;
    virtual ~CRegistryKey();

    const std::string& GetPath() const { return m_strPath; }
    bool IsOpen() const { return m_bOpen; }

    // The value's text up to its first NUL byte; on failure strValue is
    // left empty.
    int QueryString(const char* pszName, std::string& strValue) const;
    // Sets the value to pszText, or deletes it when pszText is null. A name
    // holding "=" or a line feed, or beginning or ending with a blank,
    // cannot be stored (EINVAL); a key open for reading only refuses
    // (EBADF). A line that sets the name is rewritten where it is.
    int SetString(const char* pszName, const char* pszText);

    // True when the value starts with "Y" or "y".
    bool ReadBool(const char* pszName, bool bDefault) const;
    int WriteBool(const char* pszName, bool bValue);
    // The value's decimal conversion, or nDefault when it lies outside
    // nMin..nMax.
    int ReadInt(const char* pszName, int nMin, int nMax, int nDefault) const;
    int WriteInt(const char* pszName, int nValue);
    // The first two numbers of the value, each keeping its default when
    // missing; true when both were there.
    bool ReadPair(const char* pszName, int nDefaultX, int nDefaultY, POINT& pt) const;
    bool ReadPair(const char* pszName, int nDefaultCx, int nDefaultCy, SIZE& size) const;
    int WritePair(const char* pszName, POINT pt);
    int WritePair(const char* pszName, SIZE size);
    // Red, green and blue from the value's first three numbers (each modulo
    // 256), or crDefault when there are fewer.
    COLORREF ReadColor(const char* pszName, COLORREF crDefault) const;
    int WriteColor(const char* pszName, COLORREF cr);
    std::string ReadString(const char* pszName, const std::string& strDefault) const;
    int WriteString(const char* pszName, const std::string& strText);

    // The file that holds the key: "Software\Name" is
    // ${XDG_CONFIG_HOME:-$HOME/.config}/Name/Name.conf, where an
    // XDG_CONFIG_HOME or HOME that is unset, empty or relative is passed
    // over, and the home folder then comes from the user database. Empty
    // when the key's last component cannot name a folder or no home folder
    // is known.
    static std::string GetFilePath(const std::string& strPath);
    // Removes the key's file, then its folder if that is left empty; true
    // when the file was removed.
    static bool DeleteKey(const std::string& strPath);

protected:
    const std::string& GetFile() const { return m_strFile; }
    // Reads the key's file into memory: 0, or the errno of the failure
    // (ENOENT when there is no file).
    int LoadFile();
    // The key is open from here on, for reading only or for writing too.
    void SetOpen(bool bWritable);
    // True once a SetString changed what the file is to hold.
    bool HasChanged() const { return m_bChanged; }
    // Closes the key and hands over what its file is to hold: the lines,
    // each with its line feed when it had one, after the file's byte-order
    // mark when it began with one.
    std::vector<std::string> TakeFileContent();

private:
    // The index of the last line that sets the value, or npos.
    size_t FindLast(std::string_view strName) const;
    // Up to numbers.size() numbers of the value; how many were there.
    size_t ReadNumbers(const char* pszName, std::span<int> numbers) const;

    std::string m_strPath;
    std::string m_strFile;
    std::vector<std::string> m_lines;
    bool m_bByteOrderMark = false;
    bool m_bOpen = false;
    bool m_bWritable = false;
    bool m_bChanged = false;
};
