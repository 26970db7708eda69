#pragma once

#include <cstdint>
#include <string>

// A fresh temporary folder for one test, removed with everything in it when
// the object goes away, also when it holds unreadable folders or chains of
// folders far deeper than PATH_MAX.
class CTempTree {
public:
    CTempTree();
    CTempTree(const CTempTree&) = delete;
    CTempTree& operator=(const CTempTree&) = delete;
    ~CTempTree();

    // The tree's root, an absolute path without a trailing "/".
    const std::string& Path() const { return m_strRoot; }
    // strRel below the root, e.g. Sub("a/b").
    std::string Sub(const std::string& strRel) const;

    // Each creates missing parent folders; sizes are set with truncate.
    void MakeDir(const std::string& strRel) const;
    void MakeFile(const std::string& strRel, uint64_t nSize) const;
    void MakeLink(const std::string& strRel, const std::string& strTarget) const;
    void Chmod(const std::string& strRel, unsigned nMode) const;
    // nDepth nested folders named strName below strRel, made relative to
    // each other so that the path length is no limit; a file of nFileSize
    // bytes lies in each. Returns nothing: the path is strRel/name/name/...
    void MakeChain(const std::string& strRel, int nDepth, const std::string& strName,
                   uint64_t nFileSize) const;

private:
    std::string m_strRoot;
};
