#pragma once
// Particle-system tests: the engine started on the scripted driver with the
// world plug-in and the particle plug-ins attached in the engine's order, and
// memory counted so that a failed read shows what it leaves behind.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "engine/core/fault.h"
#include "engine/core/image/image_modules.h"
#include "engine/core/kernel.h"
#include "engine/core/stream.h"
#include "engine/plugins/particle_batch.h"
#include "engine/plugins/particle_system.h"
#include "engine/world/world_module.h"
#include "tests/support/scripted_driver.h"
#include "tests/support/stream_bytes.h"
#include "tests/support/test_memory.h"

namespace particle_sys_test {

using Bytes = std::vector<uint8_t>;

class ParticleSysTest : public ::testing::Test {
public:
    static Bytes Write(const std::function<bool(RwByteStream*)>& writer) {
        return test::WrittenBytes(writer);
    }

protected:
    void SetUp() override {
        RwImage_InstallModules();
        test::ScriptedDriver::Install();
        ASSERT_TRUE(RwKernel_Init(test::TestMemory::Funcs(), 1, 0x400000));
        ASSERT_TRUE(RpWorld_AttachPlugin());
        ASSERT_TRUE(RpParticleBatch_Attach());
        ASSERT_TRUE(RpParticleSys_Attach());
        static int window;
        ASSERT_TRUE(RwKernel_Open(&window));
        ASSERT_TRUE(RwKernel_Start());
    }
    void TearDown() override { test::StopEngine(); }

    // The reader run on the first `size` bytes.
    template <typename T>
    static T* Read(const Bytes& bytes, T* (*reader)(RwByteStream*), size_t size = SIZE_MAX) {
        RwStreamMemory memory{const_cast<uint8_t*>(bytes.data()),
                              uint32_t(std::min(size, bytes.size()))};
        RwByteStream* stream = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_READ, &memory);
        T* object = reader(stream);
        RwByteStream_Close(stream, nullptr);
        return object;
    }

    static void PutU32(Bytes* bytes, size_t offset, uint32_t value) {
        for (int i = 0; i < 4; ++i) (*bytes)[offset + size_t(i)] = uint8_t(value >> (8 * i));
    }

    static inline const int64_t& live = test::TestMemory::LiveCounter();
};

}  // namespace particle_sys_test

using test::TakeFault;
