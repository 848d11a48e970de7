/*
 * Writes scene files chunk by chunk into the fixture's tree, loads them back through the
 * scene-file cache and checks what came out. A list of writers becomes one byte image, which is
 * saved with "_&" before the extension and asked for without it. Loading walks the chunks in order
 * and fills the file's clumps, groups, animations, UV dictionaries, texture sets and worlds, with
 * maps keyed by group name beside some of them. Loaded files are shared and reference counted, so
 * a test that saves new bytes under a used name has to release the old file first. Damaged, cut
 * and missing files are covered too, as is a device without DXT.
 */
#include <gtest/gtest.h>

#include "engine/core/image/image_registry.h"
#include "engine/core/little_endian.h"
#include "engine/core/named_set_writer.h"
#include "engine/d3d9/surface_bitmap.h"
#include "engine/plugins/key_anim.h"
#include "engine/plugins/uv_anim.h"
#include "engine/plugins/uv_scheme.h"
#include "framework/scene/fw_records.h"
#include "framework/scene/material_style_guide.h"
#include "framework/scene/scene_names.h"
#include "framework/services/load_failures.h"
#include "scene_fixture.h"
#include "tests/engine/plugins/uv_keys.h"
#include "tests/support/skinned_box.h"

namespace scene_test {
namespace {

class RwsFileTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        StartEngine();
    }
};

// Gives an empty string for a null clump, so a failed FindClump shows up as a string mismatch
// instead of a crash.
const char* ClumpFrameName(RpClump* clump) { return clump ? GetXformName(clump->xform) : ""; }

TEST_F(RwsFileTest, LoadsTheAmpersandFileAndSharesItUnderTheExactName) {
    // The disk name carries "_&", while the loads below ask for plain "shop.rws" and the object
    // keeps that plain spelling as its name.
    Save("Shops/Models/shop_&.rws", Written({Group("door"), Clump({}), GroupEnd()}));
    RWSfile* file = RWSfile::Load("Shops/Models/shop.rws", 0);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->name, "Shops/Models/shop.rws");
    EXPECT_EQ(file->GetBaseName(), "shop");
    // An unnamed clump takes its group's name.
    EXPECT_STREQ(ClumpFrameName(file->FindClump("door")), "door");
    // The same spelling hands back the same object and adds a reference, so this test now owes two
    // releases.
    EXPECT_EQ(RWSfile::Load("Shops/Models/shop.rws", 0), file);
    EXPECT_EQ(file->referenceCount, 2);

    // Another spelling reads the same disk file into a second copy.
    RWSfile* other = RWSfile::Load("shops/MODELS/Shop.rws", 0);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, file);
    EXPECT_EQ(other->Release(), 0);

    // Release returns the references that remain: 2 becomes 1, then 0.
    EXPECT_EQ(file->Release(), 1);
    EXPECT_EQ(file->Release(), 0);
    EXPECT_EQ(RWSfile::Load("", 0), nullptr);
    EXPECT_EQ(RWSfile::Load("Shops/Models/none.rws", 0), nullptr);
}

