// Property tables and emitter and particle classes: sharing, offsets, their
// chunks and the tables a stream may not bring in.

#include "tests/engine/plugins/particle_sys_test.h"

#include "engine/core/chunk.h"
#include "engine/plugins/particle_system_state.h"

namespace particle_sys_test {
namespace {

// Both tests that read this counter set it to zero before installing the hook, because it keeps
// its value from one test to the next.
int gDestroyed = 0;
RpPropTable* CountDestroyed(RpPropTable* table) {
    ++gDestroyed;
    return table;
}

// A table chunk: id, count, ids, raw sizes.
Bytes TableChunk(int32_t id, std::vector<int32_t> ids, std::vector<int32_t> sizes) {
    // The chunk body is 8 bytes for id and count plus 8 per property, 4 for its id and 4 for its
    // size, so three properties give 32 bytes. With empty vectors the body is just those first 8
    // bytes, which the refusal test uses.
    const auto count = uint32_t(ids.size());
    return ParticleSysTest::Write([&](RwByteStream* s) {
        const int32_t head[2] = {id, int32_t(count)};
        return RwChunkHead_Write(s, RP_CHUNK_PARTICLE_SYS, 8 + 8 * count) &&
               RwByteStream_WriteI32(s, head, 2) && RwByteStream_WriteI32(s, ids.data(), count) &&
               RwByteStream_WriteI32(s, sizes.data(), count);
    });
}

TEST_F(ParticleSysTest, StandardEmitterClassLaysOutItsProperties) {
    RpEmitterClass* a = RpEmitterClass_GetStandard(0x21);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->id, 0x21);
    EXPECT_EQ(a->recordSize, 264);
    EXPECT_EQ(a->setCount, 1);
    int32_t count = 0;
    const int32_t* ids = nullptr;
    const int32_t* offsets = nullptr;
    // The last argument is null because the sizes are not wanted here; they follow from the
    // differences between offsets.
    RpPropTable_GetArrays(a->table, &count, &ids, &offsets, nullptr);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(std::vector<int32_t>(ids, ids + 3), (std::vector<int32_t>{0, 1, 6}));
    // There is one more offset than there are properties. Each is the sum of the sizes before it:
    // 40, then 40 + 172 = 212, then 212 + 52 = 264, so the last equals recordSize.
    EXPECT_EQ(std::vector<int32_t>(offsets, offsets + 4), (std::vector<int32_t>{0, 40, 212, 264}));
    EXPECT_EQ(RpEmitterClass_GetPropOffset(a->table, rpEMITTERBATCHLINK), 212);
    EXPECT_EQ(RpEmitterClass_GetPropOffset(a->table, rpEMITTERCOLOUR), -1);
    // Starts at 1 so that the 0 checked below can only have come from the call.
    int found = 1;
    EXPECT_EQ(RpPropTable_IndexOf(a->table, rpEMITTERCOLOUR, &found), -1);
    EXPECT_EQ(found, 0);

    // A second request for the same id returns the same object and adds a reference, so two
    // releases are needed below.
    RpEmitterClass* b = RpEmitterClass_GetStandard(0x21);
    EXPECT_EQ(b, a);
    EXPECT_EQ(a->refCount, 2);

    RpParticleClass* p = RpParticleClass_GetStandard(0x55);
    ASSERT_NE(p, nullptr);
    RpPropTable_GetArrays(p->table, &count, &ids, &offsets, nullptr);
    ASSERT_EQ(count, 4);
    // The ids are not ascending: a table keeps the order it was built in, so offsets have to be
    // looked up by id rather than assumed from the id's value.
    EXPECT_EQ(std::vector<int32_t>(ids, ids + 4), (std::vector<int32_t>{0, 6, 2, 4}));
    EXPECT_EQ(p->recordSize, 16 + 12 + 32 + 8);

