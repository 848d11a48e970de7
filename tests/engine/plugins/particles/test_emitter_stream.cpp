// Emitters in clump streams: the round trip through the writers with shared
// classes, the framework's emitter read, updated and drawn, and streams cut
// or damaged in the extension.

#include "emitter_fixture.h"

#include <algorithm>
#include <cstring>

#include "engine/core/chunk.h"
#include "engine/core/stream.h"
#include "engine/plugins/particle_system_state.h"
#include "engine/world/clump.h"
#include "engine/world/clump_stream.h"
#include "engine/world/geometry.h"
#include "engine/world/material.h"
#include "engine/world/material_list.h"
#include "tests/support/extension_emitter.h"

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
        auto* colour =
            static_cast<RpStdEmitterColour*>(RpEmitter_GetProp(emitter, rpEMITTERCOLOUR));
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

    // Writes the clump, whose stream size must count every byte, and reads
    // it back: the read clump's drawable, null when the read failed.
    RpDrawable* RoundTrip(RpClump* clump, Bytes* bytes) {
        *bytes = Write(clump);
        EXPECT_EQ(RpClump_GetStreamSize(clump) + 12, bytes->size());
        RpClump* read = Read(*bytes);
        return read ? DrawableOf(read) : nullptr;
    }

    std::vector<RpClump*> clumps;
};

TEST_F(EmitterStreamTest, RoundTripSharesClassesAndTheEmitterDraws) {
    ASSERT_TRUE(StartEmitters());
    RpClump* clump = Clump();
    RpEmitter* original = RpParticleSys_GetOfDrawable(DrawableOf(clump));
    Bytes bytes;
    RpDrawable* drawable = RoundTrip(clump, &bytes);
    ASSERT_NE(drawable, nullptr);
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
    EXPECT_EQ(
        static_cast<RpStdEmitterColour*>(RpEmitter_GetProp(emitter, rpEMITTERCOLOUR))->start[2],
        200.0f);
    EXPECT_EQ(drawable->render, RpParticleSys_RenderDrawable);

    // Two seconds at 60 frames per second, then one frame drawn.
    for (int step = 0; step < 120; ++step) ASSERT_EQ(Step(drawable, 1.0f / 60.0f), drawable);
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

// Offset of the first 4-byte-aligned float of the value.
size_t FindFloat(const Bytes& bytes, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    for (size_t at = 0; at + 4 <= bytes.size(); ++at)
        if (U32At(bytes, at) == bits) return at;
    ADD_FAILURE() << "no " << value;
    return 0;
}

TEST_F(EmitterStreamTest, ExtensionEmitterRoundTripsBesideAStandardOne) {
    ASSERT_TRUE(StartEmitters());
    RpClump* clump = Clump();
    RpDrawable* drawable = DrawableOf(clump);
    RpEmitter* ext = test::ExtensionEmitter();
    ASSERT_NE(ext, nullptr);
    RpParticleSys_AddEmitter(drawable, ext);

    Bytes bytes;
    RpDrawable* read = RoundTrip(clump, &bytes);
    ASSERT_NE(read, nullptr);
    RpEmitter* last = RpParticleSys_GetOfDrawable(read);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->emitterClass, ext->emitterClass);
    EXPECT_EQ(last->particleClass, ext->particleClass);
    EXPECT_EQ(last->next->emitterClass->id, 0x33);
    auto* readList =
        static_cast<RpEmitterExtPointList*>(RpEmitter_GetProp(last, rpEMITTEREXTPOINTLIST));
    EXPECT_EQ(readList->count, 2);
    EXPECT_EQ(readList->useNormals, 1);
    EXPECT_EQ(RpEmitterExt_Points(readList)[1].x, test::kExtensionPoint.x);
    EXPECT_EQ(RpEmitterExt_Normals(readList)[1].z, 1.0f);
    const auto* readKeys = static_cast<uint8_t*>(RpEmitter_GetProp(last, rpEMITTEREXTCOLOURKEYS));
    EXPECT_EQ(*reinterpret_cast<const int32_t*>(readKeys), 1);
    EXPECT_EQ(reinterpret_cast<const float*>(readKeys + 20)[2], test::kExtensionKeyRed);

    // Counts above the room the tables give are refused.
    const int64_t live = CountingMemory::live;
    const size_t keyCount = FindFloat(bytes, test::kExtensionKeyTime) - 4;
    // Point 1, then back over point 0 and the four words before the points.
    const size_t pointCount = FindFloat(bytes, test::kExtensionPoint.x) - 12 - 16;
    for (size_t at : {keyCount, pointCount}) {
        Bytes damaged = bytes;
        PutU32(&damaged, at, 2 + U32At(bytes, at));
        EXPECT_EQ(Read(damaged), nullptr) << at;
        EXPECT_EQ(CountingMemory::live, live) << at;
    }
}