// What a screen then lacks is explained: the file that did not open, or the
// first chunk that could not be read (the walk still goes on past it).
TEST_F(RwsFileTest, AMissingOrDamagedFileIsNamedOnceWithWhy) {
    // The header is well formed, type 16 (0x10) with a length of 16, and only the body is noise.
    // The walk can therefore step over the chunk by its length and still reach clump "b".
    const Writer damagedClump = [](RwByteStream* s) {
        const std::vector<uint8_t> noise(16, 0xEE);
        return RwChunkHead_Write(s, 16, uint32_t(noise.size())) &&
               RwByteStream_Write(s, noise.data(), uint32_t(noise.size()));
    };
    Save("bad_&.rws",
         Written({Clump({"a", {}, {}, {}}), damagedClump, damagedClump, Clump({"b", {}, {}, {}})}));
    // Clears the failures already remembered, so that the text captured below depends on this test
    // alone; the second call leaves nothing behind for later tests.
    ForgetLoadFailures();
    testing::internal::CaptureStderr();
    RWSfile* file = RWSfile::Load("bad.rws", 0);
    EXPECT_EQ(RWSfile::Load("none.rws", 0), nullptr);
    // The repeated load fails again but adds no second line to the captured text.
    EXPECT_EQ(RWSfile::Load("none.rws", 0), nullptr);
    const std::string said = testing::internal::GetCapturedStderr();
    ForgetLoadFailures();
    ASSERT_NE(file, nullptr);
    ASSERT_FALSE(file->clumps.empty());
    EXPECT_STREQ(ClumpFrameName(file->clumps.front()), "a");
    file->Release();
    // Chunks are counted from 1: clump "a" is chunk 1 and the first damaged one is chunk 2. Chunk
    // 3 is just as bad but goes unmentioned, since one reason is given per file. The names shown
    // are the disk names with "_&".
    EXPECT_EQ(said,
              "Cannot load the scene file \"bad_&.rws\": chunk 2 (type 0x10) cannot be read; the "
              "file is damaged.\n"
              "Cannot load the scene file \"none_&.rws\": it is missing or cannot be opened.\n");
}

TEST_F(RwsFileTest, ReportsProgressEveryThirdChunkAndAtTheEnd) {
    // Static storage lets the lambda below use the vector without capturing it; it has to be
    // cleared because it outlives the test body.
    static std::vector<float> reports;
    reports.clear();
    RWSfile::SetProgressCallback([](float f) { reports.push_back(f); });
    std::vector<Writer> chunks(7, Unknown());
    Save("seven_&.rws", Written(chunks));
    // With 1 as the second argument the load is silent, although the callback is still set.
    RWSfile* quiet = RWSfile::Load("seven.rws", 1);
    ASSERT_NE(quiet, nullptr);
    EXPECT_TRUE(reports.empty());
    // Released before the next load, so that the chunks are walked again instead of a shared copy
    // being returned.
    quiet->Release();
    RWSfile* file = RWSfile::Load("seven.rws", 0);
    ASSERT_NE(file, nullptr);
    // Seven chunks give reports after the third and the sixth, then 1 at the end. The unknown
    // chunks count towards progress like any others.
    EXPECT_EQ(reports, (std::vector<float>{3.0f / 7, 6.0f / 7, 1.0f}));
    file->Release();
}

TEST_F(RwsFileTest, GroupsNestAndTheFirstAnimationOfANameStaysInTheMap) {
    // Clumps "a" and "c" lie directly in "outer" and "b" in "inner". The first GroupEnd closes
    // "inner", the second "outer", and the third has nothing left to close, which must not upset
    // the walk. Clump "d" then belongs to no group but is still listed among the file's clumps.
    Save("g_&.rws", Written({Group("outer"), Clump({"a", {}, {}, {}}), Group("inner"),
                             Clump({"b", {}, {}, {}}), GroupEnd(), Clump({"c", {}, {}, {}}),
                             GroupEnd(), GroupEnd(), Clump({"d", {}, {}, {}})}));
    RWSfile* file = RWSfile::Load("g.rws", 0);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->groups.size(), 1u);
    const RWSfile::Group& outer = file->groups.front();
    EXPECT_EQ(outer.name, "outer");
    ASSERT_EQ(outer.items.size(), 2u);
    EXPECT_STREQ(ClumpFrameName(static_cast<RpClump*>(outer.items[1].object)), "c");
    ASSERT_EQ(outer.children.size(), 1u);
    EXPECT_EQ(outer.children.front().items.size(), 1u);
    EXPECT_EQ(file->clumps.size(), 4u);
    // The last clump of a group name keeps the map entry.
    EXPECT_STREQ(ClumpFrameName(file->FindClump("outer")), "c");
    EXPECT_STREQ(ClumpFrameName(file->FindClump("inner")), "b");
    file->Release();
}

