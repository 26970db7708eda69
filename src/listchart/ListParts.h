#pragma once

// The parts of the folder list, as bits of the ShownParts setting, in display order.
enum ListPart : unsigned {
    LP_COLOR = 0x01,   // colour box
    LP_SIZE = 0x02,    // file size and its share
    LP_ALLOC = 0x04,   // allocated size and its share
    LP_FILES = 0x08,   // file count
    LP_FOLDERS = 0x10, // folder count
    LP_NAME = 0x20,    // name or full path
    // The change from a baseline scan: shown while the list compares, never
    // a bit of the setting.
    LP_CHANGE = 0x40,
};

// All six part bits; a bit set with none of them shows LP_DEFAULT_MINIMUM instead.
inline constexpr unsigned LP_ALL = 0x3F;
inline constexpr unsigned LP_DEFAULT_MINIMUM = LP_COLOR | LP_NAME;
// The parts shown before the settings are read.
inline constexpr unsigned LP_DEFAULT = LP_COLOR | LP_SIZE | LP_FILES | LP_FOLDERS | LP_NAME;
