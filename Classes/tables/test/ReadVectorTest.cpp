// Splitting of list texts into numbers.
#include "ReadVector.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Runs ReadVector on literal texts and compares the whole resulting list, so the number of pieces
// is pinned as well as their values.
TEST(ReadVectorTest, SplitsPiecesAndTruncates)
{
    const struct { const char* text; std::vector<int> list; } cases[] = {
        {"5_10_20", {5, 10, 20}},
        {"7_8", {7, 8}},
        {"12.9", {12}},
        {"-12.9", {-12}},
        {"5_", {5, 0}},
        {"_5", {0}},
        {"5__6", {5, 0}},
        {"a_3", {0, 3}},
        {" 4_1e1_0x10", {4, 10, 16}},
        {"1e30_nan", {2147483647, 0}},
        {"nullx", {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The 99 must be gone afterwards: a readable text replaces the contents. An empty piece
        // counts as 0 and ends the reading, so "5__6" gives 5, 0 and the 6 is lost.
        std::vector<int> list{99};
        ReadVector(c.text, list, '_');
        EXPECT_EQ(list, c.list);
    }
}

TEST(ReadVectorTest, NullEmptyAndMissingTextsLeaveTheListAlone)
{
    for (const char* text : {"null", "", static_cast<const char*>(nullptr)}) {
        std::vector<int> list{3, 4};
        ReadVector(text, list, '_');
        EXPECT_EQ(list, (std::vector<int>{3, 4}));
    }
}

TEST(ReadVectorTest, UsesTheGivenSeparator)
{
    std::vector<int> list;
    ReadVector("1,2_3,4", list, ',');
    EXPECT_EQ(list, (std::vector<int>{1, 2, 4}));
}

} // namespace
