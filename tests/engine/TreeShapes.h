#pragma once

#include "support/CTempTree.h"

#include <functional>
#include <random>
#include <string>
#include <vector>

// The trees the calculation is checked on, node by node, by the tests that
// compare two ways of reaching the same tree.

// A deterministic tree of nFolders folders with files of assorted sizes, a
// link back up and a dangling link among them, and folders of every width
// and depth.
inline void MakeMixedFolders(const CTempTree& tree, int nFolders, unsigned nSeed) {
    std::mt19937 random(nSeed);
    std::vector<std::string> folders{""};
    for (int i = 0; i < nFolders; ++i) {
        const std::string& strParent = folders[random() % folders.size()];
        const std::string strFolder =
            (strParent.empty() ? "" : strParent + "/") + "d" + std::to_string(i);
        tree.MakeDir(strFolder);
        for (unsigned n = random() % 6; n > 0; --n) {
            tree.MakeFile(strFolder + "/f" + std::to_string(n), random() % 100000);
        }
        folders.push_back(strFolder);
    }
    tree.MakeLink("d0/loop", "..");
    tree.MakeLink("d1/dangling", "missing");
}

// Far deeper than PATH_MAX and than the descriptor budget, with siblings
// along the way.
inline void MakeDeepTree(const CTempTree& tree) {
    tree.MakeChain("chain", 2500, "level", 3);
    tree.MakeChain("other", 300, "x", 1);
    for (int i = 0; i < 40; ++i) {
        tree.MakeFile("bush/b" + std::to_string(i) + "/f", i);
    }
}

inline void MakeWideTree(const CTempTree& tree) {
    for (int i = 0; i < 5000; ++i) {
        tree.MakeFile("wide/w" + std::to_string(i) + "/f", i % 7);
    }
    tree.MakeFile("small/a/f", 1);
}

// Names with the bytes that escaping, encodings and lengths get wrong.
inline void MakeOddNamesTree(const CTempTree& tree) {
    const std::string longName(250, 'n');
    for (const std::string& strName :
         {std::string("tab\there"), std::string("line\nbreak"), std::string("back\\slash"),
          std::string("\xff\xfe invalid"), std::string("..dots"), std::string(" space "), longName,
          std::string("Größe_日本語"), std::string("\"quoted\"")}) {
        tree.MakeFile(strName + "/" + strName, strName.size());
        tree.MakeDir(strName + "/" + strName + ".d/" + longName);
    }
}

// A named tree shape, for parameterised tests.
struct TreeCase {
    const char* pszName;
    std::function<void(const CTempTree&)> fnMake;
};
