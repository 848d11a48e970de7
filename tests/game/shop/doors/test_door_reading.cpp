// The doors a scene file's companion XML names, on shops the tests write.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/angles.h"
#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/world_membership.h"
#include "framework/scene/inches.h"
#include "framework/scene/scene_names.h"
#include "tests/support/shop/shop_fixture.h"
#include "tools/mkdata/shop_files.h"

namespace shop_test {
namespace {

using mkdata::ShopDoorLeaf;

// Tests that write a shop's files, load the scene from them and look doors up by the name of their
// clump's xform.
class DoorReading : public ShopTest {
protected:
    // Returns the first match or null. The pointer leads into the scene's own list, so the scene
    // must outlive it.
    static const ShopDoor* Named(const ShopScene& scene, const std::string& name) {
        for (const ShopDoor& door : scene.Doors().List())
            if (name == GetXformName(door.Clump()->xform)) return &door;
        return nullptr;
    }
    static RwVec3 RightOf(const ShopDoor& door) {
        return RwXform_GetWorldMatrix(door.Clump()->xform)->right;
    }
};

void ExpectVec(const RwVec3& got, const RwVec3& want) {
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
    EXPECT_NEAR(got.z, want.z, 1e-4f);
}

TEST_F(DoorReading, TheElementsAttributesGiveTheRecords) {
    // The generated level 1 shop is kept and just its doors are replaced, so the rest of the scene
    // loads as usual.
    mkdata::ShopDescription shop = mkdata::ShopDescriptionForLevel(1);
    const RwVec3 at{20 * C, 0.0f, 10 * C};
    const RwVec3 west{-1, 0, 0}, east{1, 0, 0}, north{0, 0, 1};
    // The two flags at the end of an entry tell whether the leaf gets a clump and whether the XML
    // gets its element; Ghost lacks the first and Bare the second. DoorA and DoorB face different
    // ways so that the checks can tell whose axis the pair took.
    shop.doors = {
        {"DoorA",
         at,
         west,
         {{"type", "Slide"},
          {"speed", "-50"},
          {"radius", "2"},
          {"linked", "DoorB"},
          {"left", "yes"}}},
        {"DoorB", at, north, {{"type", "slide"}, {"linked", "DoorA"}}},
        {"Single", at, east, {{"type", "Swing"}, {"left", "yes"}}},
        {"Swinger",
         at,
         east,
         {{"type", "swing"}, {"left", "1"}, {"maxangle", "90"}, {"minangle", "45"}}},
        {"Inner", at, east, {{"internal", "true"}, {"left", "true"}}},
        {"Odd",
         at,
         east,
         {{"speed", "nan"}, {"radius", "inf"}, {"maxangle", "1e999"}, {"minangle", "abc"}}},
        {"Lonely", at, east, {{"linked", "Nobody"}, {"speed", "3.5 fast"}}},
        {"Ghost", at, east, {{"type", "swing"}}, false, true},
        {"Bare", at, east, {}, true, false}};
    // The files must be on disk before the scene is loaded, since loading reads them.
    WriteShop(shop);
    std::unique_ptr<TestShopScene> scene = LoadedScene(1);
    ASSERT_NE(scene, nullptr);

    // The doors keep the order they were written in, and a door needs both its clump and its
    // element to be listed.
    const char* order[] = {"DoorA", "DoorB", "Single", "Swinger", "Inner", "Odd", "Lonely"};
    ASSERT_EQ(scene->Doors().List().size(), std::size(order))
        << "Ghost has no clump, Bare no element";
    // The size was asserted above, so the index stays inside the list.
    for (size_t i = 0; i < std::size(order); ++i)
        EXPECT_STREQ(GetXformName(scene->Doors().List()[i].Clump()->xform), order[i]);

    struct Case {
        const char* name;
        ShopDoor::Kind kind;
        float speed, radius, radiusSquared, maxAngle, minAngle;
        const char* linked;
    };
    // A negative speed loses its sign, and a radius is a multiple of 25.4: "2" gives 50.8, squared
    // 2580.64. The default radius 38.1 gives 1451.61. "Swing" with a capital is not "swing", so
    // Single slides. Odd's unusable numbers fall back to the defaults, while "3.5 fast" yields its
    // leading 3.5. Angles are written in degrees and kept in radians.
    const Case cases[] = {
        {"DoorA", ShopDoor::Kind::Slide, 50.0f, Inches(20), 2580.64f, 0, 0, "DoorB"},
        {"DoorB", ShopDoor::Kind::Slide, Inches(10), Inches(15), 1451.61f, 0, 0, "DoorA"},
        {"Single", ShopDoor::Kind::Slide, Inches(10), Inches(15), 1451.61f, 0, 0, nullptr},
        {"Swinger", ShopDoor::Kind::Swing, Inches(10), Inches(15), 1451.61f, 1.5707963f, kQuarterPi,
         nullptr},
        {"Odd", ShopDoor::Kind::Slide, Inches(10), Inches(15), 1451.61f, 0, 0, nullptr},
        {"Lonely", ShopDoor::Kind::Slide, 3.5f, Inches(15), 1451.61f, 0, 0, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ShopDoor* door = Named(*scene, c.name);
        ASSERT_NE(door, nullptr);
        EXPECT_EQ(door->DoorKind(), c.kind);
        EXPECT_FLOAT_EQ(door->Speed(), c.speed);
        EXPECT_NEAR(door->Radius(), c.radius, 1e-4f);
        EXPECT_NEAR(door->RadiusSquared(), c.radiusSquared, 1e-2f);
        EXPECT_NEAR(door->MaxAngle(), c.maxAngle, 1e-6f);
        EXPECT_NEAR(door->MinAngle(), c.minAngle, 1e-6f);
        // A link is resolved by name to a door of the same scene. Lonely names a door that does
        // not exist and ends up without a partner.
        EXPECT_EQ(door->Linked(), c.linked ? Named(*scene, c.linked) : nullptr);
        EXPECT_EQ(door->CurrentState(), ShopDoor::State::Closed);
        EXPECT_EQ(door->SlideOffset(), 0.0f);
        EXPECT_EQ(RpClump_GetWorld(door->Clump()), scene->World());
    }

    const ShopDoor& a = *Named(*scene, "DoorA");
    // The leaf's own box: 1 across, 12.7 along its at axis, its height left out.
    EXPECT_NEAR(a.Width(), std::sqrt(1.0f + Inches(5) * Inches(5)), 1e-4f);
    // The point lies half the leaf's 12.7 along its at axis, which faces west here, so x drops by
    // 6.35.
    ExpectVec(a.Point(), {at.x - Inches(2.5), 0.0f, at.z});
    // The pair shares the right axis of the leaf whose name sorts first,
    // not reversed; "yes" is no left.
    ExpectVec(a.OpenDirection(), RightOf(a));
    ExpectVec(Named(*scene, "DoorB")->OpenDirection(), RightOf(a));
    // A single slide without a valid left has its axis reversed, and "yes" is not one.
    const ShopDoor& single = *Named(*scene, "Single");
    ExpectVec(single.OpenDirection(), RwVec3_Scale(RightOf(single), -1.0f));
    ExpectVec(Named(*scene, "Swinger")->OpenDirection(), RightOf(*Named(*scene, "Swinger")));
    // An inner door gets a zero vector, so it has no side that counts as inside.
    ExpectVec(Named(*scene, "Inner")->OpenDirection(), {0, 0, 0});
}

// A kitchen's doors follow the shop's and keep the default radius.
TEST_F(DoorReading, KitchenDoorsComeLastAndIgnoreTheirRadius) {
    mkdata::ShopDescription kitchen = Mkdata_KitchenDescription(0);
    kitchen.doors = {{"KitchenDoor", {3 * C, 0.0f, 3 * C}, {1, 0, 0}, {{"radius", "3"}}}};
    WriteShop(kitchen);
    std::unique_ptr<TestShopScene> scene = LoadedScene(3);
    ASSERT_NE(scene, nullptr);
    ASSERT_FALSE(scene->Doors().Empty());
    const ShopDoor& last = scene->Doors().List().back();
    EXPECT_STREQ(GetXformName(last.Clump()->xform), "KitchenDoor");
    // Shop and kitchen doors share one list, but the clump belongs to the kitchen's own world.
    EXPECT_EQ(RpClump_GetWorld(last.Clump()), scene->KitchenWorld());
    // Read like a shop door's, the "3" would have given 76.2.
    EXPECT_FLOAT_EQ(last.Radius(), Inches(15));
    EXPECT_NEAR(last.RadiusSquared(), 1451.61f, 1e-2f);
}

TEST_F(DoorReading, AShopWithoutDoorsHasNoFirstDoorPoint) {
    mkdata::ShopDescription shop = mkdata::ShopDescriptionForLevel(1);
    shop.doors.clear();
    WriteShop(shop);
    std::unique_ptr<TestShopScene> scene = LoadedScene(1);
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(scene->Doors().Empty());
    // Filled beforehand so that the check below can tell that a failed call leaves the caller's
    // vector alone.
    RwVec3 out{1, 2, 3};
    EXPECT_FALSE(scene->GetFirstDoorPoint(&out));
    ExpectVec(out, {1, 2, 3});
    // The points lie far apart on both sides of the origin; without a door nothing separates them.
    EXPECT_FALSE(scene->Doors().Separate({0, 0, 100}, {0, 0, -100}));
}

}  // namespace
}  // namespace shop_test