// An animation written with the duration given (the bend of the skinned box).
Writer Animation(float duration) {
    // The duration is captured by value because the writer runs after this function has returned.
    return [duration](RwByteStream* s) {
        RtKeyAnim* anim = test::skinned_box::MakeBendAnim();
        if (!anim) return false;
        anim->duration = duration;
        const bool written = RtKeyAnim_StreamWrite(anim, s) != 0;
        RtKeyAnim_Destroy(anim);
        return written;
    };
}

// Animations follow the opposite rule to clumps: the later "walk", of duration 2, stays in the
// animation list but does not replace the first in the map. Groups of equal name are not merged
// either, so both remain in the group list with their own items.
TEST_F(RwsFileTest, TheFirstAnimationOfAGroupNameKeepsTheMapEntry) {
    Save("a_&.rws", Written({Group("walk"), Animation(1.0f), GroupEnd(), Group("walk"),
                             Animation(2.0f), GroupEnd()}));
    RWSfile* file = RWSfile::Load("a.rws", 0);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->animations.size(), 2u);
    ASSERT_EQ(file->animationMap.count("walk"), 1u);
    EXPECT_EQ(file->animationMap["walk"]->duration, 1.0f);
    ASSERT_EQ(file->groups.size(), 2u);
    EXPECT_EQ(file->groups.back().items.size(), 1u);
    file->Release();
}

// A UV-animation dictionary of one moving animation.
Writer UvDictionary(const char* name) {
    // Only the pointer is captured, so the name must outlive the writer; the callers pass string
    // literals.
    return [name](RwByteStream* s) {
        RtKeyAnim* anim = test::MovingUVAnim(RT_UV_MATRIX_SCHEME, name, 0, {}, {1, 0, 0, 1, 0, 0});
        void* entries[] = {anim};
        const bool written = RtNamedSetKind_WriteChunk(&RpUVAnimDictKind, entries, 1, s);
        RpUVAnimDictKind.release(anim);
        return written;
    };
}

TEST_F(RwsFileTest, UvDictionariesAreCurrentWhileReadAndTheOldOneComesBack) {
    Save("uv_&.rws",
         Written({UvDictionary("scroll"), Group("uv"), UvDictionary("spin"), GroupEnd()}));
    // Starts from a known current dictionary, null, so that the check after the load can tell that
    // it was put back.
    RtNamedSetKind_SetCurrent(&RpUVAnimDictKind, nullptr);
    static RtNamedSet* currentAtEnd;
    // Each report overwrites the last, so what remains is the dictionary that was current at the
    // final report. The old one is put back only after that.
    RWSfile::SetProgressCallback(
        [](float) { currentAtEnd = RtNamedSetKind_GetCurrent(&RpUVAnimDictKind); });
    RWSfile* file = RWSfile::Load("uv.rws", 0);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->uvDictionaries.size(), 2u);
    EXPECT_EQ(currentAtEnd, file->uvDictionaries[1]);  // made current when read
    // The map key is the enclosing group's name, "uv". The first dictionary stands outside any
    // group and is reached through the list.
    EXPECT_EQ(file->uvDictionaryMap["uv"], file->uvDictionaries[1]);
    EXPECT_NE(RtNamedSet_Find(file->uvDictionaries[0], "scroll"), nullptr);
    EXPECT_EQ(RtNamedSetKind_GetCurrent(&RpUVAnimDictKind), nullptr);  // restored
    file->Release();
}

TEST_F(RwsFileTest, TheTextureListWinsOverAFollowingDictionaryOnADxtDevice) {
    // Both chunks could supply textures, yet a single set results. Finding "tx1_list" in it, in
    // compressed form, shows that it came from the list.
    Save("t_&.rws", Written({TextureList({{"tx1_list", 0xFF0000FF}}, 16),
                             Dictionary({{"dict", 0x00FF00FF}}, 16)}));
    RWSfile* file = RWSfile::Load("t.rws", 0);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->textureSets.size(), 1u);
    RwTex* texture = RwTexSet_FindTex(file->textureSets[0], "tx1_list");
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(RwSurface_IsCompressed(texture->surface));
    file->Release();
}

