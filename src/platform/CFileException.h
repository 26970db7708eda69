#pragma once

#include "platform/CException.h"

// Thrown when a file cannot be created, written or closed. m_nErrno keeps the
// system's error number for the message shown to the user.
class CFileException : public CException {
public:
    explicit CFileException(int nErrno = 0) : m_nErrno(nErrno) {}
    const char* what() const noexcept override { return "CFileException"; }

    int m_nErrno;
};