// Textures named in a stream are "read" as surfaceless textures of that name.
RwTex* NamedTexture(const char* name, const char*) {
    RwTex* texture = RwTex_Create(nullptr);
    RwTex_SetName(texture, name);
    return texture;
}

TEST_F(EmitterStreamTest, TexturedEmitterRoundTripsAndOwnsItsTexture) {
    ASSERT_TRUE(StartEmitters());
    RwTex_SetReadCallback(NamedTexture);
    RpClump* clump = Clump();
    RpEmitter* original = RpParticleSys_GetOfDrawable(DrawableOf(clump));
    RwTex* emitterTexture = NamedTexture("spark", nullptr);
    RpEmitter_SetTexture(original, emitterTexture);
    RwTex_Release(emitterTexture);
    RpEmitter_GetStandard(original)->spin = 0.5f;  // written behind the texture chunk
    Bytes bytes;
    RpDrawable* drawable = RoundTrip(clump, &bytes);
    ASSERT_NE(drawable, nullptr);
    RpEmitter* emitter = RpParticleSys_GetOfDrawable(drawable);
    ASSERT_NE(RpEmitter_GetTexture(emitter), nullptr);
    EXPECT_STREQ(RpEmitter_GetTexture(emitter)->name, "spark");
    EXPECT_NE(emitter->flags & rpEMITTEROWNSTEXTURE, 0u);
    EXPECT_EQ(RpEmitter_GetStandard(emitter)->spin, 0.5f);
    EXPECT_EQ(RpEmitter_GetStandard(emitter)->colour.green, 20);
    // The batch draws with it.
    ASSERT_EQ(Step(drawable, 1.0f / 60.0f), drawable);
    RpGeomData* geometry = RpEmitter_GetBatchDrawable(emitter)->geometry;
    EXPECT_EQ(RpSurfaceMatList_Get(&geometry->matList, 0)->texture, RpEmitter_GetTexture(emitter));

    // The colour comes from its int32 form, not from the bytes held before it.
    const uint8_t held[4] = {10, 20, 30, 40};
    const auto at = std::search(bytes.begin(), bytes.end(), held, held + 4);
    ASSERT_NE(at, bytes.end());
    ASSERT_EQ(U32At(bytes, size_t(at - bytes.begin()) + 4), 0x0A141E28u);
    Bytes damaged = bytes;
    std::fill_n(damaged.begin() + (at - bytes.begin()), 4, uint8_t(0xEE));
    RpClump* recoloured = Read(damaged);
    ASSERT_NE(recoloured, nullptr);
    const RwColour32 colour =
        RpEmitter_GetStandard(RpParticleSys_GetOfDrawable(DrawableOf(recoloured)))->colour;
    EXPECT_EQ(colour.red, 10);
    EXPECT_EQ(colour.alpha, 40);
    // Destroying the clumps drops the emitters' references: nothing is left.
}

// Bytes older emitter data stored short (emitter tables) or long (particle
// tables) for the key lists, against today's sizes. Property 1 was stored
// as today and is read 4 bytes wider.
int32_t OldSizeChange(bool emitterTable, int32_t id) {
    switch (id) {
        case rpEMITTEREXTCOLOURKEYS:
        case rpEMITTEREXTSIZEKEYS:
            return emitterTable ? -12 : 12;
        case rpEMITTEREXTUVKEYS:
            return emitterTable ? -20 : 20;
        case rpEMITTEREXTFLIPBOOK:
            return emitterTable ? -20 : 12;
        default:
            return 0;
    }
}

