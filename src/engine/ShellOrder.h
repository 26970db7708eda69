#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

// Puts items into the order that the Shell sort with the gaps 1, 4, 13, 40,
// ... (while the gap is below a third of the count) gives when it swaps two
// compared elements unless the first stays before the second. staysBefore
// must be a strict weak order.
//
// Each gap's pass is an insertion sort of every chain of elements that gap
// apart. Under that swap rule its outcome is fixed: the chain sorted, and
// among equal elements the later one first, since an element moves past
// every element that does not stay before it. So a pass is computed as a
// stable sort of the reversed chain: the same order, in O(n log n) instead
// of the quadratic cost of moving each tie across all its equals.
template <typename T, typename StaysBefore>
void SortInShellOrder(std::vector<T>& items, StaysBefore staysBefore) {
    const size_t n = items.size();
    size_t h = 1;
    while (h < n / 3) {
        h = 3 * h + 1;
    }
    std::vector<T> chain;
    for (; h > 0; h /= 3) {
        for (size_t nStart = 0; nStart < h && nStart + h < n; ++nStart) {
            chain.clear();
            for (size_t i = nStart; i < n; i += h) {
                chain.push_back(std::move(items[i]));
            }
            std::reverse(chain.begin(), chain.end());
            std::stable_sort(chain.begin(), chain.end(), staysBefore);
            size_t k = 0;
            for (size_t i = nStart; i < n; i += h) {
                items[i] = std::move(chain[k++]);
            }
        }
    }
}
