/*
 * Takes the engine kernel through init, open, start, stop, close and term against a scripted
 * driver, and checks what happens when a step is refused, repeated or fails. The driver records
 * the requests it receives and can be told to fail or ignore some of them, while small test
 * modules log their opening and closing in gModuleEvents. Steps have to be taken in order, and
 * extensions are registered while the engine is not open. The last test covers saving and
 * restoring the floating-point environment and needs no engine.
 */
#include <gtest/gtest.h>

#include <cfenv>
#include <cstring>
#include <vector>

#include "engine/core/fault.h"
#include "engine/core/kernel.h"
#include "tests/support/scripted_driver.h"

namespace {

using test::ScriptedDriver;

// A positive number marks a module opening and the same number negated marks its closing, so one
// list shows order and pairing.
std::vector<int> gModuleEvents;

// Returning the instance reports success, and the null from openFails reports failure.
void* openA(void* instance, int32_t, int32_t) { return gModuleEvents.push_back(1), instance; }
void* closeA(void* instance, int32_t, int32_t) { return gModuleEvents.push_back(-1), instance; }
void* openB(void* instance, int32_t, int32_t) { return gModuleEvents.push_back(2), instance; }
void* closeB(void* instance, int32_t, int32_t) { return gModuleEvents.push_back(-2), instance; }
void* openFails(void*, int32_t, int32_t) { return gModuleEvents.push_back(3), nullptr; }

class KernelTest : public ::testing::Test {
protected:
    void SetUp() override {
        gModuleEvents.clear();
        // Only the driver is installed here, because the tests start from different states and
        // bring the engine up themselves.
        driver = &ScriptedDriver::Install();
    }
    void TearDown() override { test::StopEngine(); }
    ScriptedDriver* driver;
};

TEST_F(KernelTest, LifeCycleSendsRequestsAndRunsModulesInOrder) {
    // RwEngine is read before init and again after term, so it has to point at a valid instance
    // even when the engine is down.
    EXPECT_EQ(RwEngine->state, RW_STATE_NONE);
    ASSERT_TRUE(RwKernel_Init(nullptr, 0, 0x400000));
    EXPECT_EQ(RwEngine->state, RW_STATE_INITIALISED);
    ASSERT_GE(RwKernel_RegisterExtension(4, 0x7001, openA, closeA), 0);
    ASSERT_GE(RwKernel_RegisterExtension(4, 0x7002, openB, closeB), 0);

    ASSERT_TRUE(RwKernel_Open(test::DummyWindow()));
    EXPECT_EQ(RwEngine->state, RW_STATE_OPENED);
    EXPECT_EQ(RwKernel_GetOpenCount(), 1);
    ASSERT_TRUE(RwKernel_Start());
    EXPECT_EQ(RwEngine->state, RW_STATE_STARTED);
    EXPECT_EQ(gModuleEvents, (std::vector<int>{1, 2}));
    ASSERT_TRUE(RwKernel_Stop());
    EXPECT_EQ(RwEngine->state, RW_STATE_OPENED);
    // Modules close in the reverse of their opening order, so a module can still rely on those
    // registered before it.
    EXPECT_EQ(gModuleEvents, (std::vector<int>{1, 2, -2, -1}));
    ASSERT_TRUE(RwKernel_Close());
    EXPECT_EQ(RwEngine->state, RW_STATE_INITIALISED);
    ASSERT_TRUE(RwKernel_Term());
    EXPECT_EQ(RwEngine->state, RW_STATE_NONE);

    // 17 and 18 are unhandled by the script and answered by the dispatcher.
    EXPECT_EQ(driver->RequestCodes(), (std::vector<int32_t>{4, 0, 11, 2, 17, 18, 3, 1}))
        << driver->Describe();
    EXPECT_FLOAT_EQ(RwEngine->driver.depthFar, 1.0f);
}

TEST_F(KernelTest, OpenRefusedOutsideInitialisedState) {
    EXPECT_FALSE(RwKernel_Open(test::DummyWindow()));  // before init
    EXPECT_EQ(RwEngine->state, RW_STATE_NONE);

    ASSERT_TRUE(test::StartEngine());
    // The second refusal comes from a started engine. The state must stay as it was, and the fault
    // tells the caller why.
    EXPECT_FALSE(RwKernel_Open(test::DummyWindow()));
    EXPECT_EQ(RwEngine->state, RW_STATE_STARTED);
    RwFault fault;
    RwFault_Take(&fault);
    EXPECT_EQ(fault.owner, 0u);
    EXPECT_EQ(fault.code, RW_ERR_BAD_STATE);
}

TEST_F(KernelTest, OpenWithNullDisplayOrFailingDriverKeepsStaticInstance) {
    ASSERT_TRUE(RwKernel_Init(nullptr, 0, 0x400000));
    RwKernel* staticInstance = RwEngine;
    EXPECT_FALSE(RwKernel_Open(nullptr));
    // The null display is refused first; this makes the driver itself fail the open request, which
    // is a separate way out of Open.
    driver->requestResults[RW_REQ_OPEN] = 0;
    EXPECT_FALSE(RwKernel_Open(test::DummyWindow()));
    EXPECT_EQ(RwEngine, staticInstance);
    EXPECT_EQ(RwEngine->state, RW_STATE_INITIALISED);
    EXPECT_EQ(RwKernel_GetOpenCount(), 0);
}

TEST_F(KernelTest, SecondInitOnLiveEngineChangesNothing) {
    ASSERT_TRUE(test::StartEngine());
    RwKernel* live = RwEngine;
    auto poolAlloc = RwEngine->poolAlloc;
    const uint32_t arena = RwEngine->arenaSize;
    // The arguments differ from those of the first init, so any setting that was overwritten would
    // show in the checks below.
    EXPECT_FALSE(RwKernel_Init(nullptr, 1, 1234));
    EXPECT_EQ(RwEngine, live);
    EXPECT_EQ(RwEngine->poolAlloc, poolAlloc);
    EXPECT_EQ(RwEngine->arenaSize, arena);
}

TEST_F(KernelTest, RegistrationClosedWhileOpenAndReopenGrowsInstance) {
    ASSERT_TRUE(test::StartEngine());
    // The instance's size is fixed while it is open, so a new block cannot be added and -1 is
    // returned in place of an offset.
    EXPECT_EQ(RwKernel_RegisterExtension(16, 0x7003, nullptr, nullptr), -1);
    RwFault fault;
    EXPECT_EQ(RwFault_Take(&fault)->code, RW_ERR_REGISTRATION);

    ASSERT_TRUE(RwKernel_Stop());
    ASSERT_TRUE(RwKernel_Close());
    const int32_t offset = RwKernel_RegisterExtension(16, 0x7003, nullptr, nullptr);
    ASSERT_GE(offset, 0);
    ASSERT_TRUE(RwKernel_Open(test::DummyWindow()));
    // The new block lies inside the open instance: write all of it.
    std::memset(RwKernel_Block(offset), 0xAB, 16);
    EXPECT_EQ(RwKernel_GetExtensionOffset(0x7003), offset);
}

TEST_F(KernelTest, TermWhileOpenIsRefused) {
    ASSERT_TRUE(test::StartEngine());
    // Term is accepted after Stop and Close, not from a started engine.
    EXPECT_FALSE(RwKernel_Term());
    EXPECT_EQ(RwEngine->state, RW_STATE_STARTED);
}

TEST_F(KernelTest, CloseKeepsTablesForTheNextOpen) {
    ASSERT_TRUE(test::StartEngine());
    // The memory functions and arena size are set by init, so they have to survive a close for the
    // next open to work without another init.
    auto malloc = RwEngine->memory.malloc;
    ASSERT_TRUE(RwKernel_Stop());
    ASSERT_TRUE(RwKernel_Close());
    EXPECT_EQ(RwEngine->memory.malloc, malloc);
    EXPECT_EQ(RwEngine->arenaSize, 0x400000u);
    ASSERT_TRUE(RwKernel_Open(test::DummyWindow()));
    EXPECT_EQ(RwEngine->memory.malloc, malloc);
}

TEST_F(KernelTest, FailedStartClosesOpenedModulesAndStops) {
    ASSERT_TRUE(RwKernel_Init(nullptr, 0, 0x400000));
    RwKernel_RegisterExtension(4, 0x7001, openA, closeA);
    RwKernel_RegisterExtension(4, 0x7002, openFails, closeB);
    ASSERT_TRUE(RwKernel_Open(test::DummyWindow()));
    EXPECT_FALSE(RwKernel_Start());
    // Module 1 opened and is closed again. The module that failed is not closed, so -2 from its
    // close function is absent.
    EXPECT_EQ(gModuleEvents, (std::vector<int>{1, 3, -1}));
    // The driver had already been started when the module failed, so it is sent a stop request as
    // well.
    EXPECT_EQ(driver->RequestCodes().back(), RW_REQ_STOP);
    EXPECT_EQ(RwEngine->state, RW_STATE_OPENED);
}

TEST_F(KernelTest, FailedStopNeverClosesModulesTwice) {
    ASSERT_TRUE(RwKernel_Init(nullptr, 0, 0x400000));
    RwKernel_RegisterExtension(4, 0x7001, openA, closeA);
    ASSERT_TRUE(RwKernel_Open(test::DummyWindow()));
    ASSERT_TRUE(RwKernel_Start());
    driver->requestResults[RW_REQ_STOP] = 0;
    EXPECT_FALSE(RwKernel_Stop());
    // The modules are closed by now, but the driver refused to stop, so the engine still counts as
    // started and Stop can be called again.
    EXPECT_EQ(RwEngine->state, RW_STATE_STARTED);
    driver->requestResults[RW_REQ_STOP] = 1;
    EXPECT_TRUE(RwKernel_Stop());
    // The second Stop repeats the driver request without closing the module again, hence a single
    // -1.
    EXPECT_EQ(gModuleEvents, (std::vector<int>{1, -1}));
}

TEST_F(KernelTest, UnhandledSubsystemRequestsGetDefaults) {
    ASSERT_TRUE(test::StartEngine());
    char name[RW_SUBSYSTEM_NAME_SIZE] = {};
    ASSERT_EQ(RwKernel_GetSubSystemInfo(name, 0), name);
    EXPECT_STREQ(name, "Only rendering sub system");
    // The default answer describes one subsystem with index 0, so index 1 is out of range.
    EXPECT_EQ(RwKernel_GetSubSystemInfo(name, 1), nullptr);
    EXPECT_EQ(RwKernel_GetCurrentSubSystem(), 0);
    EXPECT_EQ(RwKernel_SetSubSystem(0), 1);
    RwFault fault;
    // Empties the fault record so that the next fault read is the one from SetSubSystem(1).
    RwFault_Take(&fault);
    EXPECT_EQ(RwKernel_SetSubSystem(1), 0);
    EXPECT_EQ(RwFault_Take(&fault)->code, RW_CORE_UNHANDLED_REQUEST);
    EXPECT_EQ(fault.owner, RW_OWNER_CORE);
}

TEST_F(KernelTest, UnhandledOtherRequestRecordsCode24) {
    ASSERT_TRUE(test::StartEngine());
    // The driver now reports this request as unhandled, and the dispatcher has no default for it.
    driver->handled.erase(RW_REQ_MODE_COUNT);
    EXPECT_EQ(RwKernel_GetVideoModeCount(), -1);
    RwFault fault;
    EXPECT_EQ(RwFault_Take(&fault)->code, RW_CORE_UNHANDLED_REQUEST);
    EXPECT_EQ(fault.owner, RW_OWNER_CORE);
}

TEST_F(KernelTest, DriverAttachFailureUndoesInit) {
    driver->attachResult = false;
    EXPECT_FALSE(RwKernel_Init(nullptr, 0, 0x400000));
    EXPECT_EQ(RwEngine->state, RW_STATE_NONE);
    driver->attachResult = true;
    // A second init is refused on a live engine, so success here shows that the failed one was
    // fully undone.
    EXPECT_TRUE(RwKernel_Init(nullptr, 0, 0x400000));
}

TEST_F(KernelTest, VersionIsTheStreamLibraryVersion) { EXPECT_EQ(RwKernel_GetVersion(), 0x37002u); }

}  // namespace

namespace {

TEST(FpuTest, RestoreGoesBackToTheSavedEnvironment) {
    RwFpu_Restore();  // nothing saved yet: must not change anything
    fenv_t before;
    fegetenv(&before);
    RwFpu_SaveAndSetSingle();
    RwFpu_Restore();
    fenv_t after;
    fegetenv(&after);
    // Compares the whole environment byte by byte, so anything the save call changed must have
    // been put back.
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
    EXPECT_EQ(1.0f / 3.0f * 3.0f, 1.0f);  // no traps armed
}

}  // namespace