// The clump with its emitters' data as version 2 stored it: the version
// bits, the tables' sizes of then, and no spin. The extension keeps its
// length: the bytes freed at its end are left for the reader to skip.
Bytes AsVersion2(Bytes bytes, size_t body, const std::vector<RpEmitter*>& emitters) {
    const size_t end = body + U32At(bytes, body - 8);
    std::vector<size_t> spins;
    size_t at = body + 4;
    for (RpEmitter* emitter : emitters) {
        at += 20;
        for (int table = 0; table < 2; ++table) {  // particle table, then the emitter's
            const uint32_t count = U32At(bytes, at + 16);
            for (uint32_t i = 0; i < count && (table == 1 || count > 1); ++i) {
                const auto id = int32_t(U32At(bytes, at + 20 + 4 * i));
                const size_t size = at + 20 + 4 * (count + i);
                PutU32(&bytes, size, U32At(bytes, size) + uint32_t(OldSizeChange(table == 1, id)));
            }
            at += 12 + 8 + 8 * count;
        }
        at += 2 * (12 + 8);         // the class chunks
        spins.push_back(at + 152);  // property 1 without a texture: spin comes last
        int32_t data = 0;
        const RpEmitterClass* c = emitter->emitterClass;
        for (int32_t set = 0; set < c->setCount; ++set)
            if (c->sets[set].streamSize) c->sets[set].streamSize(emitter->owner, emitter, &data);
        at += size_t(data);
    }
    Bytes old(bytes.begin(), bytes.begin() + ptrdiff_t(body));
    for (size_t i = body; i < end; i += 4)
        if (std::find(spins.begin(), spins.end(), i) == spins.end())
            old.insert(old.end(), bytes.begin() + ptrdiff_t(i), bytes.begin() + ptrdiff_t(i + 4));
    old.insert(old.end(), 4 * spins.size(), 0);
    old.insert(old.end(), bytes.begin() + ptrdiff_t(end), bytes.end());
    old[body + 3] = 2;
    return old;
}

TEST_F(EmitterStreamTest, Version2BodyReadsWithTheFixUpsAndNoSpin) {
    ASSERT_TRUE(StartEmitters());
    RpClump* clump = Clump();
    RpDrawable* drawable = DrawableOf(clump);
    RpEmitter* standard = RpParticleSys_GetOfDrawable(drawable);
    RpEmitter* ext = test::ExtensionEmitter();
    ASSERT_NE(ext, nullptr);
    RpParticleSys_AddEmitter(drawable, ext);
    RpEmitter_GetStandard(standard)->spin = 0.8125f;
    RpEmitter_GetStandard(ext)->spin = 0.6875f;
    const Bytes bytes = Write(clump);
    const Bytes old = AsVersion2(bytes, ExtensionBody(bytes), {standard, ext});
    ASSERT_EQ(old.size(), bytes.size());

    RpClump* read = Read(old);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(RpParticleSys_State().streamVersion, 0u);
    RpEmitter* last = RpParticleSys_GetOfDrawable(DrawableOf(read));
    ASSERT_NE(last, nullptr);
    for (RpEmitter* emitter : {last->next, last}) {
        EXPECT_EQ(RpEmitter_GetStandard(emitter)->spin, 0.0f);
        EXPECT_EQ(RpEmitter_GetPropSize(emitter, rpEMITTERSTANDARD), 176);
    }
    EXPECT_EQ(RpEmitter_GetStandard(last->next)->emitCount, 3);
    // The key list and its particles' state have today's sizes again: the
    // particle table equals the loaded one and is shared.
    EXPECT_EQ(RpEmitter_GetPropSize(last, rpEMITTEREXTCOLOURKEYS), 20 + 40);
    EXPECT_EQ(last->particleClass, ext->particleClass);
    const auto* keys = static_cast<uint8_t*>(RpEmitter_GetProp(last, rpEMITTEREXTCOLOURKEYS));
    EXPECT_EQ(*reinterpret_cast<const int32_t*>(keys), 1);
    EXPECT_EQ(reinterpret_cast<const float*>(keys + 20)[2], test::kExtensionKeyRed);
    auto* list =
        static_cast<RpEmitterExtPointList*>(RpEmitter_GetProp(last, rpEMITTEREXTPOINTLIST));
    EXPECT_EQ(RpEmitterExt_Points(list)[1].x, test::kExtensionPoint.x);
    // The tables of the loaded emitters were left as they were.
    EXPECT_EQ(RpEmitter_GetPropSize(ext, rpEMITTERSTANDARD), 172);
    EXPECT_EQ(RpEmitter_GetPropSize(standard, rpEMITTERSTANDARD), 172);
    for (int step = 0; step < 30; ++step)
        ASSERT_EQ(Step(DrawableOf(read), 1.0f / 60.0f), DrawableOf(read));
    EXPECT_GT(last->next->particleCount, 0);
}

}  // namespace
}  // namespace particle_test