    const int64_t before = live;
    gDestroyed = 0;
    RpParticleSys_SetTableDestroyHook(CountDestroyed);
    // The first release only takes the count from 2 to 1, so the class can still be found by id.
    // The second frees the class together with its table, which runs the hook once.
    EXPECT_EQ(RpEmitterClass_Release(a), 1);
    EXPECT_EQ(RpEmitterClass_FindById(0x21), a);
    EXPECT_EQ(RpEmitterClass_Release(b), 1);
    EXPECT_EQ(RpEmitterClass_FindById(0x21), nullptr);
    EXPECT_EQ(gDestroyed, 1);
    EXPECT_LT(live, before);
    // Closing the engine frees the particle class left behind.
}

TEST_F(ParticleSysTest, ClosingFreesWhatIsLeftAndRunsTheTableDestroyedHook) {
    gDestroyed = 0;
    RpParticleSys_SetTableDestroyHook(CountDestroyed);
    ASSERT_NE(RpEmitterClass_GetStandard(0x21), nullptr);
    ASSERT_NE(RpParticleClass_GetStandard(0x55), nullptr);
    const int32_t ids[] = {0, 9};
    const int32_t sizes[] = {16, 4};
    // This reference is never released, so the table is still there when the engine stops. It
    // makes the third destroyed table, beside those of the two classes.
    ASSERT_NE(RpPropTable_Obtain(2, ids, sizes), nullptr);
    test::StopEngine();
    EXPECT_EQ(gDestroyed, 3);
    EXPECT_EQ(live, 0);
}

TEST_F(ParticleSysTest, TablesAreSharedWhenEqual) {
    const int32_t ids[] = {0, 7, 9};
    const int32_t sizes[] = {16, 5, 8};
    RpPropTable* a = RpPropTable_Obtain(3, ids, sizes);
    ASSERT_NE(a, nullptr);
    // Sizes are rounded up to a multiple of 4 or more: 5 becomes 8, which gives offsets 0, 16, 24
    // and 32.
    EXPECT_EQ(a->sizes[1], 8);
    EXPECT_EQ(a->offsets[3], 32);
    const int32_t reordered[] = {9, 0, 7};
    const int32_t reorderedSizes[] = {8, 16, 8};
    // Equality is judged on the rounded sizes and ignores the order of the properties, so 8
    // matches the earlier 5 and the first table comes back with one more reference.
    EXPECT_EQ(RpPropTable_Obtain(3, reordered, reorderedSizes), a);
    EXPECT_EQ(a->refCount, 2);
    const int32_t bigger[] = {16, 12, 8};
    // The ids are the same but 12 differs from the stored 8, so a separate table is made.
    RpPropTable* c = RpPropTable_Obtain(3, ids, bigger);
    EXPECT_NE(c, a);
    EXPECT_EQ(RpPropTable_FindById(a->id) != nullptr, true);
    RpPropTable_Release(c);
    // Table a was obtained twice and needs two releases before the list can be empty.
    RpPropTable_Release(a);
    RpPropTable_Release(a);
    EXPECT_EQ(RpParticleSys_State().tables, nullptr);
}

TEST_F(ParticleSysTest, TableReadSharesEqualTablesAndKeepsTheStoredId) {
    RpEmitterClass* standard = RpEmitterClass_GetStandard(0x21);
    const Bytes chunk = TableChunk(0x1234, {0, 1, 6}, {40, 172, 52});
    RpParticleSys_State().streamVersion = 3;
    RpPropTable* read = Read(chunk, RpPropTable_StreamRead);
    // The chunk repeats the sizes of the standard class, so no second table is kept. The shared
    // table takes over the id from the stream, and its two references belong to the class and to
    // this read.
    EXPECT_EQ(read, standard->table);
    EXPECT_EQ(read->id, 0x1234);
    EXPECT_EQ(read->refCount, 2);
    RpPropTable_Release(read);

    // Older emitter data stored the standard property 4 bytes short.
    RpParticleSys_State().streamVersion = 2;
    // The same bytes now give 172 + 4 = 176, which moves the next property to 40 + 176 = 216. The
    // result no longer equals the standard table, so that one is not touched.
    RpPropTable* old = Read(chunk, RpPropTable_StreamRead);
    ASSERT_NE(old, nullptr);
    EXPECT_NE(old, standard->table);
    EXPECT_EQ(old->sizes[1], 176);
    EXPECT_EQ(old->offsets[2], 216);
    EXPECT_EQ(standard->table->sizes[1], 172);
    // Particle tables are left as stored.
    RpPropTable* particles = Read(TableChunk(5, {0, 1}, {16, 12}), RpPropTable_StreamRead);
    // Version 2 is still set, yet 12 stays 12: this table starts with a 16-byte header instead of
    // the emitter's 40.
    ASSERT_NE(particles, nullptr);
    EXPECT_EQ(particles->sizes[1], 12);
    RpParticleSys_State().streamVersion = 0;

    // A class chunk names a loaded class or a loaded table.
    const Bytes written =
        Write([&](RwByteStream* s) { return RpEmitterClass_StreamWrite(standard, s) != nullptr; });
    EXPECT_EQ(written.size(), 12u + RpEmitterClass_StreamSize());
    // The class id in the chunk is already loaded, so the read returns that class with an added
    // reference, which is given back two lines on.
    EXPECT_EQ(Read(written, RpEmitterClass_StreamRead), standard);
    EXPECT_EQ(standard->refCount, 2);
    RpEmitterClass_Release(standard);
    Bytes unknown = written;
    // Offset 12 is the first word after the chunk header and holds the class id; offset 16 holds
    // the table id. With neither of them loaded the read has nothing to build on and returns null.
    PutU32(&unknown, 12, 0x77);
    PutU32(&unknown, 16, 0x4321);
    EXPECT_EQ(Read(unknown, RpEmitterClass_StreamRead), nullptr);
    // Once the table id is a loaded one, the unknown class id 0x77 leads to a new class built on
    // that table.
    PutU32(&unknown, 16, uint32_t(particles->id));
    RpParticleClass* made = Read(unknown, RpParticleClass_StreamRead);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->id, 0x77);
    EXPECT_EQ(made->table, particles);
    EXPECT_EQ(made->setCount, 1);  // given by the hook
    RpParticleClass_Release(made);
    RpPropTable_Release(particles);
    RpPropTable_Release(old);
    RpEmitterClass_Release(standard);
}