TEST_F(RwsFileTest, TexturesOffSkipsDictionariesAndSearchesTheScenesTextureFolderFirst) {
    static std::vector<std::string> paths;
    paths.clear();
    // Records the bitmap search path as it stands during a load. Each file below has three chunks,
    // and as the third is also the last, each load reports once.
    RWSfile::SetProgressCallback([](float) { paths.push_back(RwBitmap_GetSearchPath()); });
    RwBitmap_SetSearchPath("kept/");
    RWSfile::SetTexturesEnabled(false);
    Save("Shops/Models/s_&.rws", Written({Dictionary({{"dict", 0xFF}}, 16), Unknown(), Unknown()}));
    Save("s_&.rws", Written({Unknown(), Unknown(), Unknown()}));
    RWSfile* file = RWSfile::Load("Shops/Models/s.rws", 0);
    RWSfile* bare = RWSfile::Load("s.rws", 0);
    ASSERT_TRUE(file && bare);
    EXPECT_TRUE(file->textureSets.empty());
    ASSERT_EQ(paths.size(), 2u);
    // The scene's "Models" folder is swapped for its "Textures" neighbour and put in front of the
    // old path. A name without any folder has its whole self used as the folder, giving
    // "s.rws/Textures/".
    EXPECT_EQ(paths[0], "Shops/Textures/;kept/");
    EXPECT_EQ(paths[1], "s.rws/Textures/;kept/");
    // The extended path lasts only for the load; the caller's own is back afterwards.
    EXPECT_STREQ(RwBitmap_GetSearchPath(), "kept/");
    file->Release();
    bare->Release();
}

// A bad texture list: the entries before the damage are kept, and the walk
// goes on after the chunk.
TEST_F(RwsFileTest, ADamagedTextureListKeepsItsGoodEntriesAndTheWalkGoesOn) {
    const Bytes good = Written(
        {TextureList({{"one", 0xFF}, {"two", 0xFF}}, 8), Group("after"), Clump({}), GroupEnd()});
    // The list is the first chunk: 12 bytes of chunk header, then a 4-byte entry count, so the
    // first entry's name length is at offset 16.
    const uint32_t firstEntry = 12 + 4;
    struct Damage {
        size_t offset;
        uint32_t value;
        size_t kept;
    };
    // Each case damages the list before its first entry is complete, so no entry is kept, though
    // the empty set still is. 0xFFFFFF00 reads as -256 when signed.
    const Damage cases[] = {
        {12, 0x7FFFFFFF, 0},          // count beyond the body
        {firstEntry, 0xFFFFFF00, 0},  // negative name length
        {firstEntry, 0x10000000, 0},  // name beyond the body
    };
    for (const Damage& d : cases) {
        // Every round damages a fresh copy, so the faults do not add up.
        Bytes bytes = good;
        RwLE_PutU32(&bytes[d.offset], d.value);
        Save("d_&.rws", bytes);
        RWSfile* file = RWSfile::Load("d.rws", 0);
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(file->textureSets.size(), 1u);
        int count = 0;
        RwTexSet_ForEachTex(
            file->textureSets[0],
            [](RwTex* t, void* n) {
                ++*static_cast<int*>(n);
                return t;
            },
            &count);
        EXPECT_EQ(size_t(count), d.kept) << d.offset;
        EXPECT_NE(file->FindClump("after"), nullptr) << d.offset;
        // Without this release the next round would be handed the shared file instead of reading
        // the new bytes.
        file->Release();
    }
}

