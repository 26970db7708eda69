#pragma once

#include "platform/CException.h"

// Thrown when memory is exhausted; std::bad_alloc is treated the same way.
class CMemoryException : public CException {
public:
    const char* what() const noexcept override { return "CMemoryException"; }
};
