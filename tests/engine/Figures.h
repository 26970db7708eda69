#pragma once

#include "engine/CDirInfo.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>

// A node's total figures, as one value: compared with ==, printed by
// gtest, and carried as text out of a child process.
struct Figures {
    uint64_t nSize = 0;
    uint64_t nAlloc = 0;
    uint64_t nDirSize = 0;
    uint64_t nFiles = 0;
    uint64_t nFolders = 0;

    bool operator==(const Figures&) const = default;

    // "size alloc entries files folders", as FromText reads it.
    std::string ToText() const {
        return std::to_string(nSize) + " " + std::to_string(nAlloc) + " " +
               std::to_string(nDirSize) + " " + std::to_string(nFiles) + " " +
               std::to_string(nFolders);
    }
    static std::optional<Figures> FromText(const std::string& strText) {
        Figures figures;
        std::istringstream in(strText);
        if (!(in >> figures.nSize >> figures.nAlloc >> figures.nDirSize >> figures.nFiles >>
              figures.nFolders)) {
            return std::nullopt;
        }
        return figures;
    }
};

inline std::ostream& operator<<(std::ostream& out, const Figures& figures) {
    return out << "{size " << figures.nSize << ", allocated " << figures.nAlloc << ", entries "
               << figures.nDirSize << ", files " << figures.nFiles << ", folders "
               << figures.nFolders << "}";
}

inline Figures FiguresOf(CDirInfo& node) {
    return {node.GetTotalSize(false), node.GetTotalSize(true), node.GetTotalDirSize(),
            node.GetTotalFiles(), node.GetTotalFolders()};
}
