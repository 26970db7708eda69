#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

// A file's bytes, read and written whole, and the names in a folder.

// Nothing when the file cannot be read.
inline std::optional<std::string> ReadBytes(const std::string& strFile) {
    std::ifstream in(strFile, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& strFile, const std::string& strBytes) {
    std::ofstream(strFile, std::ios::binary) << strBytes;
}

// The names in the folder, sorted.
inline std::vector<std::string> Names(const std::string& strFolder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(strFolder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}
