#pragma once

#include "platform/CPtrArray.h"

// The layout items of a resizable dialog, in registration order. It does
// not delete the items it holds; the dialog does.
class CLayoutArray : public CPtrArray {
public:
    CLayoutArray() = default;
    ~CLayoutArray();
};
