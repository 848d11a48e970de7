// The chopper game's files read back as the game reads them: the clumps by
// group name with their named pieces, the helicopter's animation, the
// missile's bounds, the shockwave's texture animation, the saucer lying
// flat as loaded, and the pictures and sounds by name.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/core/xform.h"
#include "engine/plugins/key_anim.h"
#include "engine/plugins/key_player.h"
#include "engine/plugins/uv_anim.h"
#include "engine/world/geometry.h"
#include "engine/world/material.h"
#include "framework/scene/scene_bounds.h"
#include "framework/scene/scene_model.h"
#include "shop_files_fixture.h"
#include "tools/mkdata/chopper_data.h"

namespace shop_files_test {
namespace {

namespace fs = std::filesystem;

// The base class has written the scenes and style guides and started the engine by the time the
// chopper data is written, so the writer runs beside a live engine in the same folder.
class ChopperFilesTest : public ShopFilesTest {
protected:
    void SetUp() override {
        ShopFilesTest::SetUp();
        ASSERT_TRUE(Mkdata_WriteChopperData(tree.root()));
    }
};

// A set, so the order of the pieces in the clump does not count, and pieces that share a name make
// one entry.
std::set<std::string> PieceNames(RpClump* clump) {
    std::set<std::string> names;
    for (RpDrawable* atomic : CollectClumpAtomics(clump))
        names.insert(GetXformName(atomic->object.xform));
    return names;
}

// Copies the literals into strings, so that the comparison with PieceNames goes by text and not by
// pointer.
std::set<std::string> Names(std::initializer_list<const char*> list) {
    return {list.begin(), list.end()};
}

TEST_F(ChopperFilesTest, EveryModelFileHoldsItsClumpsAndNamedPieces) {
    const char* const* wreck = kMkdataHeliWreckPieces;
    const char* const* broken = kMkdataUfoPieces;
    const struct {
        const char* file;
        const char* clump;
        std::set<std::string> pieces;
    } cases[] = {
        {"MiniGames/Models/obj_mini_heli.rws", "obj_city_heli", Names({"heli_body"})},
        {"MiniGames/Models/obj_mini_heli.rws", "obj_mini_missile", Names({"missile_body"})},
        {"MiniGames/Models/obj_mini_heli.rws", "obj_mini_helidead",
         Names({wreck[0], wreck[1], wreck[2], wreck[3]})},
        {"MiniGames/Models/obj_mini_ufo.rws", "ufo", Names({"ufo_mesh"})},
        {"MiniGames/Models/obj_mini_ufo.rws", "ufodead",
         Names({broken[0], broken[1], broken[2], broken[3], broken[4]})},
        {"MiniGames/Models/obj_mini_sphere.rws", "sphere", Names({"sphere_mesh"})},
        {"MiniGames/Models/obj_part_explosion.rws", "obj_part_explosion",
         Names({"obj_part_explosion_body"})},
        {"MiniGames/Models/obj_part_exglow.rws", "obj_part_exglow",
         Names({"obj_part_exglow_body"})},
        {"MiniGames/Models/obj_mini_shockwave.rws", "obj_mini_shockwave",
         Names({"shockwave_ring"})},
    };
    // A file with several clumps appears once for each clump, and the trace names both, so a
    // failure shows which pair it belongs to.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.clump);
        RWSfile* file = Load(c.file);
        ASSERT_NE(file, nullptr);
        RpClump* clump = file->FindClump(c.clump);
        ASSERT_NE(clump, nullptr);
        // Whole sets are compared: a piece too many fails just as a missing one does. The
        // helicopter's wreck must have exactly its four names, the broken saucer its five.
        EXPECT_EQ(PieceNames(clump), c.pieces);
    }
    // The shop's visitor is the saucer file's first clump.
    RWSfile* ufo = Load("MiniGames/Models/obj_mini_ufo.rws");
    // Compares pointers, which works because both sides come from the same loaded file.
    EXPECT_EQ(ufo->clumps.at(0), ufo->FindClump(kMkdataShopSaucerClump));
}

// The helicopter's file holds one animation; the helicopter's sphere, which
// sizes its collision test, spans its rotor; the missile has bounds to
// sweep; the saucers are turned to lie flat.
TEST_F(ChopperFilesTest, TheHelicopterAndMissileHaveBoundsAndTheSaucersLieFlat) {
    RWSfile* heli = Load("MiniGames/Models/obj_mini_heli.rws");
    ASSERT_NE(heli, nullptr);
    ASSERT_EQ(heli->animations.size(), 1u);
    EXPECT_FLOAT_EQ(heli->animations[0]->duration, kMkdataHeliIdleSeconds);
    SceneModel model;
    ASSERT_TRUE(model.Init(heli->FindClump("obj_city_heli")));
    EXPECT_TRUE(model.AddAnim("obj_city_heli", heli->animations[0]));
    // The radius must lie between one and two half spans of the rotor. With a half span of 10, a
    // sphere of 12 passes, one of 9 could not reach the rotor's tips, and one of 20 is already too
    // large.
    EXPECT_GE(model.sphere.radius, kMkdataRotorHalfSpan);
    EXPECT_LT(model.sphere.radius, 2.0f * kMkdataRotorHalfSpan);
    // The model was built on the file's clump and animation, so it is let go here, before TearDown
    // releases the file.
    model.Release();

    RwSphere sphere{};
    ASSERT_NE(GetClumpLocalSphere(heli->FindClump("obj_mini_missile"), &sphere), nullptr);
    // The lower bound is strict here, unlike the rotor's: a sphere of exactly half the missile's
    // length fails.
    EXPECT_GT(sphere.radius, kMkdataMissileHalfLength);
    EXPECT_LT(sphere.radius, 2.0f * kMkdataMissileHalfLength);

    RWSfile* ufo = Load("MiniGames/Models/obj_mini_ufo.rws");
    ASSERT_NE(ufo, nullptr);
    for (const char* name : {kMkdataShopSaucerClump, "ufo", "ufodead"}) {
        SCOPED_TRACE(name);
        const RwXformMatrix* m = RwXform_GetWorldMatrix(ufo->FindClump(name)->xform);
        // The at axis has unit length, so a y of 1 or -1 leaves nothing for x and z. A quarter
        // turn about x gives this, in either direction, hence the absolute value; a saucer left
        // unturned would have a y of 0.
        EXPECT_NEAR(std::fabs(m->at.y), 1.0f, 1e-5f) << "the saucer's axis stands upright";
    }
}

// The game times the shockwave by its first material's animation in slot 0.
TEST_F(ChopperFilesTest, TheShockwaveScrollsItsTextureForAKnownTime) {
    RWSfile* file = Load("MiniGames/Models/obj_mini_shockwave.rws");
    ASSERT_NE(file, nullptr);
    const std::vector<RpDrawable*> atomics =
        CollectClumpAtomics(file->FindClump("obj_mini_shockwave"));
    // With exactly one drawable, its first material is the one the game takes the time from. The
    // assert also guards the index below.
    ASSERT_EQ(atomics.size(), 1u);
    RpSurfaceMat* material = atomics[0]->geometry->matList.materials[0];
    EXPECT_NE(material->texture, nullptr);
    const RtKeyPlayer* player = RpMatUVAnim_GetSlotPlayer(material, 0);
    // Both pointers are checked in one assert, which leaves the test before the duration is read
    // through them.
    ASSERT_TRUE(player && player->anim);
    EXPECT_FLOAT_EQ(player->anim->duration, kMkdataShockwaveSeconds);
}

// Checks only that each path is a regular file, not what it holds; a folder of that name would
// fail. Where the file system tells upper from lower case, the spelling must match to the letter.
// EXPECT lets one run list every missing name.
TEST_F(ChopperFilesTest, ThePicturesSoundsAndMusicAreWhereTheGameLooks) {
    const fs::path root = tree.root();
    for (const char* name :
         {"MiniGames/Textures/tex_mini_radar.png", "MiniGames/Textures/tex_mini_enemydot.png",
          "MiniGames/Textures/tex_mini_radarsweep.png", "MiniGames/Textures/tex_mini_office.png",
          "MiniGames/Textures/tex_mini_explosion.png",
          "MiniGames/Textures/tex_mini_helicopterHowTo.png", "Shops/Textures/tx8_misc_smoke1.png",
          "Sound/helicopter/HelicopterExplode1.wav", "Sound/helicopter/HeliLoop.wav",
          "Sound/helicopter/MissileLaunch.wav", "Sound/Music/Druvo/Mini Games/Chopper.ogg"})
        EXPECT_TRUE(fs::is_regular_file(root / name)) << name;
}

}  // namespace
}  // namespace shop_files_test
