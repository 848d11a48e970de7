// The emitter extension: merged callback sets, and emission from point
// lists, discs and spheres with their exact generator steps.

#include "emitter_fixture.h"

#include <algorithm>
#include <string>

#include "engine/plugins/particle_system_state.h"

namespace particle_test {
namespace {

// Checks the extension through the two hooks that turn a class's id into callback sets. The
// fixture builds a property table from parallel lists of ids and byte sizes, puts it on a class,
// sets the id, runs the hook and then allocates the emitter, in that order. Updates are given a
// plain drawable, and results are read straight from the particle records or from the generator's
// stored seed. Later tests cover the resizing of tables from older streams, key ramps, flip-books
// and one emitter feeding another.
constexpr uint32_t kPointList = 1u << 16, kDisc = 2u << 16, kSphere = 3u << 16;

class EmitterExtTest : public EmitterTest {
protected:
    // The emitters and the drawable go before the base class tears down what they were made with.
    // The list is cleared and the pointer reset so that nothing here still refers to a destroyed
    // object.
    void TearDown() override {
        for (RpEmitter* emitter : loose) RpEmitter_Destroy(emitter);
        loose.clear();
        if (holder) RpDrawable_Destroy(holder);
        holder = nullptr;
        EmitterTest::TearDown();
    }

    // An emitter of a class read-style: the standard parameters and one shape
    // property, its callbacks given by the extension's hook from the id;
    // particles with position and velocity. Only emission runs.
    RpEmitter* Shaped(uint32_t id, int32_t shapeId, int32_t shapeSize) {
        RpParticleClass* particleClass = RpParticleClass_GetStandard(0x42);
        RpEmitter* emitter =
            Make(id, {0, rpEMITTERSTANDARD, shapeId}, {40, 172, shapeSize}, particleClass);
        RpParticleClass_Release(particleClass);
        // With no flag for particle updates, a particle stays where it was emitted, so Position
        // can check it after many further emissions.
        emitter->flags = rpEMITTERACTIVE | rpEMITTEREMIT;
        // A gap of 0 and a count of 1 make each update emit exactly one particle until the limit
        // of 16, so a test can count emissions by counting updates.
        RpStdEmitterProps* s = Setup(emitter, 16, 1, 0.0f, 100.0f);
        s->speedVar = 0.5f;
        s->directionVar = RwVec3{0.1f, 0.1f, 0.1f};
        loose.push_back(emitter);
        return emitter;
    }

    // An emitter of a class on the table, its callbacks given by the
    // extension's hook from the id.
    RpEmitter* Make(uint32_t id, std::vector<int32_t> ids, std::vector<int32_t> sizes,
                    RpParticleClass* particleClass) {
        // The two vectors are read in parallel, with sizes[i] belonging to ids[i], so they must
        // have the same length. Obtaining the table gives a reference that is dropped as soon as
        // the class holds the table.
        RpPropTable* table = RpPropTable_Obtain(int32_t(ids.size()), ids.data(), sizes.data());
        RpEmitterClass* emitterClass = RpEmitterClass_Create();
        RpEmitterClass_SetPropTable(emitterClass, table);
        RpPropTable_Release(table);
        // The id has to be set before the hook, which chooses the callback sets from it, and the
        // hook has to run before the allocation, since the create callbacks prepare the new
        // emitter's properties, such as the number of points in a list.
        emitterClass->id = int32_t(id);
        EXPECT_EQ(RpEmitterExt_EmitterClassHook(emitterClass), emitterClass);
        RpEmitter* emitter = RpEmitter_Alloc(emitterClass, 0);
        RpEmitterClass_Release(emitterClass);
        // Blocks of 16 match the limit of 16 that the shape tests set, so their particles share
        // one block and can be reached by a plain index.
        RpEmitter_SetParticleClass(emitter, particleClass, 16);
        return emitter;
    }

    // A particle class on the table, its callbacks given by the extension's hook.
    static RpParticleClass* Particles(uint32_t id, std::vector<int32_t> ids,
                                      std::vector<int32_t> sizes) {
        // Follows the same steps as Make, but the caller owns the returned reference and releases
        // it once an emitter has taken the class.
        RpPropTable* table = RpPropTable_Obtain(int32_t(ids.size()), ids.data(), sizes.data());
        RpParticleClass* particleClass = RpParticleClass_Create();
        RpParticleClass_SetPropTable(particleClass, table);
        RpPropTable_Release(table);
        particleClass->id = int32_t(id);
        RpEmitterExt_ParticleClassHook(particleClass);
        return particleClass;
    }

