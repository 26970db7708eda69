#pragma once

#include "platform/CMountTable.h"
#include "platform/DriveInfo.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>

// Empty when a drive mounted at strPath would be in the drive list; else why
// not, for a test that makes drives there or looks for its folders among the
// drives. The list leaves out the system's own mounts (below /dev, /proc,
// /sys and /run), so a TMPDIR of /dev/shm puts the test's folders on no drive.
inline std::string NoDriveAt(const std::string& strPath) {
    std::string strEscaped;
    for (const char ch : strPath) {
        if (ch == ' ' || ch == '\t' || ch == '\n' || ch == '\\') {
            char szOctal[5];
            std::snprintf(szOctal, sizeof szOctal, "\\%03o", static_cast<unsigned char>(ch));
            strEscaped += szOctal;
        } else {
            strEscaped += ch;
        }
    }
    const CMountTable table =
        CMountTable::Parse("1 0 0:1 / " + strEscaped + " rw - tmpfs tmpfs rw\n");
    if (!SelectDrives(table).empty()) {
        return std::string();
    }
    return "the drive list leaves out a drive at " + strPath +
           " (below /dev, /proc, /sys or /run; set TMPDIR elsewhere to run this test)";
}

// Skips the test (returning from its body) where NoDriveAt(strPath) says why.
#define SKIP_UNLESS_A_DRIVE_CAN_BE_AT(strPath)                                                     \
    if (const std::string strNoDrive_ = NoDriveAt(strPath); strNoDrive_.empty()) {                 \
    } else                                                                                         \
        GTEST_SKIP() << strNoDrive_
