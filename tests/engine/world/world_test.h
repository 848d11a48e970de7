#pragma once
// World tests: the engine started on the scripted driver with the image
// modules and the world plug-in attached. Memory goes through functions that
// a test can make fail.

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/fault.h"
#include "engine/core/image/image_modules.h"
#include "engine/core/kernel.h"
#include "engine/world/world_module.h"
#include "tests/support/scripted_driver.h"

namespace test {

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        failAllocations = false;
        RwImage_InstallModules();
        ScriptedDriver::Install();
        static const RwMemoryFuncs memory{allocate, release, reallocate, allocateZeroed};
        ASSERT_TRUE(RwKernel_Init(&memory, 0, 0x400000));
        ASSERT_TRUE(RpWorld_AttachPlugin());
        AttachExtra();
        static int window;
        ASSERT_TRUE(RwKernel_Open(&window));
        ASSERT_TRUE(RwKernel_Start());
    }
    void TearDown() override {
        failAllocations = false;
        StopEngine();
    }

    // Registrations a test adds between attachment and open.
    virtual void AttachExtra() {}

    static inline bool failAllocations = false;

private:
    static void* allocate(size_t size, uint32_t) {
        return failAllocations ? nullptr : std::malloc(size);
    }
    static void release(void* block) { std::free(block); }
    static void* reallocate(void* block, size_t size, uint32_t) {
        return failAllocations ? nullptr : std::realloc(block, size);
    }
    static void* allocateZeroed(size_t count, size_t size, uint32_t) {
        return failAllocations ? nullptr : std::calloc(count, size);
    }
};

}  // namespace test

// Tests beside this fixture call it unqualified.
using test::TakeFault;
