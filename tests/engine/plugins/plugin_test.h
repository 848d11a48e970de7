#pragma once
// Plug-in tests: the engine started on the scripted driver with the image
// modules, the world plug-in, user tags and curves attached in the engine's
// order. Memory goes through TestMemory, so a test can make allocations fail.

#include <gtest/gtest.h>

#include "engine/core/fault.h"
#include "engine/core/image/image_modules.h"
#include "engine/core/kernel.h"
#include "engine/plugins/curve.h"
#include "engine/plugins/user_tag.h"
#include "engine/world/world_module.h"
#include "tests/support/scripted_driver.h"
#include "tests/support/test_memory.h"

namespace test {

class PluginTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestMemory::RefuseNothing();
        RwImage_InstallModules();
        ScriptedDriver::Install();
        ASSERT_TRUE(RwKernel_Init(TestMemory::Funcs(), 0, 0x400000));
        ASSERT_TRUE(RpWorld_AttachPlugin());
        ASSERT_TRUE(RpUserTag_Attach());
        ASSERT_TRUE(RpCurve_Attach());
        static int window;
        ASSERT_TRUE(RwKernel_Open(&window));
        ASSERT_TRUE(RwKernel_Start());
    }
    void TearDown() override {
        TestMemory::RefuseNothing();
        StopEngine();
    }
};

}  // namespace test

// Tests beside this fixture call it unqualified.
using test::TakeFault;
