#pragma once

#include "engine/SortOrder.h"
#include "platform/CPtrArray.h"

#include <cstdint>

class CDirInfo;

// The children of a node: pointers owned by the node, not by the array.
class CDirInfoArray : public CPtrArray {
public:
    // Puts the elements into sort order nOrder (0 to 10) as the Shell sort
    // whose exact swaps decide the order among equal keys does; any other
    // number leaves the array as it is. Always true.
    bool Sort(SortOrder nOrder);

private:
    struct CKeyed {
        uint64_t nKey;
        CDirInfo* pNode;
    };

    // The numeric key of a node under nOrder (0 for the name orders, which
    // compare paths). x stays before y when its key is smaller (ascending)
    // or larger (descending); equal keys never do, so equal elements are
    // swapped whenever they are compared.
    static uint64_t KeyOf(CDirInfo* pNode, SortOrder nOrder);
    // Whole paths compared byte by byte with A-Z folded; <0, 0 or >0.
    static int ComparePaths(CDirInfo* x, CDirInfo* y);
};

// Element i, or null when i is outside 0 .. size - 1.
inline CDirInfo* SafeGetAt(const CPtrArray& array, int i) {
    return (i >= 0 && i < array.GetSize()) ? static_cast<CDirInfo*>(array.GetAt(i)) : nullptr;
}
