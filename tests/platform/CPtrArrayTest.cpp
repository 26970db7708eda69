/*
 * Checks an array of pointers that fits in one machine word by running it beside a std::vector as
 * the model. Each script is a list of steps applied to both, and the two are compared after each
 * step, so a failure names the step that broke the contents. Separate tests cover replacing
 * elements, the form used for a single element, the arithmetic of growth near INT_MAX, and the
 * size of the object.
 */
#include "platform/CPtrArray.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace {

// Distinct pointer values that are never dereferenced.
void* Ptr(int n) {
    // Steps of 8 keep the low bits clear, as in an aligned pointer: Ptr(0) is 0x1000 and Ptr(3) is
    // 0x1018. Since the values differ, a misplaced element shows up.
    return reinterpret_cast<void*>(static_cast<uintptr_t>(0x1000 + n * 8));
}

enum class Op { Add, InsertAt, RemoveAt, FreeExtra, RemoveAll };

struct Step {
    Op op;
    int nIndex = 0; // InsertAt/RemoveAt; -1 stands for the current size (the end)
    int nCount = 1; // RemoveAt: elements; Add/InsertAt: how many times in a row
};

struct Script {
    const char* pszName;
    std::vector<Step> steps;
};

// A fatal failure in here returns only from this function, so a caller that goes on afterwards has
// to ask HasFatalFailure itself.
void ExpectSame(const CPtrArray& array, const std::vector<void*>& model, const std::string& what) {
    ASSERT_EQ(array.GetSize(), static_cast<int>(model.size())) << what;
    EXPECT_EQ(array.IsEmpty(), model.empty()) << what;
    for (size_t i = 0; i < model.size(); ++i) {
        ASSERT_EQ(array.GetAt(static_cast<int>(i)), model[i]) << what << ", index " << i;
    }
}

class CPtrArrayScript : public testing::TestWithParam<Script> {};

// Runs each script on the array and on a std::vector, comparing the two
// after every step, so that growth, shifting and shrinking keep contents.
TEST_P(CPtrArrayScript, MatchesVector) {
    CPtrArray array;
    std::vector<void*> model;
    // Never starts again, not even after RemoveAll, so a stale element cannot be mistaken for a
    // new one.
    int nNext = 0;
    int nStep = 0;
    for (const Step& step : GetParam().steps) {
        const std::string what = "step " + std::to_string(nStep++);
        switch (step.op) {
        case Op::Add:
            for (int k = 0; k < step.nCount; ++k) {
                void* p = Ptr(nNext++);
                // Add returns the index of the new element, which equals the size before the call;
                // the model must therefore grow after this check.
                EXPECT_EQ(array.Add(p), static_cast<int>(model.size())) << what;
                model.push_back(p);
            }
            break;
        case Op::InsertAt:
            for (int k = 0; k < step.nCount; ++k) {
                // Worked out anew each time, so -1 keeps meaning the end while the array grows. A
                // fixed index pushes earlier insertions to the right: three insertions at 2 into 0
                // 1 2 3 4 give 0 1 7 6 5 2 3 4.
                int i = step.nIndex < 0 ? static_cast<int>(model.size()) : step.nIndex;
                void* p = Ptr(nNext++);
                array.InsertAt(i, p);
                model.insert(model.begin() + i, p);
            }
            break;
        case Op::RemoveAt: {
            // For a removal -1 means the last nCount elements: with 9 elements and a count of 1
            // the index is 8.
            int i = step.nIndex < 0 ? static_cast<int>(model.size()) - step.nCount : step.nIndex;
            array.RemoveAt(i, step.nCount);
            model.erase(model.begin() + i, model.begin() + i + step.nCount);
            break;
        }
        case Op::FreeExtra:
            // The model is left alone, since giving back spare capacity may not change the
            // contents.
            array.FreeExtra();
            break;
        case Op::RemoveAll:
            array.RemoveAll();
            model.clear();
            break;
        }
        ExpectSame(array, model, what);
        // Stops at the first mismatch; further steps on an array and a model that differ would
        // only add misleading failures.
        if (testing::Test::HasFatalFailure()) {
            return;
        }
    }
    // The array still grows after whatever the script did to its capacity.
    array.Add(Ptr(nNext));
    model.push_back(Ptr(nNext));
    ExpectSame(array, model, "final Add");
}

