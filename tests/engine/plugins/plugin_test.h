#pragma once
// Plug-in tests: the engine started on the scripted driver with the image
// modules, the world plug-in, user tags and curves attached in the engine's
// order. Memory goes through functions that a test can make fail from the
// n-th allocation on.

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/fault.h"
#include "engine/core/image/image_modules.h"
#include "engine/core/kernel.h"
#include "engine/plugins/curve.h"
#include "engine/plugins/user_tag.h"
#include "engine/world/world_module.h"
#include "tests/support/scripted_driver.h"

namespace test {

class PluginTest : public ::testing::Test {
protected:
    void SetUp() override {
        allocationsLeft = -1;
        RwImage_InstallModules();
        ScriptedDriver::Install();
        static const RwMemoryFuncs memory{allocate, release, reallocate, allocateZeroed};
        ASSERT_TRUE(RwKernel_Init(&memory, 0, 0x400000));
        ASSERT_TRUE(RpWorld_AttachPlugin());
        ASSERT_TRUE(RpUserTag_Attach());
        ASSERT_TRUE(RpCurve_Attach());
        static int window;
        ASSERT_TRUE(RwKernel_Open(&window));
        ASSERT_TRUE(RwKernel_Start());
    }
    void TearDown() override {
        allocationsLeft = -1;
        StopEngine();
    }

    // -1: no failures; otherwise this many more allocations succeed.
    static inline int allocationsLeft = -1;

private:
    static bool grant() { return allocationsLeft < 0 || allocationsLeft-- > 0; }
    static void* allocate(size_t size, uint32_t) { return grant() ? std::malloc(size) : nullptr; }
    static void release(void* block) { std::free(block); }
    static void* reallocate(void* block, size_t size, uint32_t) {
        return grant() ? std::realloc(block, size) : nullptr;
    }
    static void* allocateZeroed(size_t count, size_t size, uint32_t) {
        return grant() ? std::calloc(count, size) : nullptr;
    }
};

}  // namespace test

// Tests beside this fixture call it unqualified.
using test::TakeFault;
