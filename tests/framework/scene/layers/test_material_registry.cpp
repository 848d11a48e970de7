// The material registry behind the layer manager: merging, positions, use
// counts, purging and shared UV animations.

#include "engine/plugins/uv_anim_store.h"
#include "engine/world/material_list.h"
#include "framework/scene/atomic_layers.h"
#include "framework/scene/material_registry.h"
#include "framework/scene/uv_step_scheme.h"
#include "layer_fixture.h"
#include "tests/engine/plugins/uv_keys.h"

namespace layer_test {
namespace {

// Builds clumps whose geometry names a material through the clump's shared list, then checks what
// the registry makes of them. The tests follow two numbers. The registration index is given out at
// set-up and stored in the geometry. The sort index is looked up from it through
// LayerManager::GetSortIndex and moves when an earlier-sorting material comes in.
// RpSurfaceMat_Create leaves the test holding a reference, which is why the tests drop references
// themselves.
class RegistryTest : public LayerTest {
protected:
    MaterialRegistry& Registry() { return *LayerManager::GetMaterialRegistry(); }

    // A clump whose one atomic's geometry takes the clump's shared material
    // 0; registered with the layer manager when asked.
    RpClump* SharedClump(RpSurfaceMat* material, bool setUp = true) {
        RpDrawable* atomic = MakeAtomic(LAYER_W0, 5.0f, material);
        RpClump* clump = clumps.back();
        // Must come before SetupClump below: MakeAtomic has already set this clump up, and the
        // cleared link lets it be registered with its filled list.
        LayerFixtureUnregister(clump);
        // The list is still empty here, so the material lands at position 0, the index stored in
        // the geometry on the next line.
        RpSurfaceMatList_Append(&FwClumpData_Of(clump)->sharedMaterials, material);
        FwGeometryData_Of(atomic->geometry)->sharedMaterialIndex = 0;
        // Meshes carry material pointers of their own, so they have to exist before set-up for a
        // merge to redirect them.
        RpGeomData_BuildMeshSet(atomic->geometry);
        if (setUp) LayerManager::SetupClump(clump);
        return clump;
    }

    // MakeAtomic set the clump up with an empty list: take the link back.
    static void LayerFixtureUnregister(RpClump* clump) {
        FwClumpData_Of(clump)->registryLink = nullptr;
    }

    static RpDrawable* FirstAtomic(RpClump* clump) {
        RpDrawable* found = nullptr;
        RpClump_ForAllDrawables(
            clump,
            [](RpDrawable* a, void* out) -> RpDrawable* {
                // The comma stores the drawable first and then yields null, which ends the walk at
                // the first atomic.
                return *static_cast<RpDrawable**>(out) = a, nullptr;
            },
            &found);
        return found;
    }

    // The number is kept in the geometry, not in the clump or the atomic, and is what GetSortIndex
    // takes.
    static int32_t RegistrationOf(RpClump* clump) {
        return FwGeometryData_Of(FirstAtomic(clump)->geometry)->registryIndex;
    }