    void EmitOnce(RpEmitter* emitter) {
        // The drawable is made on first use and shared by the emitters of a test. They are passed
        // to the update without being added to it, so they stay in the loose list.
        if (!holder) holder = RpDrawable_Create();
        // No time passes, yet an emission is due on every call because the gap between emissions
        // is 0.
        float dt = 0.0f;
        ASSERT_EQ(RpEmitter_Update(holder, emitter, &dt), emitter);
    }

    // Finds particle i by stepping i whole records from the start of the data and adding the
    // position's offset within a record. It looks at the first live block alone, so i must be
    // below the number of particles in that block. The bytes are copied out, which assumes nothing
    // about alignment.
    static RwVec3 Position(RpEmitter* emitter, int32_t i) {
        const RpEmitterBatch* batch = emitter->liveBatches;
        const int32_t offset =
            RpEmitterClass_GetPropOffset(batch->particleClass->table, rpPARTICLEPOSITION);
        RwVec3 p;
        std::memcpy(&p,
                    reinterpret_cast<const uint8_t*>(batch) + batch->dataOffset +
                        i * batch->particleClass->recordSize + offset,
                    sizeof p);
        return p;
    }

    // Emitters that TearDown destroys. One that has been added to a drawable must stay out of this
    // list, as the drawable then owns it and it would be destroyed twice.
    std::vector<RpEmitter*> loose;
    RpDrawable* holder = nullptr;  // the drawable the updates are given
};

TEST_F(EmitterExtTest, MergedSetsRunTheStandardCallbackFirst) {
    ASSERT_TRUE(StartEmitters());
    // 24 bytes are the list's header with no points behind it, which is enough here because the
    // test looks at the callbacks and emits nothing.
    RpEmitter* emitter = Shaped(kPointList, rpEMITTEREXTPOINTLIST, 24);
    const RpEmitterClass* c = emitter->emitterClass;
    ASSERT_EQ(c->setCount, 2);
    EXPECT_EQ(c->sets[0].emit, RpStdEmitter_Emit);
    EXPECT_EQ(c->sets[1].emit, RpEmitterExt_PointListEmit);
    EXPECT_EQ(c->sets[0].create, RpStdEmitter_Create);
    EXPECT_EQ(c->sets[1].create, RpEmitterExt_PointListCreate);
    // The point list has no callback of this kind, so its slot stays null instead of repeating the
    // standard one.
    EXPECT_EQ(c->sets[1].updateBegin, nullptr);
    EXPECT_EQ(c->sets[1].clone, RpEmitterExt_PointListClone);

    // Every group: emitter type, sub-emission, key ramps, flip-book, each
    // entry packed without gaps.
    RpEmitterClass* all = RpEmitterClass_Create();
    // The class has no property table: the id alone decides the sets. The shape sits in the bits
    // from 16 up and the other groups are single bits below it.
    all->id = int32_t(kDisc | 0x100 | 0x400 | 0x800);
    ASSERT_EQ(RpEmitterExt_EmitterClassHook(all), all);
    ASSERT_EQ(all->setCount, 5);
    const RpEmitterCallback emits[] = {RpStdEmitter_Emit, RpEmitterExt_DiscEmit,
                                       RpEmitterExt_SubEmit, RpEmitterExt_KeysEmit,
                                       RpEmitterExt_FlipEmit};
    // Each kind of callback is packed by itself. Disc and sub-emission have no create callback, so
    // the key ramps' one moves up to entry 1, although their emit callback is in entry 3. An index
    // therefore does not name the same group across different kinds of callback.
    const RpEmitterCallback creates[] = {RpStdEmitter_Create, RpEmitterExt_KeysCreate,
                                         RpEmitterExt_FlipCreate, nullptr, nullptr};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(all->sets[i].emit, emits[i]) << i;
        EXPECT_EQ(all->sets[i].create, creates[i]) << i;
    }
    RpEmitterClass_Release(all);
    RpParticleClass* particles = RpParticleClass_Create();
    particles->id = 0x100 | 0x1000 | 0x800;
    ASSERT_EQ(RpEmitterExt_ParticleClassHook(particles), particles);
    ASSERT_EQ(particles->setCount, 4);
    // The standard update leads here as well, and the extension's updates follow in the order
    // sub-emission, keys, flip-book.
    const RpParticleCallback updates[] = {RpStdParticle_Update, RpEmitterExt_SubUpdate,
                                          RpEmitterExt_KeysUpdate, RpEmitterExt_FlipUpdate};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(particles->sets[i].update, updates[i]) << i;
    RpParticleClass_Release(particles);
}

TEST_F(EmitterExtTest, ShapesMoveTheGeneratorByTheirSteps) {
    ASSERT_TRUE(StartEmitters());
    // The standard emission of one particle: count, life, direction, speed, point.
    constexpr int kStandardSteps = 9;
    // One shape with one option: size is the byte size of the shape property, option sets the
    // switch belonging to that shape, and steps is the number of draws it adds to the standard
    // emission.
    struct Case {
        const char* what;
        uint32_t id;
        int32_t shapeId;
        int32_t size;
        bool option;
        int steps;
    };
    const Case cases[] = {
        {"empty point list", kPointList, rpEMITTEREXTPOINTLIST, 24, false, 0},
        {"point list", kPointList, rpEMITTEREXTPOINTLIST, 24 + 24 * 2, false, 4},
        {"point list with normals", kPointList, rpEMITTEREXTPOINTLIST, 24 + 24 * 2, true, 8},
        {"disc", kDisc, rpEMITTEREXTDISC, 20, false, 3},
        {"disc with a cone", kDisc, rpEMITTEREXTDISC, 20, true, 7},
        {"sphere", kSphere, rpEMITTEREXTSPHERE, 12, false, 3},
        {"radial sphere", kSphere, rpEMITTEREXTSPHERE, 12, true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RpEmitter* emitter = Shaped(c.id, c.shapeId, c.size);
        void* shape = RpEmitter_GetProp(emitter, c.shapeId);
        // The id tells which structure the property holds, so exactly one of these three casts
        // applies to a case.
        if (c.id == kPointList) static_cast<RpEmitterExtPointList*>(shape)->useNormals = c.option;
        if (c.id == kDisc) static_cast<RpEmitterExtDisc*>(shape)->cone = c.option;
        if (c.id == kSphere) static_cast<RpEmitterExtSphere*>(shape)->radial = c.option;
        RpParticleRand expected{1};
        for (int emission = 0; emission < 3; ++emission) {
            EmitOnce(emitter);
            // The state is compared after every emission, so surplus and missing draws cannot
            // cancel out later. For the disc with a cone one emission takes 9 + 7 = 16 steps,
            // which makes 48 after the third. A changed number of draws would alter every particle
            // that follows from the same seed.
            for (int i = 0; i < kStandardSteps + c.steps; ++i) expected.Next();
            EXPECT_EQ(uint32_t(RpEmitter_GetStandard(emitter)->seed), expected.state);
        }
    }
}

TEST_F(EmitterExtTest, SequentialPointListCyclesThroughItsPoints) {
    ASSERT_TRUE(StartEmitters());
    RpEmitter* emitter = Shaped(kPointList, rpEMITTEREXTPOINTLIST, 24 + 24 * 3);
    auto* list =
        static_cast<RpEmitterExtPointList*>(RpEmitter_GetProp(emitter, rpEMITTEREXTPOINTLIST));
    // The count follows from the property's size: 96 bytes less the 24-byte header leave room for
    // three points of 24 bytes.
    ASSERT_EQ(list->count, 3);
    for (int i = 0; i < 3; ++i) RpEmitterExt_Points(list)[i] = RwVec3{float(i), 5.0f, 0.0f};
    for (int i = 0; i < 4; ++i) EmitOnce(emitter);
    // Four emissions from three points give x = 0, 1, 2 and then 0 again, so the cursor wraps
    // after the last point.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Position(emitter, i).x, float(i % 3)) << i;
    // A clone starts again from the first point.
    list->next = 2;
    RpEmitter* copy = RpEmitter_Clone(emitter);
    ASSERT_NE(copy, nullptr);
    loose.push_back(copy);
    auto* copied =
        static_cast<RpEmitterExtPointList*>(RpEmitter_GetProp(copy, rpEMITTEREXTPOINTLIST));
    // The cursor stood at 2 when the copy was made, so a 0 here shows that it was reset and not
    // merely copied. The count and the points do carry over.
    EXPECT_EQ(copied->next, 0);
    EXPECT_EQ(copied->count, 3);
    EXPECT_EQ(RpEmitterExt_Points(copied)[2].x, 2.0f);
}

TEST_F(EmitterExtTest, DiscPlacesParticlesAtItsRadiusFromTheAxis) {
    ASSERT_TRUE(StartEmitters());
    RpEmitter* emitter = Shaped(kDisc, rpEMITTEREXTDISC, 20);
    auto* disc = static_cast<RpEmitterExtDisc*>(RpEmitter_GetProp(emitter, rpEMITTEREXTDISC));
    disc->radius = 2.0f;
    disc->height = 1.0f;
    for (int i = 0; i < 10; ++i) EmitOnce(emitter);
    for (int i = 0; i < 10; ++i) {
        const RwVec3 p = Position(emitter, i);
        // The distance is taken in x and y, so the disc's axis is z. Particles lie on the rim at
        // exactly the radius, not spread over the area, and the height does not enter into it.
        EXPECT_NEAR(std::sqrt(p.x * p.x + p.y * p.y), 2.0f, 1e-5f) << i;
    }
}

TEST_F(EmitterExtTest, SphereAndRandomPointListPlaceParticlesExactly) {
    ASSERT_TRUE(StartEmitters());
    RpEmitter* sphere = Shaped(kSphere, rpEMITTEREXTSPHERE, 12);
    static_cast<RpEmitterExtSphere*>(RpEmitter_GetProp(sphere, rpEMITTEREXTSPHERE))->radius = 2.0f;
    RpEmitter* points = Shaped(kPointList, rpEMITTEREXTPOINTLIST, 24 + 24 * 3);
    auto* list =
        static_cast<RpEmitterExtPointList*>(RpEmitter_GetProp(points, rpEMITTEREXTPOINTLIST));
    list->random = 1;
    for (int i = 0; i < 3; ++i) RpEmitterExt_Points(list)[i] = RwVec3{float(i), 5.0f, 0.0f};
    // Per particle: the standard emission's 9 draws, then the index from u
    // and the three draws of the (empty) extent.
    RpParticleRand rand{1};
    // The two emitters keep their own seeds, so taking turns does not disturb either sequence, and
    // the single model generator follows the point list's one. Twelve emissions stay within the
    // one block of 16 that Position can read.
    for (int i = 0; i < 12; ++i) {
        EmitOnce(sphere);
        EmitOnce(points);
        const RwVec3 p = Position(sphere, i);
        EXPECT_NEAR(std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z), 2.0f, 1e-5f) << i;
        for (int step = 0; step < 9; ++step) rand.Next();
        // Scaling u by the three points and cutting off the fraction gives the index: u = 0.5
        // becomes 1.5 and picks point 1. This draw must sit between the 9 standard steps and the 3
        // of the extent, or the model would pick other points.
        const auto index = int32_t(rand.Unit() * 3.0);
        for (int step = 0; step < 3; ++step) rand.Next();
        EXPECT_EQ(Position(points, i).x, float(index)) << i;
        EXPECT_EQ(Position(points, i).y, 5.0f) << i;
    }
}

TEST_F(EmitterExtTest, OldTablesAreRefittedNeverResizedInPlace) {
    ASSERT_TRUE(StartEmitters());
    EXPECT_EQ(RpParticleSys_State().tableReadHook, RpEmitterExt_FixTable);
    constexpr int32_t C = rpEMITTEREXTCOLOURKEYS, U = rpEMITTEREXTUVKEYS, F = rpEMITTEREXTFLIPBOOK,
                      S = rpEMITTEREXTSIZEKEYS;
    // The stored and fixed sizes run parallel to the ids. In version 2 the emitter's colour keys
    // grow from 48 to 60 bytes, a 20-byte header and one key of 40, while the particle's state for
    // them shrinks from 52 to 40, which is 4 + 36. A 12-byte state would lose the same 12 bytes
    // and have nothing left, so it is refused, as is a point list of 20 bytes that cannot hold its
    // 24-byte header.
    struct Case {
        const char* what;
        uint32_t version;
        std::vector<int32_t> ids;
        std::vector<int32_t> stored;
        std::vector<int32_t> fixed;  // empty: refused
    };
    const Case cases[] = {
        {"emitter table of version 2",
         2,
         {0, 1, C, U, F, S},
         {40, 176, 48, 48, 48, 32},
         {40, 176, 60, 68, 68, 44}},
        {"particle table of version 2",
         2,
         {0, C, U, F, S},
         {16, 52, 60, 36, 36},
         {16, 40, 40, 24, 24}},
        {"particle table of one property", 2, {0}, {16}, {16}},
        {"version 3", 3, {0, 1, C}, {40, 172, 60}, {40, 172, 60}},
        {"emitter key list too small", 3, {0, C}, {40, 16}, {}},
        {"particle key state too small after the fix-up", 2, {0, C}, {16, 12}, {}},
        {"point list too small", 3, {0, rpEMITTEREXTPOINTLIST}, {40, 20}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto n = int32_t(c.ids.size());
        // A table live emitters use, and the same table as a read obtains it.
        RpPropTable* inUse = RpPropTable_Obtain(n, c.ids.data(), c.stored.data());
        // Equal contents give back the same table with one more reference. This sharing is why a
        // resize in place would be wrong: live emitters would find their properties at changed
        // offsets.
        ASSERT_EQ(RpPropTable_Obtain(n, c.ids.data(), c.stored.data()), inUse);
        // Taken after both references exist, so a refusal has to free whatever it allocated on the
        // way to return to this figure.
        const int64_t live = CountingMemory::live;
        RpParticleSys_State().streamVersion = c.version;
        RpPropTable* fixed = RpEmitterExt_FixTable(inUse);
        // The version is shared state, so it goes back to 0 straight after the call and before any
        // check can leave the test.
        RpParticleSys_State().streamVersion = 0;
        EXPECT_EQ(std::vector<int32_t>(inUse->rawSizes, inUse->rawSizes + n), c.stored);
        if (c.fixed.empty()) {
            EXPECT_EQ(fixed, nullptr);
            // The fix-up takes over the reference it is given. On refusal it drops that one, which
            // leaves the reference of the live emitters.
            EXPECT_EQ(inUse->refCount, 1);
            EXPECT_EQ(CountingMemory::live, live);
        } else {
            ASSERT_NE(fixed, nullptr);
            EXPECT_EQ(std::vector<int32_t>(fixed->rawSizes, fixed->rawSizes + n), c.fixed);
            // An unchanged table is handed back with both references still on it. A refitted one
            // is a different table, and the old one is left with the single reference of its other
            // user.
            EXPECT_EQ(inUse->refCount, fixed == inUse ? 2 : 1);
            RpPropTable_Release(fixed);
        }
        RpPropTable_Release(inUse);
    }
}

// Component 0 of particle 0's ramp after the updates: its start plus t
// times its change (the change sits `deltaAt` floats after the start).
float ValueAfter(RpEmitter* emitter, int32_t propertyId, int32_t deltaAt) {
    const RpEmitterBatch* batch = emitter->liveBatches;
    const RpPropTable* table = batch->particleClass->table;
    const uint8_t* p = reinterpret_cast<const uint8_t*>(batch) + batch->dataOffset;
    RpStdParticleHeader header;
    // Copies 32 bytes for every kind of ramp, so the particle property must be at least that large
    // or the copy would run into the next one. The ramp test gives each kind 32 bytes.
    float ramp[8];
    std::memcpy(&header, p, sizeof header);
    std::memcpy(ramp, p + RpEmitterClass_GetPropOffset(table, propertyId), sizeof ramp);
    // The limit keeps t at 1 once the age reaches the lifetime, so the value stops at the ramp's
    // end and does not run past it.
    const float t = std::min(header.age * header.invLifetime, 1.0f);
    return ramp[0] + t * ramp[deltaAt];
}

// One kind of key list: the emitter property whose end the last segment
// reaches (component 0's end at `endAt` floats), the list's header and key
// sizes, and the particle property it drives with its key state per key.
struct KeyKind {
    const char* what;
    int32_t emitterId, emitterBytes, endAt;
    int32_t keysId, headerBytes, keyFloats;
    int32_t particleId, deltaAt, stateBytesPerKey;
};
// One key of this kind makes a list of 20 + 4 * 10 = 60 bytes and a particle state of 4 + 36 = 40
// bytes, the same sizes that the table fix-up produces.
constexpr KeyKind kColour{"colour", rpEMITTERCOLOUR,  64, 8, rpEMITTEREXTCOLOURKEYS, 20,
                          10,       rpPARTICLECOLOUR, 4,  36};
constexpr KeyKind kRectangle{"rectangle", rpEMITTERUVRECT,  64, 4, rpEMITTEREXTUVKEYS, 28,
                             10,          rpPARTICLEUVRECT, 4,  36};
// A size has two components where the others have four, so its change starts 2 floats in and a key
// takes 6 floats instead of 10.
constexpr KeyKind kSize{"size", rpEMITTERSIZE,  32, 4, rpEMITTEREXTSIZEKEYS, 20,
                        6,      rpPARTICLESIZE, 2,  20};

// Each case follows one particle of lifetime 1 in steps of 0.25. The first update emits it at age
// 0, so the third one brings it to 0.5 and the fifth to 1. With one colour key of 200 at 0.5, the
// value has to be 200 half way and then reach the emitter's own end of 100.
TEST_F(EmitterExtTest, KeyRampsRunThroughTheirSegments) {
    ASSERT_TRUE(StartEmitters());
    struct Case {
        const char* what;
        const KeyKind& kind;
        std::vector<float> times;
        std::vector<float> values;
        int updates;  // to the first check, from the emission's
        float first;
        float atEnd;  // after five updates, at age 1
    };
    const Case cases[] = {
        {"one key at half life", kColour, {0.5f}, {200.0f}, 3, 200.0f, 100.0f},
        // The second key comes before the first: the segment between them is
        // flat, as the switch at age 0.25 shows.
        {"key time not increasing", kColour, {0.5f, 0.3f}, {200.0f, 50.0f}, 2, 200.0f, 100.0f},
        {"one key at half life", kRectangle, {0.5f}, {0.75f}, 3, 0.75f, 0.25f},
        {"one key at half life", kSize, {0.5f}, {6.0f}, 3, 6.0f, 2.0f},
    };
    for (const Case& c : cases) {
        const KeyKind& k = c.kind;
        SCOPED_TRACE(std::string(k.what) + ": " + c.what);
        // The number of keys sets both sizes: two colour keys need 20 + 4 * 10 * 2 = 100 bytes on
        // the emitter and 4 + 36 * 2 = 76 on the particle. The two must agree, since every key of
        // the list has its state in the particle.
        const int32_t n = int32_t(c.times.size());
        RpParticleClass* particleClass =
            Particles(0x200, {0, k.particleId, k.keysId}, {16, 32, 4 + k.stateBytesPerKey * n});
        ASSERT_EQ(particleClass->setCount, 2);
        RpEmitter* emitter =
            Make(0x200, {0, rpEMITTERSTANDARD, k.emitterId, k.keysId},
                 {40, 172, k.emitterBytes, k.headerBytes + 4 * k.keyFloats * n}, particleClass);
        RpParticleClass_Release(particleClass);
        loose.push_back(emitter);
        // Unlike in the shape tests, particle updates must run here, as the ramps change when
        // particles age.
        emitter->flags =
            rpEMITTERACTIVE | rpEMITTEREMIT | rpEMITTERUPDATEHOOKS | rpEMITTERUPDATEPARTICLES;
        // The gap of 100 keeps this to a single particle, and a lifetime of 1 makes its age equal
        // to t.
        Setup(emitter, 16, 1, 100.0f, 1.0f);
        // Every start is 0; the emitter's end is what the last segment reaches.
        static_cast<float*>(RpEmitter_GetProp(emitter, k.emitterId))[k.endAt] = c.atEnd;
        auto* list = static_cast<uint8_t*>(RpEmitter_GetProp(emitter, k.keysId));
        // The list opens with its number of keys, which has to follow from the property's size
        // before the test writes any key.
        ASSERT_EQ(*reinterpret_cast<int32_t*>(list), n);
        auto* keys = reinterpret_cast<float*>(list + k.headerBytes);
        for (int32_t key = 0; key < n; ++key) {
            // Float 0 of a key is its time and float 2 the value of component 0, the one component
            // that ValueAfter reads.
            keys[k.keyFloats * key] = c.times[size_t(key)];
            keys[k.keyFloats * key + 2] = c.values[size_t(key)];
        }
        if (!holder) holder = RpDrawable_Create();
        float dt = 0.25f;
        for (int update = 0; update < c.updates; ++update)
            ASSERT_EQ(RpEmitter_Update(holder, emitter, &dt), emitter);
        // For the key times 0.5 and 0.3 this check falls at age 0.25. A ramp from 0 to 200 over
        // 0.5 would still stand at 100 there, so reading 200 shows that the flat segment has
        // already taken over.
        EXPECT_NEAR(ValueAfter(emitter, k.particleId, k.deltaAt), c.first, 1e-3f);
        // Goes on from the updates already done, so every case has had five in total and stands at
        // age 1, where the particle is still alive.
        for (int update = c.updates; update < 5; ++update)
            ASSERT_EQ(RpEmitter_Update(holder, emitter, &dt), emitter);
        EXPECT_NEAR(ValueAfter(emitter, k.particleId, k.deltaAt), c.atEnd, 1e-3f);
        // A clone has keys of its own.
        RpEmitter* copy = RpEmitter_Clone(emitter);
        ASSERT_NE(copy, nullptr);
        loose.push_back(copy);
        // Changed after the cloning, so a copy that shared the original's storage would show -1
        // below instead of the first value.
        keys[2] = -1.0f;
        const auto* copied = static_cast<uint8_t*>(RpEmitter_GetProp(copy, k.keysId));
        EXPECT_EQ(*reinterpret_cast<const int32_t*>(copied), n);
        EXPECT_EQ(reinterpret_cast<const float*>(copied + k.headerBytes)[2], c.values[0]);
    }
}

// Two keys at 0.25 and 0.5 each hold a rectangle. Two updates bring the particle to age 0.25 and
// the first rectangle, and one more brings it to 0.5 and the second.
TEST_F(EmitterExtTest, FlipBookSwitchesRectanglesAtItsKeys) {
    ASSERT_TRUE(StartEmitters());
    RpParticleClass* particleClass =
        Particles(0x800, {0, rpPARTICLEUVRECT, rpEMITTEREXTFLIPBOOK}, {16, 32, 4 + 20 * 2});
    RpEmitter* emitter = Make(0x800, {0, rpEMITTERSTANDARD, rpEMITTEREXTFLIPBOOK},
                              {40, 172, 28 + 40 * 2}, particleClass);
    RpParticleClass_Release(particleClass);
    loose.push_back(emitter);
    ASSERT_EQ(emitter->emitterClass->sets[1].emit, RpEmitterExt_FlipEmit);
    emitter->flags =
        rpEMITTERACTIVE | rpEMITTEREMIT | rpEMITTERUPDATEHOOKS | rpEMITTERUPDATEPARTICLES;
    Setup(emitter, 16, 1, 100.0f, 1.0f);
    auto* keys = reinterpret_cast<float*>(
        static_cast<uint8_t*>(RpEmitter_GetProp(emitter, rpEMITTEREXTFLIPBOOK)) + 28);
    const float corners[2][4] = {{0.1f, 0.2f, 0.3f, 0.4f}, {0.5f, 0.6f, 0.7f, 0.8f}};
    for (int k = 0; k < 2; ++k) {
        keys[10 * k] = 0.25f * float(k + 1);
        // The four coordinates go to floats 2, 3, 6 and 7 of a ten-float key. The test leaves the
        // floats between and after them alone.
        const int at[4] = {2, 3, 6, 7};
        for (int j = 0; j < 4; ++j) keys[10 * k + at[j]] = corners[k][j];
    }
    holder = RpDrawable_Create();
    float dt = 0.25f;
    const int32_t uvAt =
        RpEmitterClass_GetPropOffset(emitter->particleClass->table, rpPARTICLEUVRECT);
    for (int k = 0; k < 2; ++k) {
        // The emission, then each update switches in the key due by the next one.
        for (int update = 0; update < (k == 0 ? 2 : 1); ++update)
            ASSERT_EQ(RpEmitter_Update(holder, emitter, &dt), emitter);
        RpStdParticleRamp4 uv;
        std::memcpy(&uv,
                    reinterpret_cast<const uint8_t*>(emitter->liveBatches) +
                        emitter->liveBatches->dataOffset + uvAt,
                    sizeof uv);
        for (int j = 0; j < 4; ++j) {
            EXPECT_EQ(uv.start[j], corners[k][j]) << k << " " << j;
            // A change of 0 in each component makes the rectangle jump at its key and then stay,
            // where a key ramp would blend from one to the next.
            EXPECT_EQ(uv.delta[j], 0.0f);
        }
    }
}

TEST_F(EmitterExtTest, SubEmissionMakesTheNextEmitterEmitAlongThePath) {
    ASSERT_TRUE(StartEmitters());
    RpParticleClass* particleClass = Particles(
        0x100, {0, rpPARTICLEVELOCITY, rpPARTICLEPOSITION, rpEMITTEREXTSUBEMIT}, {16, 12, 12, 8});
    RpEmitter* parent =
        Make(0x100, {0, rpEMITTERSTANDARD, rpEMITTEREXTSUBEMIT}, {40, 172, 20}, particleClass);
    RpParticleClass_Release(particleClass);
    Setup(parent, 16, 1, 100.0f, 10.0f);
    static_cast<float*>(RpEmitter_GetProp(parent, rpEMITTEREXTSUBEMIT))[2] = 0.1f;  // interval
    RpParticleClass* childParticles = RpParticleClass_GetStandard(0x42);
    RpEmitter* child = Make(0, {0, rpEMITTERSTANDARD}, {40, 172}, childParticles);
    RpParticleClass_Release(childParticles);
    Setup(child, 100, 1, 100.0f, 10.0f);
    // The child's own gap of 100 seconds keeps it quiet after its first emission, so later growth
    // of its count must come from the parent's particle.
    for (RpEmitter* e : {parent, child})
        e->flags =
            rpEMITTERACTIVE | rpEMITTEREMIT | rpEMITTERUPDATEHOOKS | rpEMITTERUPDATEPARTICLES;
    holder = RpDrawable_Create();
    // Adding an emitter hands it to the drawable, so neither the parent nor the child goes into
    // the loose list.
    RpParticleSys_AddEmitter(holder, parent);
    // Alone on its drawable, the parent has no child to emit through.
    float dt = 1.0f / 60.0f;
    ASSERT_EQ(RpParticleSys_UpdateDrawable(holder, &dt), holder);
    EXPECT_EQ(parent->subChild, nullptr);
    // The lone update has already emitted a particle and moved nextEmit about 100 seconds ahead.
    // Freeing the blocks and resetting the time starts the parent over, so that it emits one
    // particle with the child in place; without the freeing it would end up with two.
    RpEmitter_FreeBatches(parent);
    RpEmitter_GetStandard(parent)->nextEmit = 0.0f;
    // The child must come after the parent on the drawable, as the parent emits through the
    // emitter that follows it.
    RpParticleSys_AddEmitter(holder, child);
    // Owned by the drawable now.
    for (int step = 0; step < 60; ++step)
        ASSERT_EQ(RpParticleSys_UpdateDrawable(holder, &dt), holder);
    // The particle's lifetime of 10 outlasts the one second simulated, so it emits along its path
    // during the whole run.
    EXPECT_EQ(parent->particleCount, 1);
    EXPECT_EQ(parent->subChild, child);
    // Its own emission on the first update, then one per 0.1 s of the particle's path.
    EXPECT_GE(child->particleCount, 10);
    EXPECT_LE(child->particleCount, 12);
    // A clone has no child of its own.
    RpEmitter* copy = RpEmitter_Clone(parent);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->subChild, nullptr);
    // The copy was not added to the drawable or to the loose list, so the test has to destroy it
    // here.
    RpEmitter_Destroy(copy);
}

}  // namespace
}  // namespace particle_test
