// Two runs of the road, each in a fresh process, save the same bytes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/e2e/road_saves.h"

namespace {

std::vector<char> ReadAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Empty when the two are equal; else where they first differ.
std::string FirstDifference(const std::vector<char>& a, const std::vector<char>& b) {
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i)
        if (a[i] != b[i]) return "first difference at offset " + std::to_string(i);
    if (a.size() != b.size())
        return "one file ends at offset " + std::to_string(common) + " (sizes " +
               std::to_string(a.size()) + " and " + std::to_string(b.size()) + ")";
    return "";
}

TEST(SameSavesTest, TheDifferenceNamesItsOffset) {
    EXPECT_EQ(FirstDifference({1, 2, 3}, {1, 2, 3}), "");
    EXPECT_EQ(FirstDifference({1, 2, 3}, {1, 9, 3}), "first difference at offset 1");
    EXPECT_EQ(FirstDifference({1, 2}, {1, 2, 3}), "one file ends at offset 2 (sizes 2 and 3)");
}

TEST(SameSavesTest, TwoRoadsSaveTheSameBytes) {
    const std::vector<char> first = ReadAll(std::string(VELLORAN_ROAD_FIRST) + "/" + kRoadSaveCopy);
    const std::vector<char> second =
        ReadAll(std::string(VELLORAN_ROAD_SECOND) + "/" + kRoadSaveCopy);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(FirstDifference(first, second), "");
}

}  // namespace