TEST_F(ParticleSysTest, TableReadRefusesTablesTheCallbacksWouldOverrun) {
    struct Case {
        const char* what;
        std::vector<int32_t> ids;
        std::vector<int32_t> sizes;
    };
    // Each row breaks one rule. 164 is below 172 even with 4 bytes added, 48 is below the batch
    // link's 52, and 16 + 2 * 0x7FFFFFF0 is 0xFFFFFFF0, which is negative as an int32_t.
    const Case cases[] = {
        {"no properties", {}, {}},
        {"header not first", {1, 0}, {172, 40}},
        {"header of no kind", {0, 1}, {24, 172}},
        {"standard property short after the fix-up", {0, 1}, {40, 164}},
        {"batch link short", {0, 6}, {40, 48}},
        {"particle colour short", {0, 2}, {16, 28}},
        {"negative size", {0, 9}, {16, -4}},
        {"record past 32 bits", {0, 9, 10}, {16, 0x7FFFFFF0, 0x7FFFFFF0}},
    };
    const int64_t before = live;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Read(TableChunk(1, c.ids, c.sizes), RpPropTable_StreamRead), nullptr);
        // A refused table must give back whatever was allocated while reading it.
        EXPECT_EQ(live, before);
        TakeFault();
    }
    // A count beyond the chunk, and every cut of a good chunk.
    Bytes lying = TableChunk(1, {0, 9}, {16, 4});
    // Offset 16 is the count, after the 12-byte header and the 4-byte id. The body holds only 24
    // bytes, so the claimed count cannot fit.
    PutU32(&lying, 16, 0x00FFFFFF);
    EXPECT_EQ(Read(lying, RpPropTable_StreamRead), nullptr);
    const Bytes good = TableChunk(1, {0, 9}, {16, 4});
    // The chunk is 36 bytes long, so the cuts run from 0 to 35 and the complete chunk is left out.
    for (size_t size = 0; size < good.size(); ++size) {
        EXPECT_EQ(Read(good, RpPropTable_StreamRead, size), nullptr) << "cut at " << size;
        EXPECT_EQ(live, before) << "cut at " << size;
        TakeFault();
    }
}

}  // namespace
}  // namespace particle_sys_test
