#pragma once

// Case changes of the ASCII letters only, byte by byte: names are compared
// and folded exactly, whatever the locale and whatever the other bytes are.

constexpr char FoldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr char ToUpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
