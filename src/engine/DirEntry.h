#pragma once

#include <cstdint>
#include <string_view>

// Directory-entry accounting: how many 32-byte entries a name takes in a
// folder that keeps an 8.3 short name beside every long one.

constexpr uint64_t DIR_ENTRY_BYTES = 32;
// Room for an 8.3 short name and its terminator.
constexpr size_t SHORT_NAME_SIZE = 13;

// True for a valid 8.3 name: 1-8 name characters, optionally a period and
// 1-3 extension characters, all from A-Z a-z 0-9 ! # $ % & ' ( ) - @ ^ _ ` { } ~.
bool IsShortName(std::string_view strName);

// The entry's short name, written into the caller's buffer: the name
// upper-cased when it is a valid 8.3 name, empty for "." and "..",
// otherwise a generated alias that differs from the long name.
std::string_view GetShortName(std::string_view strLongName, char (&szBuffer)[SHORT_NAME_SIZE]);

// 1 when the names are equal ignoring the case of A-Z; otherwise one entry
// per 13 characters of the long name, rounded up, plus the short-name entry.
uint32_t GetDirEntryCount(std::string_view strLongName, std::string_view strShortName);

// The entries of a listed name with the short name GetShortName gives it:
// the same as GetDirEntryCount(name, GetShortName(name)), without building
// the alias (which never equals a name that is not a short name itself).
// The scan counts every entry with it.
uint32_t GetListedDirEntryCount(std::string_view strName);
