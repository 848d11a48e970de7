/*
 * Gives framework tests a running engine with the plug-ins registered, and tools to take a
 * serialised stream apart and alter it. Chunks walks the bytes into a flat list of headers, each
 * knowing the headers around it; ChunksOf filters that list, and BodyBytes and ReplaceBody work on
 * an entry of it. An entry holds offsets into the bytes it was found in, so after ReplaceBody the
 * new stream has to be walked again.
 */
#pragma once
// Framework tests: the world stream tests' engine, reopened with the
// plug-ins the scene helpers use and every framework record registered.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/chunk.h"
#include "engine/core/kernel.h"
#include "engine/d3d9/geom_flags.h"
#include "engine/plugins/bone_skin.h"
#include "engine/plugins/bone_tree.h"
#include "engine/plugins/curve.h"
#include "engine/plugins/key_anim.h"
#include "engine/plugins/mat_effect.h"
#include "engine/plugins/particle_batch.h"
#include "engine/plugins/particle_system.h"
#include "engine/plugins/user_tag.h"
#include "engine/plugins/uv_anim.h"
#include "framework/scene/fw_records.h"
#include "tests/engine/world/stream_test.h"

namespace test {

inline constexpr std::initializer_list<uint32_t> kAllRecords = {
    FW_ID_WORLD,    FW_ID_CLUMP,    FW_ID_ATOMIC,
    FW_ID_GEOMETRY, FW_ID_MATERIAL, FW_ID_CAMERA,
    FW_ID_XFORM,    FW_ID_RASTER,   0};

class FwTest : public StreamTest {
protected:
    // Registrations close when the engine opens: reopen it with ours.
    void SetUp() override {
        StreamTest::SetUp();
        ASSERT_TRUE(RwKernel_Stop());
        ASSERT_TRUE(RwKernel_Close());
        ASSERT_TRUE(RwDxGeomFlags_Attach());
        ASSERT_TRUE(RpUserTag_Attach());
        ASSERT_TRUE(RpCurve_Attach());
        ASSERT_TRUE(RtKeyAnim_PluginAttach());
        ASSERT_TRUE(RpMatEffect_PluginAttach());
        ASSERT_TRUE(RpMatUVAnim_Attach());
        ASSERT_TRUE(RpBoneTree_PluginAttach());
        ASSERT_TRUE(RpBoneSkin_PluginAttach());
        ASSERT_TRUE(RpParticleBatch_Attach());
        ASSERT_TRUE(RpParticleSys_Attach());
        // A fatal assertion inside an override only leaves that override; SetUp itself carries on
        // with the registrations below.
        AttachExtra();
        ASSERT_EQ(RegisterFrameworkPlugins(kAllRecords), 1);
        // Static, so that the address given to the engine stays valid after SetUp returns.
        static int window;
        ASSERT_TRUE(RwKernel_Open(&window));
        ASSERT_TRUE(RwKernel_Start());
    }

    // Registrations a test adds before the framework's.
    virtual void AttachExtra() {}

    // A chunk header met walking the chunk tree, with the headers around it.
    struct ChunkAt {
        // Counted from the start of the whole stream to the header, not from the enclosing body.
        size_t offset;
        uint32_t type;
        uint32_t length;
        // Header offsets of the chunks around this one, outermost first; empty at the top level.
        std::vector<size_t> enclosing;
    };

    // Complex chunks and extension chunks are entered, others stepped over.
    static std::vector<ChunkAt> Chunks(const Bytes& bytes) {
        std::vector<ChunkAt> found;
        Walk(bytes, 0, bytes.size(), {}, &found);
        return found;
    }

    // Matches come from any depth in stream order, a parent before its children.
    static std::vector<ChunkAt> ChunksOf(const Bytes& bytes, uint32_t type) {
        std::vector<ChunkAt> matching;
        for (const ChunkAt& chunk : Chunks(bytes)) {
            if (chunk.type == type) matching.push_back(chunk);
        }
        return matching;
    }

    static Bytes BodyBytes(const Bytes& bytes, const ChunkAt& chunk) {
        const auto body =
            bytes.begin() + static_cast<ptrdiff_t>(chunk.offset + RW_CHUNK_HEADER_BYTES);
        return Bytes(body, body + chunk.length);
    }

    // The stream with the chunk's body replaced and every length around it
    // changed to match.
    static Bytes ReplaceBody(const Bytes& bytes, const ChunkAt& chunk, const Bytes& body) {
        Bytes out(bytes.begin(),
                  bytes.begin() + static_cast<ptrdiff_t>(chunk.offset + RW_CHUNK_HEADER_BYTES));
        out.insert(out.end(), body.begin(), body.end());
        out.insert(out.end(),
                   bytes.begin() +
                       static_cast<ptrdiff_t>(chunk.offset + RW_CHUNK_HEADER_BYTES + chunk.length),
                   bytes.end());
        // Unsigned on purpose of wrapping: a body going from 12 to 8 bytes gives 0xFFFFFFFC, and
        // adding that to an outer length of 40 gives 36.
        const uint32_t change = static_cast<uint32_t>(body.size()) - chunk.length;
        PutU32(&out, chunk.offset + 4, static_cast<uint32_t>(body.size()));
        // Enclosing headers all lie before the replaced body, so their offsets hold in the new
        // stream too.
        for (const size_t outer : chunk.enclosing)
            PutU32(&out, outer + 4, U32At(out, outer + 4) + change);
        return out;
    }

private:
    static void Walk(const Bytes& bytes, size_t begin, size_t end, std::vector<size_t> enclosing,
                     std::vector<ChunkAt>* found) {
        for (size_t offset = begin; offset + RW_CHUNK_HEADER_BYTES <= end;) {
            RwChunkHeader header{U32At(bytes, offset), U32At(bytes, offset + 4), 0, 0, 0};
            const size_t body = offset + RW_CHUNK_HEADER_BYTES;
            // A length running past the enclosing range ends this level: the chunk and what
            // follows it there are left out, while the caller goes on after its own chunk.
            if (body + header.length > end) return;
            found->push_back(ChunkAt{offset, header.type, header.length, enclosing});
            if (RwChunkHead_IsComplex(&header) || header.type == RW_CHUNK_EXTENSION) {
                // A copy, so that the siblings that follow do not inherit this chunk as an
                // enclosing one.
                std::vector<size_t> inner = enclosing;
                inner.push_back(offset);
                Walk(bytes, body, body + header.length, inner, found);
            }
            offset = body + header.length;
        }
    }
};

}  // namespace test