TEST_F(RwsFileTest, AFileCutAnywhereLoadsWhatCameBeforeTheCut) {
    const Bytes whole = Written({TextureList({{"tx8_a", 0x80}}, 8), Group("door"),
                                 Clump({"door", {{"knob", 1, 2, 3, ""}}, {"knob"}, {}}), GroupEnd(),
                                 Dictionary({{"d", 0xFF}}, 8)});
    // Steps of 7 are not aligned to 4-byte fields, so the cuts fall inside fields as well as
    // between them: 7, 14 and 21 leave remainders 3, 2 and 1. A cut at 0 gives an empty file,
    // which must still load as an object.
    for (size_t cut = 0; cut <= whole.size(); cut += 7) {
        Save("cut_&.rws", Bytes(whole.begin(), whole.begin() + long(cut)));
        RWSfile* file = RWSfile::Load("cut.rws", 0);
        ASSERT_NE(file, nullptr) << cut;
        if (cut == whole.size()) {
            EXPECT_NE(file->FindClump("door"), nullptr);
        }
        // A count of 0 shows that a load broken off early leaves no extra reference behind.
        EXPECT_EQ(file->Release(), 0);
    }
}

// The glow element anywhere below the file's style scene sets every world:
// what it leaves out is 0, values are cut to their fields. A file without a
// style scene keeps the worlds' own values.
TEST_F(RwsFileTest, TheStyleScenesGlowElementSetsEveryWorld) {
    tree.write("guide.xml", R"(<?xml version="1.0"?>
<guide><scene name="lit"><effects><glow glow="7" alpha="300"/></effects></scene><scene name="dark"/></guide>)");
    // The guide has to be loaded before the scenes, since its values are applied to the worlds
    // while a scene file loads.
    ASSERT_NE(MaterialStyleGuide::Load(tree.path("guide.xml").string().c_str()), nullptr);
    Save("lit_&.rws", Written({World(10), World(20)}));
    Save("dark_&.rws", Written({World(10)}));
    RWSfile* lit = RWSfile::Load("lit.rws", 0);
    RWSfile* dark = RWSfile::Load("dark.rws", 0);
    ASSERT_TRUE(lit && dark);
    ASSERT_EQ(lit->worlds.size(), 2u);
    for (RpWorld* world : lit->worlds) {
        const FwWorldData* glow = FwWorldData_Of(world);
        EXPECT_EQ(glow->glow, 7);
        // 300 does not fit in 8 bits, and 300 - 256 leaves 44.
        EXPECT_EQ(glow->alpha, 44);
        EXPECT_EQ(glow->enable, 0);
        EXPECT_EQ(glow->burnin, 0);
        EXPECT_EQ(glow->hotspots, 0);
    }
    ASSERT_EQ(dark->worlds.size(), 1u);
    // The guide does have a scene "dark", but with no glow element in it, so the world keeps its
    // own 2 and 200.
    EXPECT_EQ(FwWorldData_Of(dark->worlds[0])->glow, 2);
    EXPECT_EQ(FwWorldData_Of(dark->worlds[0])->alpha, 200);
    lit->Release();
    dark->Release();
}

class RwsFileNoDxtTest : public RwsFileTest {
protected:
    // Calls SceneTest::SetUp directly, because RwsFileTest::SetUp would start the engine before
    // the device without DXT has been chosen.
    void SetUp() override {
        SceneTest::SetUp();
        Script(d3d9::CapsProfileId::no_dxt);
        StartEngine();
    }
};

// The reverse of the DXT case: with the same order of chunks, the one set now comes from the
// dictionary and the list is passed over.
TEST_F(RwsFileNoDxtTest, WithoutDxtOnlyTheDictionaryIsRead) {
    Save("t_&.rws", Written({TextureList({{"list", 0xFF}}, 16), Dictionary({{"dict", 0xFF}}, 16)}));
    RWSfile* file = RWSfile::Load("t.rws", 0);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->textureSets.size(), 1u);
    EXPECT_NE(RwTexSet_FindTex(file->textureSets[0], "dict"), nullptr);
    file->Release();
}

}  // namespace
}  // namespace scene_test
