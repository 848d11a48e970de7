/*
 * Drives a growable array of 32-bit integers through appends, bulk appends, refused growth,
 * shrinking and release of its buffer. The fixture brings the kernel up on test memory functions
 * that can be told to refuse requests, because the array allocates through the kernel. Growth is
 * checked by exact capacities, so a change to the growth formula shows up here.
 */
#include <gtest/gtest.h>

#include "engine/core/fault.h"
#include "engine/core/grow_array.h"
#include "engine/core/kernel.h"
#include "tests/support/scripted_driver.h"
#include "tests/support/test_memory.h"

namespace {

using test::TestMemory;

void refuseGrowth() {
    // The predicate returns true for resizes alone, so a fresh allocation still succeeds.
    TestMemory::Refuse([](uint64_t, uint32_t, bool resize) { return resize; });
}

class GrowArrayTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Clears a refusal left by an earlier test before the kernel allocates.
        TestMemory::RefuseNothing();
        test::ScriptedDriver::Install();
        ASSERT_TRUE(RwKernel_Init(TestMemory::Funcs(), 0, 0));
        ASSERT_TRUE(RwKernel_Open(test::DummyWindow()));
        ASSERT_TRUE(RwKernel_Start());
        array = RwGrowArray_Create(sizeof(int32_t), 0x30000);
        ASSERT_NE(array, nullptr);
    }
    void TearDown() override {
        if (array) RwGrowArray_Destroy(array);
        test::StopEngine();
    }
    int32_t At(uint32_t i) const { return *static_cast<int32_t*>(RwGrowArray_GetAt(array, i)); }

    RwGrowArray* array = nullptr;
};

TEST_F(GrowArrayTest, GrowsByAQuarterAndKeepsItsElements) {
    EXPECT_EQ(array->capacity, 20u);
    // The capacity is set at creation, but the buffer is not allocated until the first append.
    EXPECT_EQ(RwGrowArray_GetData(array), nullptr);
    for (int32_t i = 0; i < 26; ++i) {
        *static_cast<int32_t*>(RwGrowArray_Append(array, 0x30000)) = i;
        const uint32_t expected = i < 20 ? 20 : 25;  // the 21st append grows it
        // The 26th append is left to the check after the loop: 20 + 20 / 4 = 25, then 25 + 25 / 4
        // = 31 in integer division.
        if (i < 25) {
            EXPECT_EQ(array->capacity, expected) << "after append " << i + 1;
        }
    }
    EXPECT_EQ(array->capacity, 31u);  // and the 26th again
    EXPECT_EQ(RwGrowArray_GetCount(array), 26u);
    for (uint32_t i = 0; i < 26; ++i) EXPECT_EQ(At(i), int32_t(i));
    EXPECT_EQ(RwGrowArray_GetEnd(array), RwGrowArray_GetAt(array, 26));
}

TEST_F(GrowArrayTest, AppendManyGrowsWhenTheCountReachesTheCapacity) {
    EXPECT_EQ(RwGrowArray_AppendMany(array, 19, 0x30000), RwGrowArray_GetAt(array, 0));
    EXPECT_EQ(array->capacity, 20u);
    // 19 + 1 equals the capacity and already grows the array, whereas single appends fill all 20
    // places first.
    void* appended = RwGrowArray_AppendMany(array, 1, 0x30000);
    EXPECT_EQ(appended, RwGrowArray_GetAt(array, 19));
    EXPECT_EQ(array->capacity, 26u);  // 20 + 5 + 1
    EXPECT_EQ(array->count, 20u);
}

TEST_F(GrowArrayTest, FailedGrowthLeavesTheArrayIntact) {
    for (int32_t i = 0; i < 20; ++i) *static_cast<int32_t*>(RwGrowArray_Append(array, 0)) = i;
    void* data = array->data;
    refuseGrowth();
    EXPECT_EQ(RwGrowArray_Append(array, 0), nullptr);
    EXPECT_EQ(RwGrowArray_AppendMany(array, 3, 0), nullptr);
    EXPECT_EQ(array->data, data);
    EXPECT_EQ(array->count, 20u);
    EXPECT_EQ(array->capacity, 20u);
    EXPECT_EQ(At(19), 19);
    RwFault fault;
    RwFault_Take(&fault);
    EXPECT_EQ(fault.owner, 0u);
    EXPECT_EQ(fault.code, RW_ERR_NO_MEMORY);
}

TEST_F(GrowArrayTest, ShrinkAndTakeData) {
    RwGrowArray_AppendMany(array, 5, 0);
    RwGrowArray_Shrink(array, 2);
    EXPECT_EQ(array->count, 3u);
    // Removing more than the 3 elements left stops at zero instead of wrapping the unsigned count.
    RwGrowArray_Shrink(array, 9);
    EXPECT_EQ(array->count, 0u);

    *static_cast<int32_t*>(RwGrowArray_Append(array, 0)) = 7;
    auto* data = static_cast<int32_t*>(RwGrowArray_TakeData(array));
    // TakeData ends the array, so the pointer is cleared to keep TearDown from destroying it
    // again. The caller now owns the buffer.
    array = nullptr;
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data[0], 7);
    RwKernel_Free(data);

    array = RwGrowArray_Create(8, 0);
    EXPECT_EQ(RwGrowArray_TakeData(array), nullptr);  // an empty array's data is freed
    array = nullptr;
}

}  // namespace
