// Emitters in clump streams: the round trip through the writers with shared
// classes, the framework's emitter read, updated and drawn, and streams cut
// or damaged in the extension.

#include "emitter_fixture.h"

#include "engine/core/chunk.h"
#include "engine/core/stream.h"
#include "engine/plugins/particle_system_state.h"
#include "engine/world/clump.h"
#include "engine/world/clump_stream.h"

namespace particle_test {
namespace {

using Bytes = std::vector<uint8_t>;

uint32_t U32At(const Bytes& bytes, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | bytes[at + size_t(i)];
    return v;
}

void PutU32(Bytes* bytes, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) (*bytes)[at + size_t(i)] = uint8_t(v >> (8 * i));
}

RpDrawable* First(RpDrawable* drawable, void* data) {
    *static_cast<RpDrawable**>(data) = drawable;
    return nullptr;
}

class EmitterStreamTest : public EmitterTest {
protected:
    void TearDown() override {
        for (RpClump* clump : clumps) RpClump_Destroy(clump);
        clumps.clear();
        EmitterTest::TearDown();
    }

    // A clump holding one framework emitter set up to emit and colour.
    RpClump* Clump() {
        RpClump* clump = RpClump_Create();
        clump->xform = RwXform_Create();
        RpDrawable* drawable = Emitter();
        emitters.pop_back();
        RwXform_AddChild(clump->xform, drawable->object.xform);
        RpClump_AddDrawable(clump, drawable);
        RpEmitter* emitter = RpParticleSys_GetOfDrawable(drawable);
        RpStdEmitterProps* s = Setup(emitter, 300, 3, 0.02f, 0.5f);
        s->colour = RwColour32{10, 20, 30, 40};
        s->emitExtent = RwVec3{1.0f, 0.0f, 1.0f};
        auto* colour = static_cast<RpStdEmitterColour*>(RpEmitter_GetProp(emitter, rpEMITTERCOLOUR));
        for (int i = 0; i < 4; ++i) colour->start[i] = 200.0f;
        clumps.push_back(clump);
        return clump;
    }

    static Bytes Write(RpClump* clump) {
        RwByteStream* stream = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_WRITE, nullptr);
        EXPECT_NE(RpClump_StreamWrite(clump, stream), nullptr);
        RwStreamMemory memory{};
        RwByteStream_Close(stream, &memory);
        Bytes bytes(memory.buffer, memory.buffer + memory.size);
        RwKernel_Free(memory.buffer);
        return bytes;
    }

    RpClump* Read(const Bytes& bytes, size_t size = SIZE_MAX) {
        RwStreamMemory memory{const_cast<uint8_t*>(bytes.data()),
                              uint32_t(std::min(size, bytes.size()))};
        RwByteStream* stream = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_READ, &memory);
        RpClump* clump = RwByteStream_FindChunk(stream, RW_CHUNK_CLUMP, nullptr, nullptr)
                             ? RpClump_StreamRead(stream)
                             : nullptr;
        RwByteStream_Close(stream, nullptr);
        if (clump) clumps.push_back(clump);
        return clump;
    }

    static RpDrawable* DrawableOf(RpClump* clump) {
        RpDrawable* drawable = nullptr;
        RpClump_ForAllDrawables(clump, First, &drawable);
        return drawable;
    }

    // The body of the particle system's drawable extension.
    static size_t ExtensionBody(const Bytes& bytes) {
        for (size_t at = 0; at + 12 <= bytes.size(); at += 4)
            if (U32At(bytes, at) == RP_PARTICLE_SYS_OWNER) return at + 12;
        ADD_FAILURE() << "no particle-system extension";
        return 0;
    }

    std::vector<RpClump*> clumps;
};

TEST_F(EmitterStreamTest, RoundTripSharesClassesAndTheEmitterDraws) {
    ASSERT_TRUE(StartEmitters());
    RpClump* clump = Clump();
    RpEmitter* original = RpParticleSys_GetOfDrawable(DrawableOf(clump));
    const Bytes bytes = Write(clump);
    EXPECT_EQ(RpClump_GetStreamSize(clump) + 12, bytes.size());

    RpClump* read = Read(bytes);
    ASSERT_NE(read, nullptr);
    RpDrawable* drawable = DrawableOf(read);
    RpEmitter* emitter = RpParticleSys_GetOfDrawable(drawable);
    ASSERT_NE(emitter, nullptr);
    EXPECT_EQ(emitter->emitterClass, original->emitterClass);
    EXPECT_EQ(emitter->particleClass, original->particleClass);
    EXPECT_EQ(emitter->emitterClass->table, original->emitterClass->table);
    EXPECT_EQ(emitter->flags, original->flags | rpEMITTEROWNSTEXTURE);
    EXPECT_EQ(emitter->batchSize, 256);
    EXPECT_EQ(RpParticleSys_State().streamVersion, 0u);
    const RpStdEmitterProps* s = RpEmitter_GetStandard(emitter);
    EXPECT_EQ(s->maxParticles, 300);
    EXPECT_EQ(s->emitCount, 3);
    EXPECT_EQ(s->colour.blue, 30);
    EXPECT_EQ(s->colour.alpha, 40);
    EXPECT_EQ(static_cast<RpStdEmitterColour*>(RpEmitter_GetProp(emitter, rpEMITTERCOLOUR))->start[2],
              200.0f);
    EXPECT_EQ(drawable->render, RpParticleSys_RenderDrawable);

    // Two seconds at 60 frames per second, then one frame drawn.
    for (int frame = 0; frame < 120; ++frame) ASSERT_EQ(Step(drawable, 1.0f / 60.0f), drawable);
    EXPECT_GT(emitter->particleCount, 0);
    EXPECT_EQ(BatchOf(emitter)->activeCount, emitter->particleCount);
    Frame(drawable);
    EXPECT_EQ(Recording().log.Count("DrawIndexedPrimitive"), 1u);
}

TEST_F(EmitterStreamTest, CutOrDamagedExtensionFailsTheReadAndLeaksNothing) {
    ASSERT_TRUE(StartEmitters());
    const Bytes bytes = Write(Clump());
    RpClump_Destroy(Read(bytes));  // pools warmed up
    clumps.pop_back();
    const size_t body = ExtensionBody(bytes);
    const int64_t live = CountingMemory::live;
    for (size_t size = body; size < bytes.size(); ++size) {
        EXPECT_EQ(Read(bytes, size), nullptr) << "cut at " << size;
        EXPECT_EQ(CountingMemory::live, live) << "cut at " << size;
    }
    struct Damage {
        const char* what;
        size_t at;
        uint32_t value;
    };
    const size_t table = body + 24 + 12;
    const Damage damages[] = {
        {"emitter count", body, 0x03FFFFFF},
        {"batch size negative", body + 16, 0xFFFFFFFF},
        {"batch size past 32 bits", body + 16, 0x7FFFFFF0},
        {"table count", table + 4, 0x10000000},
        {"particle header size", table + 8 + 4 * U32At(bytes, table + 4), 12},
    };
    for (const Damage& d : damages) {
        Bytes damaged = bytes;
        PutU32(&damaged, d.at, d.value);
        EXPECT_EQ(Read(damaged), nullptr) << d.what;
        EXPECT_EQ(CountingMemory::live, live) << d.what;
    }
}

}  // namespace
}  // namespace particle_test
