#pragma once
// Framework tests: the engine on the scripted driver with the world plug-in,
// the plug-ins the scene helpers use and every framework record registered;
// pool entries are taken straight from memory so that counting live
// allocations finds what a failed read leaves behind.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "engine/core/chunk.h"
#include "engine/core/image/image_modules.h"
#include "engine/core/kernel.h"
#include "engine/core/stream.h"
#include "engine/d3d9/geom_flags.h"
#include "engine/plugins/bone_skin.h"
#include "engine/plugins/bone_tree.h"
#include "engine/plugins/curve.h"
#include "engine/plugins/key_anim.h"
#include "engine/plugins/mat_effect.h"
#include "engine/plugins/user_tag.h"
#include "engine/plugins/uv_anim.h"
#include "engine/world/world_module.h"
#include "framework/scene/fw_records.h"
#include "tests/support/scripted_driver.h"

namespace test {

using Bytes = std::vector<uint8_t>;

inline constexpr std::initializer_list<uint32_t> kAllRecords = {
    FW_ID_WORLD, FW_ID_CLUMP, FW_ID_ATOMIC, FW_ID_GEOMETRY, FW_ID_MATERIAL, FW_ID_CAMERA, FW_ID_XFORM, FW_ID_RASTER, 0};

class FwTest : public ::testing::Test {
protected:
    void SetUp() override {
        live = 0;
        RwImage_InstallModules();
        ScriptedDriver::Install();
        static const RwMemoryFuncs memory{allocate, release, reallocate, allocateZeroed};
        constexpr uint32_t kDirectPoolEntries = 1;
        ASSERT_TRUE(RwKernel_Init(&memory, kDirectPoolEntries, 0x400000));
        ASSERT_TRUE(RpWorld_AttachPlugin());
        ASSERT_TRUE(RwDxGeomFlags_Attach());
        ASSERT_TRUE(RpUserTag_Attach());
        ASSERT_TRUE(RpCurve_Attach());
        ASSERT_TRUE(RtKeyAnim_PluginAttach());
        ASSERT_TRUE(RpMatEffect_PluginAttach());
        ASSERT_TRUE(RpMatUVAnim_Attach());
        ASSERT_TRUE(RpBoneTree_PluginAttach());
        ASSERT_TRUE(RpBoneSkin_PluginAttach());
        ASSERT_EQ(RegisterFrameworkPlugins(kAllRecords), 1);
        static int window;
        ASSERT_TRUE(RwKernel_Open(&window));
        ASSERT_TRUE(RwKernel_Start());
    }
    void TearDown() override { StopEngine(); }

    static Bytes Write(const std::function<bool(RwByteStream*)>& writer) {
        RwByteStream* stream = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_WRITE, nullptr);
        EXPECT_TRUE(writer(stream));
        RwStreamMemory memory{};
        RwByteStream_Close(stream, &memory);
        Bytes bytes(memory.buffer, memory.buffer + memory.size);
        RwKernel_Free(memory.buffer);
        return bytes;
    }

    template <typename T>
    static T* Read(const Bytes& bytes, uint32_t chunkType, T* (*reader)(RwByteStream*)) {
        RwStreamMemory memory{const_cast<uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size())};
        RwByteStream* stream = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_READ, &memory);
        T* object = RwByteStream_FindChunk(stream, chunkType, nullptr, nullptr) ? reader(stream) : nullptr;
        RwByteStream_Close(stream, nullptr);
        return object;
    }

    static uint32_t U32At(const Bytes& bytes, size_t offset) {
        uint32_t value = 0;
        for (int i = 3; i >= 0; --i) value = value << 8 | bytes[offset + static_cast<size_t>(i)];
        return value;
    }
    static void PutU32(Bytes* bytes, size_t offset, uint32_t value) {
        for (int i = 0; i < 4; ++i) (*bytes)[offset + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
    }

    // A chunk header met walking the chunk tree, with the headers around it.
    struct ChunkAt {
        size_t offset;
        uint32_t type;
        uint32_t length;
        std::vector<size_t> enclosing;
    };

    // Complex chunks and extension chunks are entered, others stepped over.
    static std::vector<ChunkAt> Chunks(const Bytes& bytes) {
        std::vector<ChunkAt> found;
        Walk(bytes, 0, bytes.size(), {}, &found);
        return found;
    }

    static std::vector<ChunkAt> ChunksOf(const Bytes& bytes, uint32_t type) {
        std::vector<ChunkAt> matching;
        for (const ChunkAt& chunk : Chunks(bytes)) {
            if (chunk.type == type) matching.push_back(chunk);
        }
        return matching;
    }

    static Bytes BodyOf(const Bytes& bytes, const ChunkAt& chunk) {
        const auto body = bytes.begin() + static_cast<ptrdiff_t>(chunk.offset + RW_CHUNK_HEADER_BYTES);
        return Bytes(body, body + chunk.length);
    }

    // The stream with the chunk's body replaced and every length around it
    // changed to match.
    static Bytes ReplaceBody(const Bytes& bytes, const ChunkAt& chunk, const Bytes& body) {
        Bytes out(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(chunk.offset + RW_CHUNK_HEADER_BYTES));
        out.insert(out.end(), body.begin(), body.end());
        out.insert(out.end(), bytes.begin() + static_cast<ptrdiff_t>(chunk.offset + RW_CHUNK_HEADER_BYTES + chunk.length),
                   bytes.end());
        const uint32_t change = static_cast<uint32_t>(body.size()) - chunk.length;
        PutU32(&out, chunk.offset + 4, static_cast<uint32_t>(body.size()));
        for (const size_t outer : chunk.enclosing) PutU32(&out, outer + 4, U32At(out, outer + 4) + change);
        return out;
    }

    static inline int64_t live = 0;

private:
    static void Walk(const Bytes& bytes, size_t begin, size_t end, std::vector<size_t> enclosing,
                     std::vector<ChunkAt>* found) {
        for (size_t offset = begin; offset + RW_CHUNK_HEADER_BYTES <= end;) {
            RwChunkHeader header{U32At(bytes, offset), U32At(bytes, offset + 4), 0, 0, 0};
            const size_t body = offset + RW_CHUNK_HEADER_BYTES;
            if (body + header.length > end) return;
            found->push_back(ChunkAt{offset, header.type, header.length, enclosing});
            if (RwChunkHead_IsComplex(&header) || header.type == RW_CHUNK_EXTENSION) {
                std::vector<size_t> inner = enclosing;
                inner.push_back(offset);
                Walk(bytes, body, body + header.length, inner, found);
            }
            offset = body + header.length;
        }
    }

    static void* Count(void* block) {
        if (block) ++live;
        return block;
    }
    static void* allocate(size_t size, uint32_t) { return Count(std::malloc(size)); }
    static void release(void* block) {
        if (block) --live;
        std::free(block);
    }
    static void* reallocate(void* block, size_t size, uint32_t) {
        void* moved = std::realloc(block, size);
        if (moved && !block) ++live;
        return moved;
    }
    static void* allocateZeroed(size_t count, size_t size, uint32_t) { return Count(std::calloc(count, size)); }
};

}  // namespace test
