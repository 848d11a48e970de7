// The eggs' rules on the generated level-1 shop: which objects are eggs,
// the glass sphere's size, the click, the fade of a picked egg and its
// sparkle on the recording device, and a set-up that fails.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/image/texture.h"
#include "engine/world/drawable.h"
#include "framework/scene/fw_records.h"
#include "framework/scene/inches.h"
#include "framework/scene/scene_bounds.h"
#include "game/shop/general_staff.h"
#include "tests/game/shop/eggs/egg_fixture.h"
#include "tests/support/engine_call_log.h"
#include "tools/mkdata/shop_files.h"
#include "tools/mkdata/shop_scene.h"

namespace shop_test {
namespace {

// What stands before the first underscore must equal "egg", case included. Without an underscore
// the whole name counts, so "egg" passes, while "egg-cash0" fails because a hyphen ends nothing.
TEST(EggNames, AnEggIsNamedEggExactlyBeforeItsFirstUnderscore) {
    const struct {
        const char* name;
        bool egg;
    } cases[] = {{"egg_cash0", true},  {"egg_", true},        {"egg", true},
                 {"Egg_cash0", false}, {"EGG_cash0", false},  {"eggs_cash0", false},
                 {"eg_cash0", false},  {"xegg_cash0", false}, {"", false},
                 {"egg-cash0", false}};
    for (const auto& c : cases) EXPECT_EQ(ShopEggs::IsEggName(c.name), c.egg) << c.name;
}

TEST_F(EggTest, OnlyExactlyNamedObjectsBecomeEggsTheOthersStayProps) {
    mkdata::ShopDescription shop = mkdata::ShopDescriptionForLevel(1);
    // The first name is an egg's. The others differ by a capital and by one extra letter, and must
    // come out as ordinary props instead of vanishing.
    shop.eggs = {{"egg_cash1", {60.0f, Inches(5), 30.0f}, 1.0f},
                 {"Egg_cash2", {80.0f, Inches(5), 30.0f}, 1.0f},
                 {"eggs_necklace0", {100.0f, Inches(5), 30.0f}, 1.0f}};
    WriteShop(shop);
    ASSERT_NE(Open(), nullptr);
    ASSERT_NE(view->Eggs(), nullptr);
    EXPECT_EQ(EggNames(), std::vector<std::string>{"egg_cash1"});
    std::vector<std::string> props;
    for (const SceneModelOwner& prop : view->Assets().Props())
        props.emplace_back(GetClumpNameOrEmpty(prop->clump));
    for (const char* name : {"Egg_cash2", "eggs_necklace0"})
        EXPECT_NE(std::find(props.begin(), props.end(), name), props.end()) << name;
    // An egg is owned by the eggs alone; listed among the props as well it would show up twice.
    EXPECT_EQ(std::find(props.begin(), props.end(), "egg_cash1"), props.end());
}

TEST_F(EggTest, TheSphereEnclosesALargerEggAndKeepsItsSizeAroundASmallerOne) {
    ASSERT_NE(Open(), nullptr);
    // The expected scale is the egg's half width over the sphere's when the egg is larger, and 1
    // otherwise, so a small egg never shrinks the glass.
    const struct {
        const char* name;
        float scale;
    } cases[] = {{"egg_cash0", 1.0f},
                 {"egg_dress2", mkdata::kLargeEggHalfWidth / kMkdataEggSphereHalfWidth}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ShopEggs::Egg* egg = Egg(c.name);
        ASSERT_NE(egg, nullptr);
        RwSphere model{};
        GetClumpWorldSphere(egg->model, &model);
        // The sphere's matrix is read directly below, so pending changes have to be worked in
        // first.
        RwXform_SyncDirty();
        const RwXformMatrix* sphere = RwXform_GetWorldMatrix(egg->sphere->xform);
        // The length of each axis is the scale along it. Checking all three shows that the sphere
        // is scaled evenly and stays round.
        for (const RwVec3& axis : {sphere->right, sphere->up, sphere->at})
            EXPECT_NEAR(RwVec3_Length(&axis), c.scale, 1e-4f);
        // The glass is centred on the egg's bounding sphere, which need not be where the model has
        // its origin.
        EXPECT_NEAR(sphere->pos.x, model.centre.x, 1e-3f);
        EXPECT_NEAR(sphere->pos.y, model.centre.y, 1e-3f);
        EXPECT_NEAR(sphere->pos.z, model.centre.z, 1e-3f);
        EXPECT_EQ(RpClump_GetWorld(egg->model), view->World());
        EXPECT_EQ(RpClump_GetWorld(egg->sphere), view->World());
    }
}

TEST_F(EggTest, AClickRemembersAnEggOnlyOnItsSphereWithACollectorNamed) {
    ASSERT_NE(Open(), nullptr);
    GeneralStaff* member = PlaceStaff(view, kMember, 0);
    ASSERT_NE(member, nullptr);
    ShopEggs& eggs = *view->Eggs();
    // A hit counts on the glass, not on the egg inside it, and needs a collector. The last case
    // clicks the egg that was already remembered, which must work again.
    const struct {
        const char* what;
        Actor* collector;
        RpClump* hit;
        bool found;
    } cases[] = {{"no collector", nullptr, Egg("egg_cash0")->sphere, false},
                 {"the sphere", member, Egg("egg_cash0")->sphere, true},
                 {"the egg inside", member, Egg("egg_cash0")->model, false},
                 {"nothing", member, nullptr, false},
                 {"the other sphere", member, Egg("egg_dress2")->sphere, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A click on another egg before.
        int32_t column = -1, row = -1;
        // Each case starts with the dress egg remembered. A click that finds nothing must
        // therefore clear it, not merely leave it alone, for Clicked to be null below.
        eggs.SetCollector(member);
        ASSERT_TRUE(
            eggs.FindEggCell(&column, &row, Egg("egg_dress2")->sphere, &view->Grids().Floor()));
        eggs.SetCollector(c.collector);
        // Reset after the first click, so a column of 0 or more can come from nothing but the
        // click under test.
        column = -1;
        EXPECT_EQ(eggs.FindEggCell(&column, &row, c.hit, &view->Grids().Floor()), c.found);
        EXPECT_EQ(eggs.Clicked(), c.found ? c.hit : nullptr);
        EXPECT_EQ(column >= 0, c.found);
    }
}

// The picked egg's alpha as its drawables carry it, -1 once destroyed.
int PickedAlpha(const ShopEggs& eggs) {
    if (!eggs.PickedModel()) return -1;
    int alpha = -1;
    // The alpha is taken from the glass sphere's drawables. With several of them the last one
    // visited decides.
    RpClump_ForAllDrawables(
        eggs.PickedSphere(),
        [](RpDrawable* drawable, void* data) {
            *static_cast<int*>(data) = FwAtomicData_Of(drawable)->colourOverride.alpha;
            return drawable;
        },
        &alpha);
    return alpha;
}

TEST_F(EggTest, APickedEggFadesForAboutASecondThenBothClumpsAreDestroyed) {
    ASSERT_NE(Open(), nullptr);
    GeneralStaff* member = PlaceStaff(view, kMember, 0);
    ASSERT_NE(member, nullptr);
    // Counted before the pick, to tell later how many clumps the fade removed.
    const size_t shown = ClumpNames(view->World()).size();
    PickNow("egg_cash0", member);
    EXPECT_EQ(view->Eggs()->PickTime(), kStart);
    // The glass starts its fade at 75, and the picked clumps stay in the world while it lasts.
    EXPECT_EQ(PickedAlpha(*view->Eggs()), 75);
    EXPECT_EQ(RpClump_GetWorld(view->Eggs()->PickedModel()), view->World());
    // The alpha falls in a straight line from 75 to 0 over one second. Half way 37.5 remains and
    // shows as 38, at 0.9 s 7.5 shows as 8, and at 0.99 s 0.75 still shows as 1. At 1.0 s the
    // clumps are gone.
    const struct {
        float at;
        int alpha;
    } cases[] = {{0.5f, 38}, {0.9f, 8}, {0.99f, 1}, {1.0f, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at);
        app->totalTime = kStart + c.at;
        // A step of zero shows that the fade follows the clock set above.
        view->Eggs()->Update(0.0f);
        EXPECT_EQ(PickedAlpha(*view->Eggs()), c.alpha);
    }
    EXPECT_EQ(view->Eggs()->PickedSphere(), nullptr);
    EXPECT_EQ(view->Eggs()->PickTime(), 0.0f);
    EXPECT_EQ(view->Eggs()->FadeCamera(), nullptr);
    // The sparkle is set back to growing, ready for the next pick.
    EXPECT_EQ(view->Eggs()->SparkleGrowing(), 1);
    // Two clumps go, the egg and its glass.
    EXPECT_EQ(ClumpNames(view->World()).size(), shown - 2);
}

// A second pick while the first still fades, and a release mid-fade, leave
// no clump of the first behind.
TEST_F(EggTest, AFadingEggsClumpsGoWithANewPickAndWithTheRelease) {
    ASSERT_NE(Open(), nullptr);
    GeneralStaff* member = PlaceStaff(view, kMember, 0);
    ASSERT_NE(member, nullptr);
    const size_t shown = ClumpNames(view->World()).size();
    PickNow("egg_cash0", member);
    // A quarter of a second in, the first egg is still fading when the second is picked.
    Advance(0.25f);
    PickNow("egg_dress2", member);
    EXPECT_EQ(view->Eggs()->PickedName(), "egg_dress2");
    EXPECT_EQ(view->Eggs()->PickTime(), kStart + 0.25f);
    // The first egg's two clumps are gone at once. The second pair is still in the world, since
    // its own fade has just begun.
    EXPECT_EQ(ClumpNames(view->World()).size(), shown - 2);
    EXPECT_TRUE(view->Eggs()->Release());
    EXPECT_EQ(view->Eggs()->PickedModel(), nullptr);
    EXPECT_EQ(view->Eggs()->PickTime(), 0.0f);
    // Releasing in the middle of the fade takes the second pair too, so four clumps are missing
    // compared with the start.
    EXPECT_EQ(ClumpNames(view->World()).size(), shown - 4);
}

// The sparkle's quad as the view drew it; width 0 when none was drawn.
struct Sparkle {
    float x = 0, y = 0, width = 0, height = 0, u = 0, v = 0;
    int alpha = -1;
};

TEST_F(EggTest, TheSparkleGrowsTo200InHalfASecondThenShrinksOverTheEgg) {
    ASSERT_NE(Open(), nullptr);
    view->SetShown(true);
    GeneralStaff* member = PlaceStaff(view, kMember, 0);
    ASSERT_NE(member, nullptr);
    // Taken before the pick, after which the egg can no longer be looked up by name.
    const RwVec3 centre = OnScreen(PositionOf(Egg("egg_dress2")->model));
    PickNow("egg_dress2", member);
    // The texture's surface as a number, the form in which the log records the value of a state
    // call.
    const intptr_t stars = intptr_t(view->Eggs()->StarsTexture()->surface);
    // Renders one frame and picks the sparkle out of the logged calls: a draw of four vertices
    // made while the stars texture is the one set. If several match, the last is kept.
    auto drawn = [&] {
        test::EngineCallLog log;
        EXPECT_TRUE(view->Render());
        Sparkle s;
        bool textured = false;
        for (const test::EngineCall& call : log.Calls()) {
            // Other textures set later in the frame turn this off again, so quads drawn with them
            // are passed over.
            if (call.kind == test::EngineCall::State && call.state == 1)
                textured = call.value == stars;
            if (call.kind == test::EngineCall::State || !textured || call.vertices.size() != 4)
                continue;
            // Vertices 0 and 3 are opposite corners, so their difference gives width and height.
            // The alpha sits in the top byte of the colour.
            const auto& v = call.vertices;
            s = {v[0].x, v[0].y, v[3].x - v[0].x,       v[3].y - v[0].y,
                 v[0].u, v[0].v, int(v[0].colour >> 24)};
        }
        return s;
    };
    // Drawn before any update, so this is the starting width of 2.
    const Sparkle first = drawn();
    EXPECT_NEAR(first.width, 2.0f, 0.01f);
    EXPECT_NEAR(first.x + first.width / 2, centre.x, 0.01f);
    EXPECT_NEAR(first.y + first.height / 2, centre.y, 0.01f);
    EXPECT_EQ(first.alpha, 255);

    // Growing from 2 to 200 in half a second is 396 a second, or 19.8 a step, so ten steps reach
    // the peak.
    constexpr float kStep = 0.05f;
    float widest = 0.0f, widestAt = 0.0f, previous = first.width;
    bool shrinking = false;
    for (int frame = 1; view->Eggs()->PickTime() != 0.0f; ++frame) {
        Advance(kStep);
        // The step just taken may have ended the fade, and then there is no sparkle left to
        // compare.
        if (view->Eggs()->PickTime() == 0.0f) break;
        const Sparkle s = drawn();
        SCOPED_TRACE(frame);
        EXPECT_NEAR(s.width, view->Eggs()->SparkleWidth(), 0.01f);
        EXPECT_NEAR(s.height, s.width, 0.01f);
        EXPECT_NEAR(s.x + s.width / 2, centre.x, 0.01f);
        // The texture holds four cells across and two down, and each pass of the loop shows the
        // next one. Frame 5 is the second cell of the second row, u 0.25 and v 0.5, and frame 8
        // starts over.
        EXPECT_NEAR(s.u, float(frame % 4) * 0.25f, 0.01f);  // nearest texels are centred
        EXPECT_NEAR(s.v, float(frame % 8 / 4) * 0.5f, 0.01f);
        // The sparkle fades over the same second as the egg: at frame 10 half of 255 is 127 after
        // truncation, which leaves 128.
        EXPECT_EQ(s.alpha, 255 - int(float(frame) * kStep * 255.0f));
        if (s.width > widest) {
            widest = s.width;
            widestAt = float(frame) * kStep;
        }
        // Once the width has dropped it must keep dropping; growing again would mean that the turn
        // happened more than once.
        if (shrinking) {
            EXPECT_LT(s.width, previous);
        }
        shrinking = shrinking || s.width < previous;
        previous = s.width;
    }
    EXPECT_GE(widest, 200.0f);
    // The peak may overshoot 200 by less than one step, so it has to stay under 219.8. The time of
    // the peak is allowed one step of slack for the same reason.
    EXPECT_LT(widest, 200.0f + 396.0f * kStep);
    EXPECT_NEAR(widestAt, 0.5f, kStep + 1e-4f);
    EXPECT_TRUE(shrinking);
    EXPECT_EQ(drawn().width, 0.0f);
}

// Whatever the set-up made before it failed is gone; the shop loads
// without eggs.
TEST_F(EggTest, AFailedSetUpLeavesNoEggAndTheShopLoads) {
    // The office texture, the sphere model and the stars texture are hidden one at a time, and
    // missing any one of them is enough to make the set-up fail.
    for (const std::string& hidden : {std::string("MiniGames/Textures/tex_mini_office.png"),
                                      OnDisk("MiniGames/Models/obj_mini_sphere.rws"),
                                      std::string("Misc/Textures/tx8_misc_stars.png")}) {
        SCOPED_TRACE(hidden);
        HideData(hidden);
        // Without its eggs the view still opens; it just has no eggs object.
        ASSERT_NE(Open(), nullptr);
        EXPECT_EQ(view->Eggs(), nullptr);
        const std::vector<std::string> shown = ClumpNames(view->World());
        for (const std::string& name : shown) EXPECT_FALSE(ShopEggs::IsEggName(name)) << name;
        // The view goes before the file is put back, so the next pass opens a fresh one with just
        // its own file hidden.
        views.clear();
        ASSERT_TRUE(RestoreData());
    }
}

}  // namespace
}  // namespace shop_test
