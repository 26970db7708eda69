/*
 * Supplies the array's destructor out of line, with default behaviour only.
 */
#include "dialogs/CLayoutArray.h"

CLayoutArray::~CLayoutArray() = default;
