// Two runs of the road, each in a fresh process, save the same bytes, before
// the mini-games and after them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/e2e/road_saves.h"

namespace {

// Where a record of a save starts, as the road noted it.
struct Record {
    size_t offset = 0;
    std::string name;
};

std::vector<char> ReadAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Lines of offset and name, in file order.
std::vector<Record> ReadRecords(const std::string& path) {
    std::vector<Record> records;
    std::ifstream file(path);
    Record record;
    while (file >> record.offset && std::getline(file >> std::ws, record.name))
        records.push_back(record);
    return records;
}

// The record the offset falls in; "no record" before the first.
std::string RecordAt(const std::vector<Record>& records, size_t offset) {
    std::string name = "no record";
    for (const Record& record : records)
        if (record.offset <= offset) name = record.name;
    return name;
}

// Empty when the two are equal; else where they first differ and in which
// of the first file's records.
std::string FirstDifference(const std::vector<char>& a, const std::vector<char>& b,
                            const std::vector<Record>& records) {
    const size_t common = std::min(a.size(), b.size());
    size_t at = common;
    for (size_t i = 0; i < common && at == common; ++i)
        if (a[i] != b[i]) at = i;
    const std::string where =
        "offset " + std::to_string(at) + ", record \"" + RecordAt(records, at) + "\"";
    if (at < common) return "first difference at " + where;
    if (a.size() != b.size())
        return "one file ends at " + where + " (sizes " + std::to_string(a.size()) + " and " +
               std::to_string(b.size()) + ")";
    return "";
}

TEST(SameSavesTest, TheDifferenceNamesItsOffsetAndRecord) {
    const std::vector<Record> records{{0, "header"}, {2, "company"}};
    EXPECT_EQ(FirstDifference({1, 2, 3}, {1, 2, 3}, records), "");
    EXPECT_EQ(FirstDifference({1, 2, 3}, {1, 9, 3}, records),
              "first difference at offset 1, record \"header\"");
    EXPECT_EQ(FirstDifference({1, 2, 3}, {1, 2, 4}, records),
              "first difference at offset 2, record \"company\"");
    EXPECT_EQ(FirstDifference({1, 2}, {1, 2, 3}, records),
              "one file ends at offset 2, record \"company\" (sizes 2 and 3)");
    EXPECT_EQ(FirstDifference({1, 2}, {1, 9}, {}),
              "first difference at offset 1, record \"no record\"");
}

TEST(SameSavesTest, TwoRoadsSaveTheSameBytes) {
    for (const char* copy : kRoadSaveCopies) {
        SCOPED_TRACE(copy);
        const std::string first = std::string(VELLORAN_ROAD_FIRST) + "/" + copy;
        const std::vector<char> saved = ReadAll(first);
        const std::vector<char> again = ReadAll(std::string(VELLORAN_ROAD_SECOND) + "/" + copy);
        ASSERT_FALSE(saved.empty());
        ASSERT_FALSE(again.empty());
        EXPECT_EQ(FirstDifference(saved, again, ReadRecords(first + kRoadRecordsSuffix)), "");
    }
}

}  // namespace
