// A general staff member's model and what it shows: its frames, the
// override texture, its animation speed, the order's quick timer and the
// status pictures.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "framework/scene/fw_records.h"
#include "framework/scene/scene_clumps.h"
#include "framework/scene/scene_names.h"
#include "game/shop/customer_models.h"
#include "tests/game/shop/staff/staff_fixture.h"
#include "tests/support/shop/worker_test_seam.h"

namespace shop_test {
namespace {

using StaffModelTest = StaffTest;

// The staff member's root frame gets a name ending in "_c", and the roster number appears as the
// name of a frame directly below it, written in plain decimal.
TEST_F(StaffModelTest, TheRootIsRenamedAndAChildFrameCarriesTheRosterNumber) {
    RwXform* rootFrame = member->clump->xform;
    const std::string rootName = GetXformName(rootFrame);
    // The size has to be asserted before the substr below, because size() - 2 is unsigned and
    // would wrap round for a name shorter than two characters.
    ASSERT_GE(rootName.size(), 2u);
    EXPECT_EQ(rootName.substr(rootName.size() - 2), "_c");
    EXPECT_EQ(member->GetRosterNumber(), kStaffId - 512);
    // The lookup goes by name from the root, and the parent check after it makes sure the frame
    // found is a direct child and not one deeper in the skeleton.
    RwXform* roster = FindXformByName(rootFrame, std::to_string(kStaffId - 512).c_str());
    ASSERT_NE(roster, nullptr);
    EXPECT_EQ(roster->parent, rootFrame);
}

TEST_F(StaffModelTest, TheOverrideTextureDressesTheBodyOnly) {
    struct Case {
        const char* path;
        bool dressed;
    };
    WriteOverrideTexture("uniform");
    // Only "uniform" has been written as a texture, so the empty path and "missing" must both
    // leave the member undressed while Init still succeeds.
    const Case cases[] = {{"", false}, {"uniform", true}, {"missing", false}};
    StaffDef* other = FindStaffDef(kStaffId + 2);
    ASSERT_NE(other, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The path is set on the shared definition before the staff member is built from it, so
        // each case gets a fresh member and clump.
        other->overridePath = c.path;
        GeneralStaff staff(other, nullptr);
        ASSERT_TRUE(staff.Init());
        EXPECT_EQ(staff.OverrideTexture() != nullptr, c.dressed);
        int bodies = 0;
        const auto check = [&](RpDrawable* drawable) {
            const RwTex* worn = FwAtomicData_Of(drawable)->textureOverride;
            const bool body = IsBodyDrawable(drawable);
            bodies += body ? 1 : 0;
            // The condition groups as (body && c.dressed), so a drawable that is not a body must
            // have no override even when the texture was found.
            EXPECT_EQ(worn, body && c.dressed ? staff.OverrideTexture() : nullptr);
        };
        for (RpDrawable* drawable : CollectClumpAtomics(staff.clump)) check(drawable);
        // Without at least one body drawable the check above would pass without having tested any
        // dressing.
        EXPECT_GT(bodies, 0);
    }
}

TEST_F(StaffModelTest, AModelThatDoesNotLoadFailsInit) {
    StaffDef* other = FindStaffDef(kStaffId + 2);
    ASSERT_NE(other, nullptr);
    other->rwsFileName = "GeneralStaff/Models/nobody.rws";
    GeneralStaff staff(other, nullptr);
    EXPECT_FALSE(staff.Init());
    // A member without a definition must fail Init in the same way as one whose model file does
    // not load.
    GeneralStaff unrecorded(nullptr, nullptr);
    EXPECT_FALSE(unrecorded.Init());
}

TEST_F(StaffModelTest, DeliverySpeedsTheAnimations) {
    StaffDef* other = FindStaffDef(kStaffId + 2);
    ASSERT_NE(other, nullptr);
    // A delivery of 30 gives a speed of 1.3, which fits 1 + 30 / 100.
    other->delivery = 30;
    GeneralStaff staff(other, nullptr);
    ASSERT_TRUE(staff.Init());
    EXPECT_FLOAT_EQ(staff.speed, 1.3f);
}

// Taking the order runs its timer down twice a frame.
TEST_F(StaffModelTest, TheOrderAnimationEndsAfterHalfItsLength) {
    FakeGame_Setup().sessionSpeed = 0;
    Patron* customer = Request(kCounterOnly);
    ASSERT_NE(customer, nullptr);
    Order(customer, kCounterOnly);
    ASSERT_TRUE(TickUntil([&] { return member->State() == WorkerState::Order; }, 10.0f));
    // One more tick is needed after the state is reached: only then does the animation play with
    // its timer at the full length, and the halving is measured from here.
    Tick();
    const float length = member->GetAnimDuration("order");
    ASSERT_GT(length, 0.0f);
    EXPECT_EQ(member->PlayingName(), "order");
    EXPECT_FLOAT_EQ(member->ActionTimeLeft(), length);
    Tick();
    EXPECT_NEAR(member->ActionTimeLeft(), length - 2 * kStep, 1e-4f);
    // The count starts at 1 because the tick just above has already taken two steps off the timer.
    int frames = 1;
    while (member->State() == WorkerState::Order && frames < 100) {
        Tick();
        ++frames;
    }
    // At two steps a frame, an animation of 1.2 s would be over after about 0.6 s. The state ends
    // on a whole frame, which is why one step of slack is allowed.
    EXPECT_NEAR(frames * kStep, 0.5f * length, kStep + 1e-4f);
}

TEST_F(StaffModelTest, StatusPicturesShowGreetingAndCleaning) {
    struct Case {
        WorkerState state;
        std::vector<int> icons;
    };
    const Case cases[] = {{WorkerState::Greeting, {0}},
                          {WorkerState::Clean, {5}},
                          {WorkerState::IdleAtPost, {}},
                          {WorkerState::Serve, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int32_t(c.state));
        // The scene collects the icons drawn, so the list is emptied to keep one case's pictures
        // out of the next.
        scene->icons.clear();
        WorkerTestSeam::PutInState(*member, c.state);
        member->DrawStatusIcons();
        EXPECT_EQ(scene->icons, c.icons);
    }
}

}  // namespace
}  // namespace shop_test
