#pragma once
// Stream tests of world objects: the engine started with the world plug-in
// and pool entries taken straight from memory, so that counting the live
// allocations finds any object a failed read leaves behind, and an
// allocation sweep reaches every object a reader makes.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "engine/core/chunk.h"
#include "engine/core/fault.h"
#include "engine/core/image/image_modules.h"
#include "engine/core/kernel.h"
#include "engine/core/stream.h"
#include "engine/world/world_module.h"
#include "tests/support/scripted_driver.h"
#include "tests/support/stream_bytes.h"
#include "tests/support/test_memory.h"

namespace test {

using Bytes = std::vector<uint8_t>;

class StreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        RwImage_InstallModules();
        ScriptedDriver::Install();
        constexpr uint32_t kDirectPoolEntries = 1;
        ASSERT_TRUE(RwKernel_Init(TestMemory::Funcs(), kDirectPoolEntries, 0x400000));
        ASSERT_TRUE(RpWorld_AttachPlugin());
        static int window;
        ASSERT_TRUE(RwKernel_Open(&window));
        ASSERT_TRUE(RwKernel_Start());
    }
    void TearDown() override { StopEngine(); }

    // What the writer put into a memory stream.
    static Bytes Write(const std::function<bool(RwByteStream*)>& writer) {
        return test::WrittenBytes(writer);
    }

    // Finds the object's chunk in the first `size` bytes and hands the stream
    // to the reader; null when the chunk is not there.
    template <typename T>
    static T* Read(const Bytes& bytes, uint32_t chunkType, T* (*reader)(RwByteStream*),
                   size_t size = SIZE_MAX) {
        RwStreamMemory memory{const_cast<uint8_t*>(bytes.data()),
                              uint32_t(std::min(size, bytes.size()))};
        RwByteStream* stream = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_READ, &memory);
        if (!stream) return nullptr;
        T* object =
            RwByteStream_FindChunk(stream, chunkType, nullptr, nullptr) ? reader(stream) : nullptr;
        RwByteStream_Close(stream, nullptr);
        return object;
    }

    // Every proper prefix of the stream fails to read and leaves nothing
    // allocated behind.
    template <typename T>
    static void ExpectTruncationsFail(const Bytes& bytes, uint32_t chunkType,
                                      T* (*reader)(RwByteStream*)) {
        const int64_t before = live;
        for (size_t size = 0; size < bytes.size(); ++size) {
            EXPECT_EQ(Read(bytes, chunkType, reader, size), nullptr) << "cut at " << size;
            EXPECT_EQ(live, before) << "cut at " << size;
            TakeFault();
        }
    }

    static uint32_t U32At(const Bytes& bytes, size_t offset) {
        uint32_t value = 0;
        for (int i = 3; i >= 0; --i) value = value << 8 | bytes[offset + size_t(i)];
        return value;
    }
    static void PutU32(Bytes* bytes, size_t offset, uint32_t value) {
        for (int i = 0; i < 4; ++i) (*bytes)[offset + size_t(i)] = uint8_t(value >> (8 * i));
    }
    static float F32At(const Bytes& bytes, size_t offset) {
        const uint32_t bits = U32At(bytes, offset);
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    // Offsets of the bodies of the chunks of the type, in the order met
    // walking the stream's chunk tree (complex chunks are entered, others
    // stepped over).
    static std::vector<size_t> BodiesOf(const Bytes& bytes, uint32_t type) {
        std::vector<size_t> bodies;
        size_t offset = 0;
        while (offset + 12 <= bytes.size()) {
            RwChunkHeader header{U32At(bytes, offset), U32At(bytes, offset + 4), 0, 0, 0};
            if (header.type == type) bodies.push_back(offset + 12);
            offset += 12 + (RwChunkHead_IsComplex(&header) ? 0 : header.length);
        }
        return bodies;
    }

    static size_t BodyOf(const Bytes& bytes, uint32_t type, size_t n = 0) {
        const std::vector<size_t> bodies = BodiesOf(bytes, type);
        if (n < bodies.size()) return bodies[n];
        ADD_FAILURE() << "no chunk " << n << " of type " << type;
        return 0;
    }

    // Every complex chunk is exactly filled by the chunks its length covers.
    static void ExpectWellFormed(const Bytes& bytes, size_t begin = 0, size_t end = SIZE_MAX) {
        if (end == SIZE_MAX) end = bytes.size();
        size_t offset = begin;
        while (offset < end) {
            ASSERT_LE(offset + 12, end) << "header cut at " << offset;
            RwChunkHeader header{U32At(bytes, offset), U32At(bytes, offset + 4), 0, 0, 0};
            const size_t body = offset + 12;
            ASSERT_LE(body + header.length, end) << "chunk " << header.type << " at " << offset;
            if (RwChunkHead_IsComplex(&header)) ExpectWellFormed(bytes, body, body + header.length);
            offset = body + header.length;
        }
    }

    // Allocations not yet freed.
    static inline const int64_t& live = TestMemory::LiveCounter();
};

}  // namespace test

// Tests beside this fixture call it unqualified.
using test::TakeFault;
