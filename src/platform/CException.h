#pragma once

#include <exception>

// Root of the framework exceptions that the engine and the user interface
// throw and catch where the work was started (a missing starting folder,
// memory exhausted, a failed file operation).
class CException : public std::exception {
public:
    const char* what() const noexcept override { return "CException"; }
};
