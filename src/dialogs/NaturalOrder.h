#pragma once

#include <string_view>

// The order in which a folder picker lists names, as people read them:
// runs of digits compare by their value ("disk2" before "disk10"), every
// other character by its code point with case folded ("alpha" and "Beta"
// in that order). A byte that is not part of valid UTF-8 counts as a
// character of its own, after every valid one. Names that are equal in
// that way are ordered by their bytes, so the order is total and stable
// between runs. Qt-free; any thread.

// Negative, zero or positive as a comes before, with or after b.
int CompareNaturally(std::string_view a, std::string_view b);

inline bool IsNaturallyBefore(std::string_view a, std::string_view b) {
    return CompareNaturally(a, b) < 0;
}