    static RpSurfaceMat* Coloured(uint8_t red) {
        RpSurfaceMat* material = RpSurfaceMat_Create();
        // Only red differs from a fresh material, so merging and sorting in these tests hang on
        // this one value.
        material->colour.red = red;
        return material;
    }
};

TEST_F(RegistryTest, EqualMaterialsOfTwoClumpsMergeIntoOneEntry) {
    RpSurfaceMat* first = Coloured(10);
    RpSurfaceMat* second = Coloured(12);  // within the comparison's tolerance
    RpClump* a = SharedClump(first);
    RpClump* b = SharedClump(second);
    EXPECT_EQ(Registry().EntryCount(), 1u);
    EXPECT_EQ(Registry().UseCount(first), 2);
    // -1 means the material has no entry at all. An entry that nobody uses any more reports 0
    // instead.
    EXPECT_EQ(Registry().UseCount(second), -1);
    RpGeomData* geometry = FirstAtomic(b)->geometry;
    // Three places pointed at the second material: the geometry's list, its meshes and the clump's
    // list. All must move to the first one together, or a draw could still pick up the dropped
    // material.
    EXPECT_EQ(geometry->matList.materials[0], first);
    ASSERT_NE(geometry->meshSet, nullptr);
    for (uint16_t i = 0; i < geometry->meshSet->numMeshes; ++i)
        EXPECT_EQ(geometry->meshSet->meshes[i].material, first);
    EXPECT_EQ(FwClumpData_Of(b)->sharedMaterials.materials[0], first);
    EXPECT_EQ(RegistrationOf(a), 0);
    // Merging joins entries, not registrations: the second set-up still takes number 1, and both
    // numbers lead to the same sort index.
    EXPECT_EQ(RegistrationOf(b), 1);
    EXPECT_EQ(LayerManager::GetSortIndex(0), LayerManager::GetSortIndex(1));
    // Ours, two geometries, two clump lists and the registry's.
    EXPECT_EQ(first->refCount, 6);
    EXPECT_EQ(second->refCount, 1);  // only ours is left
    RpSurfaceMat_Destroy(first);
    RpSurfaceMat_Destroy(second);
}

TEST_F(RegistryTest, AMaterialSortingFirstTakesPositionZeroAndMovesTheOthers) {
    RpSurfaceMat* late = Coloured(200);
    RpSurfaceMat* middle = Coloured(150);
    RpSurfaceMat* early = Coloured(100);
    SharedClump(late);
    SharedClump(middle);
    // Lower red sorts first: 200 alone sits at 0, then 150 takes 0 and pushes it to 1. With 100
    // added the positions become 2, 1, 0, while the registration numbers passed in stay the same.
    EXPECT_EQ(LayerManager::GetSortIndex(0), 1u);
    EXPECT_EQ(LayerManager::GetSortIndex(1), 0u);
    SharedClump(early);
    EXPECT_EQ(LayerManager::GetSortIndex(0), 2u);
    EXPECT_EQ(LayerManager::GetSortIndex(1), 1u);
    EXPECT_EQ(LayerManager::GetSortIndex(2), 0u);
    for (RpSurfaceMat* m : {late, middle, early}) RpSurfaceMat_Destroy(m);
}

TEST_F(RegistryTest, CopiesAddReferencesOnlyAndReleasedClumpsGiveThemBack) {
    RpSurfaceMat* material = Coloured(10);
    RpClump* clump = SharedClump(material);
    // The pointer stays usable below because the geometry, the clump's list and the registry each
    // still hold a reference.
    RpSurfaceMat_Destroy(material);
    RpClump* copy = RpClump_Clone(clump);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Registry().UseCount(material), 2);
    // The copy raises the use count to 2 but takes no registration number of its own.
    EXPECT_EQ(Registry().RegistrationTotal(), 1);
    EXPECT_EQ(LayerManager::GetSortIndex(0), 0u);
    // Destroying the copy must give its use back without an explicit UnregisterClump.
    RpClump_Destroy(copy);
    EXPECT_EQ(Registry().UseCount(material), 1);

