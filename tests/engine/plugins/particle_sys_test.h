#pragma once
// Particle-system tests: the engine started on the scripted driver with the
// world plug-in and the particle plug-ins attached in the engine's order, and
// memory counted so that a failed read shows what it leaves behind.

#include <gtest/gtest.h>

#include <cstdlib>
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

namespace particle_sys_test {

using Bytes = std::vector<uint8_t>;

class ParticleSysTest : public ::testing::Test {
public:
    static Bytes Write(const std::function<bool(RwByteStream*)>& writer) {
        RwByteStream* stream = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_WRITE, nullptr);
        EXPECT_TRUE(writer(stream));
        RwStreamMemory memory{};
        RwByteStream_Close(stream, &memory);
        Bytes bytes(memory.buffer, memory.buffer + memory.size);
        RwKernel_Free(memory.buffer);
        return bytes;
    }

protected:
    void SetUp() override {
        live = 0;
        RwImage_InstallModules();
        test::ScriptedDriver::Install();
        static const RwMemoryFuncs memory{allocate, release, reallocate, allocateZeroed};
        ASSERT_TRUE(RwKernel_Init(&memory, 1, 0x400000));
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

    static inline int64_t live = 0;

private:
    static void* count(void* block) {
        if (block) ++live;
        return block;
    }
    static void* allocate(size_t size, uint32_t) { return count(std::malloc(size)); }
    static void release(void* block) {
        if (block) --live;
        std::free(block);
    }
    static void* reallocate(void* block, size_t size, uint32_t) {
        void* moved = std::realloc(block, size);
        if (moved && !block) ++live;
        return moved;
    }
    static void* allocateZeroed(size_t n, size_t size, uint32_t) {
        return count(std::calloc(n, size));
    }
};

}  // namespace particle_sys_test

using test::TakeFault;
