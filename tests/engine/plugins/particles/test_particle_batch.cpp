// Particle batches: flags and storage, lock and unlock, the render callback
// and creation that fails cleanly.

#include "particle_fixture.h"

namespace particle_test {
namespace {

// Turns a pointer into a number, so that a test can take it modulo 16 and see its alignment.
uintptr_t Address(const void* p) { return reinterpret_cast<uintptr_t>(p); }

// Each case creates a batch from the flags asked for and compares the layout it ends up with.
// Flags that name neither arrangement become separate arrays, and positions are added unless a
// matrix stands in for them.
TEST_F(ParticleTest, FlagsNormaliseIntoTheStoredLayout) {
    ASSERT_TRUE(StartParticles());
    struct Case {
        uint32_t asked;
        uint32_t stored;
        int32_t arrayCount;
        // The layout's own stride is 0 for separate arrays, which differ in element size.
        // Interleaved, it is the size of one whole particle: 12 for position, 8 for size and 4 for
        // colour give the 24 of the last case.
        int32_t stride;
    };
    const Case cases[] = {
        {0, rpBATCHPOSITION | rpBATCHSEPARATE, 1, 0},
        // The matrix carries position, size and rotation.
        {rpBATCHMATRIX | rpBATCHPOSITION | rpBATCHSIZE | rpBATCHROTATE,
         rpBATCHMATRIX | rpBATCHSEPARATE, 1, 0},
        // A per-particle attribute drops its batch-wide twin.
        {rpBATCHCORNERCOLOURS | rpBATCHSHAREDCORNERCOLOURS,
         rpBATCHPOSITION | rpBATCHCORNERCOLOURS | rpBATCHSEPARATE, 2, 0},
        {rpBATCHUVRECT | rpBATCHSHAREDUVRECT | rpBATCHROTATE | rpBATCHSHAREDROTATE,
         rpBATCHPOSITION | rpBATCHUVRECT | rpBATCHROTATE | rpBATCHSEPARATE, 3, 0},
        {rpBATCHSHAREDCORNERUVS | rpBATCHSHAREDOFFSET,
         rpBATCHPOSITION | rpBATCHSHAREDCORNERUVS | rpBATCHSHAREDOFFSET | rpBATCHSEPARATE, 1, 0},
        {rpBATCHINTERLEAVED | rpBATCHCOLOUR | rpBATCHSIZE,
         rpBATCHPOSITION | rpBATCHCOLOUR | rpBATCHSIZE | rpBATCHINTERLEAVED, 3, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        RpDrawable* drawable = Batch(4, c.asked);
        ASSERT_NE(drawable, nullptr);
        const RpParticleBatchLayout* layout = RpParticleBatch_GetLayout(drawable);
        EXPECT_EQ(layout->dataFlags, c.stored);
        EXPECT_EQ(layout->arrayCount, c.arrayCount);
        EXPECT_EQ(layout->stride, c.stride);
    }
    int32_t stride = 0;
    // The second batch is the matrix case: its layout stride is 0, but locking the array still
    // reports the 64 bytes of one matrix.
    EXPECT_NE(Array<uint8_t>(batches[1], rpBATCHMATRIX, &stride), nullptr);
    EXPECT_EQ(stride, 64);
}

// Checks where each array starts in both arrangements, with the flags given in another order than
// the storage uses. Code that steps through particles by stride depends on these offsets.
TEST_F(ParticleTest, StorageIsAlignedAndLaidOutInTheFixedOrder) {
    ASSERT_TRUE(StartParticles());
    constexpr int32_t n = 10;
    RpDrawable* interleaved = Batch(n, rpBATCHINTERLEAVED | rpBATCHCOLOUR | rpBATCHSIZE);
    RpDrawable* separate = Batch(n, rpBATCHCOLOUR | rpBATCHSIZE | rpBATCHNORMAL);
    ASSERT_TRUE(interleaved && separate);
    for (RpDrawable* drawable : {interleaved, separate}) {
        // The allocator's blocks are 8 past a 16-byte boundary: the layout aligns.
        EXPECT_EQ(Address(Of(drawable)->buffer) % 16, 8u);
        // The check before this one shows that the raw block really was misaligned, so a multiple
        // of 16 here can't be the allocator's luck.
        EXPECT_EQ(Address(Of(drawable)->data.arrays[0].data) % 16, 0u);
    }
    int32_t stride = 0;
    auto* position = Array<uint8_t>(interleaved, rpBATCHPOSITION, &stride);
    EXPECT_EQ(stride, 24);
    // Interleaved, the offsets lie within one particle: size follows the 12 bytes of position, and
    // colour follows at 12 + 8 = 20. The stride of 24 leads to the same attribute of the next
    // particle.
    EXPECT_EQ(Array<uint8_t>(interleaved, rpBATCHSIZE), position + 12);
    EXPECT_EQ(Array<uint8_t>(interleaved, rpBATCHCOLOUR, &stride), position + 20);
    EXPECT_EQ(stride, 24);

    // Position, normal, size, colour back to back.
    position = Array<uint8_t>(separate, rpBATCHPOSITION, &stride);
    EXPECT_EQ(stride, 12);
    // Separate arrays start after n whole elements of those before them. With n = 10, normals
    // begin at byte 120, sizes at 240 and colours at 320.
    EXPECT_EQ(Array<uint8_t>(separate, rpBATCHNORMAL), position + 12 * n);
    EXPECT_EQ(Array<uint8_t>(separate, rpBATCHSIZE, &stride), position + 24 * n);
    EXPECT_EQ(stride, 8);
    EXPECT_EQ(Array<uint8_t>(separate, rpBATCHCOLOUR, &stride), position + 32 * n);
    EXPECT_EQ(stride, 4);
}

TEST_F(ParticleTest, LockMarksOnlyWrittenArraysAndUnlockCollectsThem) {
    ASSERT_TRUE(StartParticles());
    RpDrawable* drawable = Batch(4, rpBATCHCOLOUR);
    ASSERT_NE(drawable, nullptr);
    RpParticleBatch* batch = Of(drawable);
    // Creation leaves every change bit set, so they are cleared to make the bits added by the
    // unlock visible.
    batch->changedFlags = 0;

    // Starts with a non-null pointer and an odd stride, so the checks below prove that a failed
    // lock overwrites both instead of leaving them alone.
    RpParticleArray array{&array, 99};
    EXPECT_EQ(RpParticleBatch_Lock(drawable, &array, rpBATCHSIZE, rpBATCHLOCKWRITE), 0);
    EXPECT_EQ(array.data, nullptr);
    EXPECT_EQ(array.stride, 0);
    // Without the write flag the array is handed out, but nothing is recorded as locked. The zero
    // checked below also covers the refused write lock above.
    EXPECT_EQ(RpParticleBatch_Lock(drawable, &array, rpBATCHCOLOUR, 0), 1);
    EXPECT_NE(array.data, nullptr);
    EXPECT_EQ(batch->lockedFlags, 0u);

    EXPECT_EQ(RpParticleBatch_Lock(drawable, &array, rpBATCHCOLOUR, rpBATCHLOCKWRITE), 1);
    EXPECT_EQ(batch->lockedFlags, uint32_t{rpBATCHCOLOUR} | rpBATCHLOCKWRITE);
    // Unlock moves the locked bits, the write bit among them, into the changed flags and leaves no
    // lock behind.
    RpParticleBatch_Unlock(drawable);
    EXPECT_EQ(batch->lockedFlags, 0u);
    EXPECT_EQ(batch->changedFlags, uint32_t{rpBATCHCOLOUR} | rpBATCHLOCKWRITE);
}

// Callbacks that count their calls; the render one answers `renderAnswer`.
struct Spy {
    // The callbacks are plain functions without a user pointer, so their counters and answers have
    // to be static. They outlive a test, which is why each test using them calls Reset first.
    static inline int instances = 0, renders = 0, previous = 0, renderAnswer = 0, createAnswer = 1;
    static inline uint32_t changed = 0;
    static int create(RpDrawable*, RpParticleBatchData*, int32_t, uint32_t, uint32_t) {
        return createAnswer;
    }
    static int instance(RpDrawable*, RpParticleBatchData*, int32_t, uint32_t changedFlags) {
        ++instances;
        changed = changedFlags;
        return 1;
    }
    static int render(RpDrawable*, RpParticleBatchData*, int32_t) {
        ++renders;
        return renderAnswer;
    }
    // Stands in for the render function the drawable had before the batch, to show whether the
    // batch's render goes on to it.
    static RpDrawable* previousRender(RpDrawable* drawable) {
        ++previous;
        return drawable;
    }
    static void Reset() { instances = renders = previous = renderAnswer = 0, createAnswer = 1; }
};

TEST_F(ParticleTest, RenderRunsTheCallbacksOnlyForActiveParticles) {
    ASSERT_TRUE(StartParticles());
    Spy::Reset();
    const RpParticleBatchCallbacks callbacks = {nullptr, Spy::create, Spy::instance, Spy::render};
    RpDrawable* drawable =
        RpParticleBatch_CreateWithCallbacks(4, rpBATCHPOSITION | rpBATCHSEPARATE, 0, &callbacks);
    ASSERT_NE(drawable, nullptr);
    // This batch wasn't made through the fixture's Batch, so it is added to the list by hand.
    batches.push_back(drawable);
    RpParticleBatch* batch = Of(drawable);
    batch->prevRender = Spy::previousRender;
    // Replaces the all-ones value from creation with one known bit, so the exact set passed on can
    // be checked.
    batch->changedFlags = rpBATCHCOLOURCHANGED;

    // Nothing active: no callback, the changes keep accumulating.
    drawable->render(drawable);
    batch->changedFlags |= rpBATCHCOUNTCHANGED;
    EXPECT_EQ(Spy::instances + Spy::renders + Spy::previous, 0);
    EXPECT_EQ(batch->changedFlags, rpBATCHCOLOURCHANGED | rpBATCHCOUNTCHANGED);

    // With two particles active, the instance callback gets both accumulated bits in a single
    // call, and the batch then clears them.
    batch->activeCount = 2;
    drawable->render(drawable);
    EXPECT_EQ(Spy::instances, 1);
    EXPECT_EQ(Spy::changed, rpBATCHCOLOURCHANGED | rpBATCHCOUNTCHANGED);
    EXPECT_EQ(batch->changedFlags, 0u);
    EXPECT_EQ(Spy::previous, 0);  // answered 0
    // A render answer of 1 makes the batch go on to the previous render function, where 0 stopped
    // it.
    Spy::renderAnswer = 1;
    drawable->render(drawable);
    EXPECT_EQ(Spy::previous, 1);

    // The default draw answers 0: the drawable's own pipeline never runs.
    RpDrawable* own = Batch(4, 0);
    ASSERT_NE(own, nullptr);
    Of(own)->prevRender = Spy::previousRender;
    Of(own)->activeCount = 1;
    Frame(own);
    EXPECT_EQ(Spy::previous, 1);
}

TEST_F(ParticleTest, CloneHasNoBatchAndDestroyDropsTheTexture) {
    ASSERT_TRUE(StartParticles());
    // Created directly and kept out of the fixture's list, because the test destroys it itself.
    RpDrawable* drawable = RpParticleBatch_Create(4, 0, 0);
    ASSERT_NE(drawable, nullptr);
    EXPECT_EQ(RpParticleBatch_IsOnDrawable(drawable), 1);
    EXPECT_EQ(RpParticleBatch_IsOnDrawable(nullptr), 0);

    RpDrawable* clone = RpDrawable_Clone(drawable);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(RpParticleBatch_IsOnDrawable(clone), 0);
    EXPECT_EQ(clone->render(clone), clone);  // nothing to draw, nothing read
    RpDrawable_Destroy(clone);

    Texture(drawable);
    // One reference is held by the test and one through the batch. Destroying the drawable drops
    // only the second, so the texture can still be read afterwards.
    EXPECT_EQ(texture->refCount, 2);
    RpDrawable_Destroy(drawable);
    EXPECT_EQ(texture->refCount, 1);
}

TEST_F(ParticleTest, CreationDefaultsComeFromTheBatchAndTheRenderStates) {
    ASSERT_TRUE(StartParticles());
    // Creation copies the blend and alpha settings from the current render states, so these must
    // be set before the batch is made.
    RwEngine->driver.setRenderState(RW_STATE_SRC_BLEND, reinterpret_cast<void*>(uintptr_t{5}));
    RwEngine->driver.setRenderState(RW_STATE_DEST_BLEND, reinterpret_cast<void*>(uintptr_t{2}));
    RwEngine->driver.setRenderState(RW_STATE_VERTEX_ALPHA, reinterpret_cast<void*>(uintptr_t{1}));
    RpDrawable* drawable = Batch(4, 0);
    ASSERT_NE(drawable, nullptr);
    const RpParticleBatch* batch = Of(drawable);
    EXPECT_EQ(batch->maxParticles, 4);
    EXPECT_EQ(batch->activeCount, 0);
    // Every bit is set, so the first draw with active particles reports everything as changed.
    EXPECT_EQ(batch->changedFlags, 0xFFFFFFFFu);
    const RpParticleBatchData& d = batch->data;
    EXPECT_EQ(d.srcBlend, 5);
    EXPECT_EQ(d.destBlend, 2);
    EXPECT_EQ(d.vertexAlpha, 1);
    EXPECT_EQ(d.width, 1.0f);
    EXPECT_EQ(d.height, 1.0f);
    EXPECT_EQ(RpParticle_DeviceColour(d.colour), 0xFF000000u);
    EXPECT_EQ(RpParticle_DeviceColour(d.cornerColours[3]), 0xFF000000u);
    // Four corners as u, v pairs: (0,0), (0,1), (1,1) and (1,0), which covers the whole texture.
    const float uv[8] = {0, 0, 0, 1, 1, 1, 1, 0};
    EXPECT_EQ(std::memcmp(d.uv, uv, sizeof uv), 0);
    EXPECT_EQ(d.matrix.flags, 0x20003u);
    const RpSurfaceMat* material = RpSurfaceMatList_Get(&drawable->geometry->matList, 0);
    EXPECT_EQ(material->ambient, 0.3f);
    EXPECT_EQ(material->specular, 1.0f);
    EXPECT_EQ(material->diffuse, 1.0f);
}

// Makes allocation 0 fail, then 1, and so on until a creation gets through. After each failure,
// memory and recorded objects must be back at the counts taken beforehand.
TEST_F(ParticleTest, CreationFailsCleanlyAtEveryAllocation) {
    ASSERT_TRUE(StartParticles());
    constexpr uint32_t kFlags = rpBATCHCOLOUR | rpBATCHNORMAL | rpBATCHUVRECT;
    // One creation first, so the pools and the shared indices exist.
    RpDrawable_Destroy(RpParticleBatch_Create(8, kFlags, 0));
    const int64_t live = CountingMemory::live;
    const uint32_t objects = Recording().liveObjects;
    RpDrawable* drawable = nullptr;
    int64_t n = 0;
    // The bound of 64 ends the loop should creation never succeed. The break skips the increment,
    // so n ends as the number of allocations a creation makes: success at n = 5 would mean that 0
    // to 4 each failed once.
    for (; !drawable && n < 64; ++n) {
        CountingMemory::FailAt(n);
        drawable = RpParticleBatch_Create(8, kFlags, 0);
        // Disarmed straight after the call, so that no later allocation, in the checks or the
        // clean-up, is made to fail.
        CountingMemory::FailAt(-1);
        if (drawable) break;
        EXPECT_EQ(CountingMemory::live, live) << "allocation " << n;
        EXPECT_EQ(Recording().liveObjects, objects) << "allocation " << n;
    }
    ASSERT_NE(drawable, nullptr);
    EXPECT_GE(n, 3);  // drawable, batch, storage and the geometry at least
    RpDrawable_Destroy(drawable);
    EXPECT_EQ(CountingMemory::live, live);
}

TEST_F(ParticleTest, CreationRefusesBadCountsAndCallbacks) {
    ASSERT_TRUE(StartParticles());
    RpDrawable_Destroy(RpParticleBatch_Create(4, 0, 0));  // the pools grow once
    const int64_t live = CountingMemory::live;
    // No failure is armed here; the call count compared with 0 below starts from this point,
    // showing that these counts are refused before anything is allocated.
    CountingMemory::FailAt(-1);
    EXPECT_EQ(RpParticleBatch_Create(-1, 0, 0), nullptr);
    // 100 million matrices, or their quads, do not fit 32-bit sizes.
    EXPECT_EQ(RpParticleBatch_Create(100000000, rpBATCHMATRIX, 0), nullptr);
    // Positions alone would take 1.2 billion bytes and fit, so here it is the quads that are too
    // large. The matrices above need 6.4 billion bytes by themselves.
    EXPECT_EQ(RpParticleBatch_Create(100000000, 0, 0), nullptr);
    EXPECT_EQ(CountingMemory::calls, 0);

    Spy::Reset();
    // Only an answer of exactly 1 lets creation go on; other non-zero values are refused like 0,
    // and whatever was allocated by then is given back.
    for (int answer : {0, 2, -1}) {
        Spy::createAnswer = answer;
        const RpParticleBatchCallbacks callbacks = {nullptr, Spy::create, nullptr, nullptr};
        EXPECT_EQ(RpParticleBatch_CreateWithCallbacks(4, rpBATCHPOSITION, 0, &callbacks), nullptr);
    }
    EXPECT_EQ(CountingMemory::live, live);
}

// Storage the caller owns: the batch keeps no buffer and never frees it.
struct CallerStorage {
    static inline RwVec3 positions[4];
    // An allocation callback has to describe its storage itself: the pointer and stride of each
    // array, here 12 bytes per position, and the number of arrays. The static array has room for
    // the four particles the test asks for.
    static void* alloc(RpParticleBatchData* data, int32_t, uint32_t, uint32_t) {
        data->arrays[RP_PARTICLE_POSITIONS] = {positions, 12};
        data->layout.arrayCount = 1;
        return positions;
    }
};

TEST_F(ParticleTest, CallerStorageStaysTheCallers) {
    ASSERT_TRUE(StartParticles());
    // Copies the default table, so replacing one callback leaves the defaults for other batches
    // untouched.
    RpParticleBatchCallbacks callbacks = *RpParticleBatch_DefaultCallbacks();
    callbacks.allocCb = CallerStorage::alloc;
    RpDrawable* drawable =
        RpParticleBatch_CreateWithCallbacks(4, rpBATCHPOSITION | rpBATCHSEPARATE, 0, &callbacks);
    ASSERT_NE(drawable, nullptr);
    // The buffer field holds only storage the batch must free, so it stays null here, while a lock
    // still finds the caller's array.
    EXPECT_EQ(Of(drawable)->buffer, nullptr);
    EXPECT_EQ(Array<RwVec3>(drawable, rpBATCHPOSITION), CallerStorage::positions);
    RpDrawable_Destroy(drawable);  // ASan reports a free of the static array
}

}  // namespace
}  // namespace particle_test