// Many scripts stay around 0, 1 and 2 elements, because a single element can be kept without a
// heap block and each change between the two forms has to carry the contents over.
INSTANTIATE_TEST_SUITE_P(
    Scripts, CPtrArrayScript,
    testing::Values(
        Script{"AddAcrossManyGrowths", {{Op::Add, 0, 1000}}},
        Script{"InsertAtZeroIntoEmpty", {{Op::InsertAt, 0, 1}}},
        Script{"InsertAtZeroRepeatedly", {{Op::InsertAt, 0, 100}}},
        Script{"InsertAtEndRepeatedly", {{Op::InsertAt, -1, 100}}},
        Script{"InsertInMiddle", {{Op::Add, 0, 5}, {Op::InsertAt, 2, 3}, {Op::InsertAt, 1, 1}}},
        Script{"InsertAtZeroBeforeASingleElement", {{Op::Add, 0, 1}, {Op::InsertAt, 0, 1}}},
        Script{"InsertAtEndAfterASingleElement", {{Op::Add, 0, 1}, {Op::InsertAt, -1, 1}}},
        Script{"InsertAtZeroWhenFull", {{Op::Add, 0, 4}, {Op::InsertAt, 0, 1}}},
        Script{
            "RemoveFirstLastAndRun",
            {{Op::Add, 0, 10}, {Op::RemoveAt, 0, 1}, {Op::RemoveAt, -1, 1}, {Op::RemoveAt, 2, 3}}},
        Script{"RemoveEverythingOneByOne",
               {{Op::Add, 0, 3}, {Op::RemoveAt, 1, 1}, {Op::RemoveAt, 0, 1}, {Op::RemoveAt, 0, 1}}},
        Script{"RemoveWholeRange", {{Op::Add, 0, 7}, {Op::RemoveAt, 0, 7}}},
        Script{"FreeExtraKeepsContents", {{Op::Add, 0, 9}, {Op::FreeExtra}, {Op::InsertAt, 0, 1}}},
        Script{"FreeExtraAfterRemoving",
               {{Op::Add, 0, 33}, {Op::RemoveAt, 5, 20}, {Op::FreeExtra}, {Op::FreeExtra}}},
        Script{"FreeExtraDownToOneElement",
               {{Op::Add, 0, 5}, {Op::RemoveAt, 0, 4}, {Op::FreeExtra}, {Op::InsertAt, 0, 1}}},
        Script{"FreeExtraOfASingleElement", {{Op::Add, 0, 1}, {Op::FreeExtra}, {Op::Add, 0, 2}}},
        Script{"RemoveTheSingleElement", {{Op::Add, 0, 1}, {Op::RemoveAt, 0, 1}, {Op::Add, 0, 1}}},
        Script{"FreeExtraWhenEmpty", {{Op::FreeExtra}, {Op::Add, 0, 2}}},
        Script{"FreeExtraAfterRemovingAll",
               {{Op::Add, 0, 5}, {Op::RemoveAt, 0, 5}, {Op::FreeExtra}}},
        Script{"RemoveAllOfASingleElement", {{Op::Add, 0, 1}, {Op::RemoveAll}, {Op::Add, 0, 1}}},
        Script{"RemoveAllThenReuse",
               {{Op::Add, 0, 6}, {Op::RemoveAll}, {Op::InsertAt, 0, 2}, {Op::Add, 0, 3}}}),
    [](const testing::TestParamInfo<Script>& info) { return std::string(info.param.pszName); });

TEST(CPtrArray, SetAtReplacesInPlace) {
    CPtrArray array;
    for (int i = 0; i < 4; ++i) {
        array.Add(Ptr(i));
    }
    array.SetAt(1, Ptr(10));
    array.SetAt(2, Ptr(20));
    // The first and last elements must be untouched by the replacements between them.
    const std::vector<void*> expected = {Ptr(0), Ptr(10), Ptr(20), Ptr(3)};
    ExpectSame(array, expected, "after SetAt");
}

TEST(CPtrArray, SingleElementIsKeptWithoutAHeapBlock) {
    // One aligned element lives in the array's word; an odd pointer, which
    // cannot be tagged, still works through a heap block.
    alignas(8) static char cells[16];
    // The first pointer is aligned to 8 and the second is odd, so the two rounds begin with the
    // two different ways of holding one element.
    for (void* p : {static_cast<void*>(&cells[0]), static_cast<void*>(&cells[1])}) {
        CPtrArray array;
        array.Add(p);
        EXPECT_EQ(array.GetSize(), 1);
        EXPECT_EQ(array.GetAt(0), p);
        // The new pointer is odd, so in the first round an aligned element held in the word is
        // replaced by one that cannot be held there.
        array.SetAt(0, &cells[3]);
        EXPECT_EQ(array.GetAt(0), &cells[3]);
        array.InsertAt(0, &cells[8]);
        array.FreeExtra();
        EXPECT_EQ(array.GetAt(0), &cells[8]);
        EXPECT_EQ(array.GetAt(1), &cells[3]);
        array.RemoveAt(0);
        // One odd pointer is left when the spare capacity is given back, so shrinking must not
        // squeeze it into the tagged word.
        array.FreeExtra();
        EXPECT_EQ(array.GetSize(), 1);
        EXPECT_EQ(array.GetAt(0), &cells[3]);
    }
}

TEST(CPtrArray, GrowthDoublesUpToTheLargestSize) {
    // The limit is 2^31 - 1. Doubling 2^30 - 1 gives 2^31 - 2, which still fits, while doubling
    // 2^30 gives 2^31, one too many, so the result is held at the limit.
    constexpr uint32_t kMax = INT_MAX;
    const std::pair<uint32_t, uint32_t> cases[] = {
        {1, 2},
        {4, 8},
        {5, 10},
        {uint32_t{1} << 29, uint32_t{1} << 30},
        {(uint32_t{1} << 30) - 1, kMax - 1},
        {uint32_t{1} << 30, kMax},
        {(uint32_t{1} << 30) + 1, kMax},
        {kMax - 1, kMax},
    };
    for (const auto& [nCapacity, nGrown] : cases) {
        EXPECT_EQ(CPtrArray::GrownCapacity(nCapacity), nGrown) << nCapacity;
    }
    // A full array of INT_MAX elements, the most GetSize can report, cannot grow.
    EXPECT_THROW(CPtrArray::GrownCapacity(kMax), std::bad_alloc);
}

// With one pointer's worth of room, the element count and capacity cannot be members of their own;
// adding any data member would break this.
TEST(CPtrArray, StaysCompact) {
    // Every folder node holds one, so its size matters for deep trees.
    EXPECT_EQ(sizeof(CPtrArray), sizeof(void*));
}

} // namespace