    // A clump never registered changes nothing; counts stop at 0.
    RpSurfaceMat* other = Coloured(90);
    // Passing false leaves the registry link null, which is what makes this clump a stranger to
    // the registry.
    RpClump* stranger = SharedClump(other, false);
    Registry().UnregisterClump(stranger);
    Registry().UnregisterClump(clump);
    // The second call for the same clump must leave the count at 0 rather than take it to -1.
    Registry().UnregisterClump(clump);
    EXPECT_EQ(Registry().UseCount(material), 0);
    RpSurfaceMat_Destroy(other);
}

TEST_F(RegistryTest, PurgingEverythingStartsTheRegistrationsAgain) {
    RpSurfaceMat* material = Coloured(10);
    RpClump* a = SharedClump(material);
    RpClump* b = SharedClump(material);
    Registry().UnregisterClump(a);
    Registry().Purge();
    EXPECT_EQ(Registry().EntryCount(), 1u);  // b still uses it
    // The total stays 2 although one clump has left: b's geometry still holds number 1, so
    // numbering can't restart yet.
    EXPECT_EQ(Registry().RegistrationTotal(), 2);
    Registry().UnregisterClump(b);
    Registry().Purge();
    EXPECT_EQ(Registry().EntryCount(), 0u);
    EXPECT_EQ(Registry().RegistrationTotal(), 0);
    // With the entry purged the registry's reference is gone: 1 + 2 + 2 = 5.
    EXPECT_EQ(material->refCount, 5);  // ours, two lists, two geometries
    RpClump* c = SharedClump(Coloured(50));
    // The registry was empty, so nothing could replace this material in the list, and its creation
    // reference can be dropped through it.
    RpSurfaceMat_Destroy(FwClumpData_Of(c)->sharedMaterials.materials[0]);
    EXPECT_EQ(RegistrationOf(c), 0);
    RpSurfaceMat_Destroy(material);
}

TEST_F(RegistryTest, AtomicsSharingARegisteredMaterialShareOneBucket) {
    RpSurfaceMat* red = Coloured(200);
    RpSurfaceMat* blue = Coloured(10);
    RpDrawable* a = FirstAtomic(SharedClump(red));
    RpDrawable* other = FirstAtomic(SharedClump(blue));
    RpDrawable* b = FirstAtomic(SharedClump(Coloured(201)));
    RpSurfaceMat_Destroy(
        b->geometry->matList.materials[0]);  // the creation reference; b shares red
    Frame([&] {
        // The blue atomic is handed over between the two red ones, so drawing them side by side
        // can only come from the buckets.
        for (RpDrawable* atomic : {a, other, b}) atomic->render(atomic);
        log->Clear();
    });
    // Sorted by position: blue's bucket first, then red's two atomics, whose
    // run applies the material's style once.
    ASSERT_EQ(DrawnAtomics(), (std::vector<RpDrawable*>{other, a, b}));
    EXPECT_EQ(StyleSendsBetween(*log, drawn[0].at, drawn[1].at), 1u);
    EXPECT_EQ(StyleSendsBetween(*log, drawn[1].at, drawn[2].at), 0u);
    RpSurfaceMat_Destroy(red);
    RpSurfaceMat_Destroy(blue);
}

// Bucket layers keyed by real registry positions: the table is made to
// cover the first key and then grows to twice each key past it.
class ProbeBucketLayer : public AtomicBucketLayer {
public:
    ProbeBucketLayer() : AtomicBucketLayer(LAYER_TYPE_ATOMIC_BUCKET, 0, "probe") {}
    uint32_t TableSize() const { return tableSize; }
};

TEST_F(RegistryTest, KeysOf300Then600GrowTheBucketTableTo512ThenTo1200) {
    std::vector<RpDrawable*> atomics;
    // Key 600 needs 601 distinct entries. Red runs from 0 to 248 and green steps up by 8 after
    // every 32 materials, so any two differ by at least 8 in one channel and none merge. For i =
    // 33 both are 8.
    for (int32_t i = 0; i < 601; ++i) {
        RpSurfaceMat* material =
            Coloured(uint8_t(8 * (i % 32)));  // steps past the colour tolerance
        material->colour.green = uint8_t(8 * (i / 32));
        atomics.push_back(FirstAtomic(SharedClump(material)));
        RpSurfaceMat_Destroy(material);
    }
    // Turns the lookup round, from atomic to key into key to atomic, so that the atomics with keys
    // 300 and 600 can be picked out.
    std::vector<RpDrawable*> byKey(atomics.size(), nullptr);
    for (RpDrawable* atomic : atomics) {
        const uint32_t key =
            LayerManager::GetSortIndex(FwGeometryData_Of(atomic->geometry)->registryIndex);
        ASSERT_LT(key, byKey.size());
        byKey[key] = atomic;
    }
    ASSERT_TRUE(byKey[300] && byKey[600]);
    ProbeBucketLayer layer;
    layer.AddAtomic(byKey[300]);
    EXPECT_EQ(layer.TableSize(), 512u);
    layer.AddAtomic(byKey[600]);
    // Key 600 lies past the last slot, 511, so the table grows to 2 * 600 = 1200.
    EXPECT_EQ(layer.TableSize(), 1200u);

    Frame([&] {
        // Handed over with the higher key first, so the expected order proves sorting by key.
        for (RpDrawable* atomic : {byKey[600], byKey[300]}) atomic->render(atomic);
    });
    EXPECT_EQ(DrawnAtomics(), (std::vector<RpDrawable*>{byKey[300], byKey[600]}));
}

// A stepped material's animation, shared by two clumps, advances once per
// frame and holds its keyframe.
TEST_F(RegistryTest, ASharedSteppedAnimationAdvancesOncePerUpdate) {
    RpSurfaceMat* material = RpSurfaceMat_Create();
    RpMatUVAnim* uv = RpMatUVAnim_Of(material);
    ASSERT_TRUE(RpMatUVAnim_FillSlot(
        uv, 0,
        test::MovingUVAnim(RT_UV_PARAM_SCHEME, "wave", 0, {0, 1, 1, 0, 0, 0}, {0, 1, 1, 0, 1, 0})));
    ASSERT_TRUE(RpMatUVAnim_SyncMatrices(uv));
    // Clears bits 25 and 26 and writes 2 there, the value the style guide's UVtangent="step"
    // gives.
    FwMaterialStyle_Of(material)->word = (FW_DEFAULT_MATERIAL_STYLE & ~(3u << 25)) | 2u << 25;
    SharedClump(material);
    SharedClump(material);
    EXPECT_EQ(Registry().AnimatedCount(), 1);
    RtKeyPlayer* player = RpMatUVAnim_GetSlotPlayer(material, 0);
    EXPECT_EQ(player->anim->scheme->id, FW_ID_UV_STEP_SCHEME);
    // The player keeps an interpolate pointer besides its animation's scheme, so both have to be
    // switched to stepping.
    EXPECT_EQ(player->interpolate, RtKeyScheme_Find(FW_ID_UV_STEP_SCHEME)->interpolate);
    LayerManager::SetFrameInfo(0.25f, 1);
    // One update of 0.25 for two clumps: advancing once per clump would give 0.5. The value at
    // index 4 runs from 0 to 1 and is still 0, so the first keyframe is held.
    EXPECT_FLOAT_EQ(player->time, 0.25f);
    EXPECT_FLOAT_EQ(static_cast<RtUVSlot*>(RtKeyPlayer_GetSlot(player, 0))->values[4], 0.0f);
    RpSurfaceMat_Destroy(material);
}

// Matrix-form animations keep their scheme: their values are no angles.
TEST_F(RegistryTest, OnlyParameterAnimationsStep) {
    RpSurfaceMat* material = RpSurfaceMat_Create();
    RpMatUVAnim* uv = RpMatUVAnim_Of(material);
    ASSERT_TRUE(RpMatUVAnim_FillSlot(
        uv, 0,
        test::MovingUVAnim(RT_UV_MATRIX_SCHEME, "m", 0, {1, 0, 0, 1, 0, 0}, {1, 0, 0, 1, 1, 0})));
    FwMaterialStyle_Of(material)->word = (FW_DEFAULT_MATERIAL_STYLE & ~(3u << 25)) | 2u << 25;
    // Called directly, with no clump set up. The style word asks for stepping, so the unchanged
    // scheme is down to the animation's form.
    MaterialRegistry::PrepareMaterialUV(material);
    EXPECT_EQ(RpMatUVAnim_GetSlotPlayer(material, 0)->anim->scheme->id, RT_UV_MATRIX_SCHEME);
    RpSurfaceMat_Destroy(material);
}

}  // namespace
}  // namespace layer_test
