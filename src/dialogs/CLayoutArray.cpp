#include "CLayoutArray.h"

CLayoutArray::~CLayoutArray() = default;
