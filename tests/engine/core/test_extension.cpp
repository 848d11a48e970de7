#include <gtest/gtest.h>

#include <vector>

#include "engine/core/extension.h"
#include "engine/core/fault.h"
#include "engine/core/kernel.h"
#include "tests/support/scripted_driver.h"

namespace {

std::vector<int> gEvents;

template <int Id>
void* construct(void* object, int32_t, int32_t) {
    gEvents.push_back(Id);
    return Id == 3 ? nullptr : object;
}

template <int Id>
void* destruct(void* object, int32_t, int32_t) {
    gEvents.push_back(-Id);
    return object;
}

class ExtensionTest : public ::testing::Test {
protected:
    void SetUp() override {
        gEvents.clear();
        test::ScriptedDriver::Install();
        ASSERT_TRUE(RwKernel_Init(nullptr, 0, 0x400000));
    }
    void TearDown() override { test::StopEngine(); }
    // Tables stay registered until term, so they live as long as the fixture.
    RwExtensionTable table = RwExtensionTable_For(16);
    RwExtensionTable limited = RwExtensionTable_For(16, 24);
};

TEST_F(ExtensionTest, BlocksAreRoundedToAPointerSize) {
    EXPECT_EQ(RwExtensionTable_Register(&table, 1, 0x100, nullptr, nullptr, nullptr), 16);
    EXPECT_EQ(table.totalSize, 16u + sizeof(void*));
    EXPECT_EQ(RwExtensionTable_Register(&table, 4, 0x101, nullptr, nullptr, nullptr),
              int32_t(16 + sizeof(void*)));
    EXPECT_EQ(RwExtensionTable_GetOffset(&table, 0x101), int32_t(16 + sizeof(void*)));
    EXPECT_EQ(RwExtensionTable_GetOffset(&table, 0x102), -1);
}

TEST_F(ExtensionTest, DuplicateOwnerAnswersTheFirstOffset) {
    const int32_t first = RwExtensionTable_Register(&table, 8, 0x100, nullptr, nullptr, nullptr);
    const uint32_t total = table.totalSize;
    EXPECT_EQ(RwExtensionTable_Register(&table, 8, 0x100, nullptr, nullptr, nullptr), first);
    EXPECT_EQ(table.totalSize, total);
}

TEST_F(ExtensionTest, SizeLimitRefusesWithoutFault) {
    EXPECT_EQ(RwExtensionTable_Register(&limited, 8, 0x100, nullptr, nullptr, nullptr), 16);
    EXPECT_EQ(RwExtensionTable_Register(&limited, 8, 0x101, nullptr, nullptr, nullptr), -1);
}

TEST_F(ExtensionTest, FailingConstructorUndoesEarlierBlocksInReverse) {
    RwExtensionTable_Register(&table, 4, 1, construct<1>, destruct<1>, nullptr);
    RwExtensionTable_Register(&table, 4, 2, construct<2>, destruct<2>, nullptr);
    RwExtensionTable_Register(&table, 4, 3, construct<3>, destruct<3>, nullptr);
    RwExtensionTable_Register(&table, 4, 4, construct<4>, destruct<4>, nullptr);
    RwExtensionTable_Register(&table, 4, 5, construct<5>, destruct<5>, nullptr);
    char object[128];
    EXPECT_EQ(RwExtensionTable_ConstructAll(&table, object), nullptr);
    EXPECT_EQ(gEvents, (std::vector<int>{1, 2, 3, -2, -1}));
}

TEST_F(ExtensionTest, DestructRunsInReverseAndCopyInOrder) {
    RwExtensionTable_Register(&table, 4, 1, construct<1>, destruct<1>, nullptr);
    RwExtensionTable_Register(&table, 4, 2, construct<2>, destruct<2>, nullptr);
    char object[64];
    ASSERT_EQ(RwExtensionTable_ConstructAll(&table, object), &table);
    RwExtensionTable_DestructAll(&table, object);
    EXPECT_EQ(gEvents, (std::vector<int>{1, 2, -2, -1}));
}

TEST_F(ExtensionTest, TermResetsEveryTable) {
    RwExtensionTable_Register(&table, 8, 0x100, nullptr, nullptr, nullptr);
    ASSERT_TRUE(RwKernel_Term());
    EXPECT_EQ(table.totalSize, table.baseSize);
    EXPECT_EQ(table.first, nullptr);
    ASSERT_TRUE(RwKernel_Init(nullptr, 0, 0x400000));
    EXPECT_EQ(RwExtensionTable_Register(&table, 8, 0x100, nullptr, nullptr, nullptr), 16);
}

}  // namespace
