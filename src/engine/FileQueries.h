#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Path and volume queries shared by the engine and the user interface. They
// keep no state, take no lock and never report errors: each returns its
// failure value instead.
//
// Strings are UTF-8 and scanned multi-byte aware: a complete, valid UTF-8
// sequence is one character, and every byte of an invalid sequence one of
// its own, so a separator is only ever found where it stands as a character
// of its own.

// Disk figures that could not be read.
constexpr uint64_t DISK_BYTES_FAILED = ~uint64_t{0};

// Index of the character after the one starting at i.
size_t NextCharDBCS(std::string_view str, size_t i);
// Number of characters (code points; each byte of an invalid sequence
// counts as one).
size_t CountCharsDBCS(std::string_view str);
// Index of the first ch, or the string's length when absent.
int FindCharDBCS(std::string_view str, char ch);
// Index of the last ch, or -1 when absent.
int FindLastCharDBCS(std::string_view str, char ch);

// True for the mount point of a mounted file system ("/", "/home"), and for
// the root of a network share ("//server/share").
bool IsRootPath(const std::string& strPath);
// Writes the mount point holding path into the buffer and returns it; null
// when the path cannot be resolved or the buffer is too small.
char* GetRootDir(const std::string& strPath, char* pBuffer, size_t nSize);
// True for an existing folder (links followed), or a root whose volume
// answers or whose listing can be opened.
bool FolderExists(const std::string& strPath);

// Bytes available on the path's volume; DISK_BYTES_FAILED on failure.
uint64_t GetDiskFreeBytes(const std::string& strPath);
// Size of the path's volume; DISK_BYTES_FAILED on failure.
uint64_t GetDiskTotalBytes(const std::string& strPath);
// The volume's allocation unit in bytes; 0 on failure.
uint32_t GetClusterSize(const std::string& strPath);
// True on volumes that compress file data.
bool IsCompressedVolume(const std::string& strPath);

// Creates an empty unique file "PREFIXxxxxxx.TMP" in the temporary folder
// and returns its full path without the extension; empty on failure.
std::string GetTempBaseName(const std::string& strPrefix);
// The full file name of a module (null: the program itself, as
// /proc/self/exe names it); empty when it cannot be read.
std::string GetModuleFilePath(const void* pModule);
// Fills the buffer with the folder of a module (null: the program itself),
// cut before its last "/", and returns a pointer into the buffer at the
// module's file name cut at its last period. On failure both are empty.
char* GetModuleBaseName(const void* pModule, char* pBuffer, size_t nSize);
