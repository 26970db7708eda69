#pragma once

#include "platform/CException.h"

// Thrown when an object cannot be built for its argument, e.g. a starting
// folder that does not exist.
class CNotSupportedException : public CException {
public:
    const char* what() const noexcept override { return "CNotSupportedException"; }
};
