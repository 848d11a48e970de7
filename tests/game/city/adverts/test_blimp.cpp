// The blimp campaign: bought through its box, the blimp on the city's loop
// at the game clock's speed, refused while it flies, gone with the days; a
// city without the loop; and the loader's restoring of a campaign.

#include <algorithm>
#include <cmath>

#include "engine/plugins/curve.h"
#include "framework/scene/scene_model.h"
#include "framework/ui/nine_panel.h"
#include "framework/ui/text_button.h"
#include "tests/game/city/adverts/adverts_fixture.h"
#include "tests/support/city_landmark_test_seam.h"
#include "tests/support/model/shop_situations.h"

namespace adverts_test {
namespace {

class BlimpTest : public AdvertsTest {
protected:
    void SetUp() override {
        AdvertsTest::SetUp();
        OpenShops(3);
    }
    // The blimp button pressed in the open dialog and its box ticked.
    void BuyBlimp() {
        Landmark().OpenDialog();
        city->Update(0.0f);
        Landmark().OnBlimpClicked(0);
        Landmark().BlimpConfirmBox().OnTick(0);
        city->Update(0.0f);
    }
    RpCurve* Loop() const { return city->File()->curveMap.at("blimpspline"); }
    RwVec3 OnLoop(float t) const {
        RwVec3 point{};
        RpCurve_Evaluate(Loop(), RP_CURVE_LINEAR, t, &point, nullptr);
        return point;
    }
    const RwXformMatrix& BlimpPose() const {
        return *RwXform_GetWorldMatrix(Landmark().Blimp()->model->xform);
    }
    CityLandmark& Landmark() const { return city->Landmark(); }
};

TEST_F(BlimpTest, TheBlimpCampaignBillsOnceAndLaunchesTheBlimpAtTheLoopsStart) {
    model_kit::ReachCash(Firm(), 0);
    Site(4).StartBillboardCampaign(14);
    Site(2).StartBillboardCampaign(3);
    FakeLog_Clear();
    BuyBlimp();
    EXPECT_EQ(Firm().GetCash(), -200000);
    EXPECT_EQ(CountLogged("TimeMenu AddMoneyPopup -200000 nowhere"), 1);
    EXPECT_EQ(City().GetLandmarkDays(), 7);
    EXPECT_TRUE(City().IsBlimpFlying());
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Site(i).GetBillboardDays(), i == 4 ? 14 : 7) << i;
    EXPECT_TRUE(Landmark().BannerShown());
    EXPECT_FALSE(Landmark().DialogOpen());
    EXPECT_TRUE(Landmark().BlimpLaunched());
    ASSERT_NE(Landmark().Blimp(), nullptr);
    EXPECT_EQ(RpClump_GetWorld(Landmark().Blimp()->model), city->World());
    test::ExpectNear(BlimpPose().pos, OnLoop(0.0f), 1e-3f);
    // Flying, a second blimp is refused.
    Landmark().OpenDialog();
    Landmark().OnBlimpClicked(0);
    EXPECT_TRUE(Landmark().InfoBox().active);
    EXPECT_FALSE(Landmark().BlimpConfirmBox().active);
    Landmark().InfoBox().OnTick(0);
    city->Update(0.0f);
    EXPECT_EQ(Firm().GetCash(), -200000);
}

// One lap in 400 s of game time: 400 s at speed 1, 40 at 10, 20 at 20,
// facing along the chord to the point just ahead.
TEST_F(BlimpTest, OneLapTakes400SecondsOfGameTime) {
    BuyBlimp();
    struct Case {
        int setting;
        int frames;  // of one real second
    };
    for (const Case& c : {Case{0, 400}, Case{1, 40}, Case{2, 20}}) {
        SCOPED_TRACE(c.setting);
        GetGame().session->SetSpeed(c.setting);
        CityLandmarkTestSeam::PutBlimpAtLoopStart(Landmark());
        for (int f = 0; f < c.frames / 2; ++f) city->Update(1.0f);
        EXPECT_NEAR(Landmark().Blimp()->position, 0.5f, 1e-4f);
        const RwXformMatrix& pose = BlimpPose();
        test::ExpectNear(pose.pos, OnLoop(0.5f), 1e-2f);
        const float step = 0.0025f * GetGame().session->GetSpeedFactor();
        const RwVec3 ahead = OnLoop(0.5f + step);
        RwVec3 chord{ahead.x - pose.pos.x, ahead.y - pose.pos.y, ahead.z - pose.pos.z};
        const float length = std::sqrt(chord.x * chord.x + chord.y * chord.y + chord.z * chord.z);
        test::ExpectNear(pose.at, {chord.x / length, chord.y / length, chord.z / length}, 1e-3f);
        for (int f = c.frames / 2; f < c.frames - 1; ++f) city->Update(1.0f);
        EXPECT_NEAR(Landmark().Blimp()->position, 1.0f - step, 1e-4f);
        // Back at the start, give or take the sum's rounding.
        city->Update(1.0f);
        const float p = Landmark().Blimp()->position;
        EXPECT_LT(std::min(p, 1.0f - p), 1e-4f);
        test::ExpectNear(BlimpPose().pos, OnLoop(0.0f), 0.5f);
    }
}

// An activation's update or a stopped clock: no step, the same pose.
TEST_F(BlimpTest, AZeroStepKeepsThePose) {
    BuyBlimp();
    city->Update(1.0f);
    const RwXformMatrix before = BlimpPose();
    city->Update(0.0f);
    const RwXformMatrix& after = BlimpPose();
    test::ExpectNear(after.pos, before.pos, 0.0f);
    test::ExpectNear(after.at, before.at, 0.0f);
    EXPECT_FALSE(std::isnan(after.right.x) || std::isnan(after.up.y));
}

TEST_F(BlimpTest, TheBlimpLeavesWithTheDaysAndANewCampaignLaunchesANewOne) {
    BuyBlimp();
    while (City().GetLandmarkDays() != 0) City().CountLandmarkDay();
    city->Update(0.5f);
    EXPECT_EQ(Landmark().Blimp(), nullptr);
    EXPECT_FALSE(Landmark().BlimpLaunched());
    EXPECT_FALSE(Landmark().BannerShown());
    EXPECT_FALSE(City().IsBlimpFlying());
    BuyBlimp();
    ASSERT_NE(Landmark().Blimp(), nullptr);
    EXPECT_EQ(RpClump_GetWorld(Landmark().Blimp()->model), city->World());
    EXPECT_EQ(Landmark().Blimp()->position, 0.0f);
}

// Without the loop no blimp flies, but the campaign stands as bought and a
// second blimp is refused.
TEST_F(BlimpTest, ACityWithoutTheLoopGetsTheCampaignWithoutABlimp) {
    auto& curves = city->File()->curveMap;
    RpCurve* loop = curves.at("blimpspline");
    curves.erase("blimpspline");
    model_kit::ReachCash(Firm(), 0);
    BuyBlimp();
    curves["blimpspline"] = loop;
    EXPECT_EQ(Landmark().Blimp(), nullptr);
    EXPECT_TRUE(Landmark().BlimpLaunched());
    EXPECT_EQ(City().GetLandmarkDays(), 7);
    EXPECT_TRUE(City().IsBlimpFlying());
    EXPECT_TRUE(Landmark().BannerShown());
    EXPECT_EQ(Firm().GetCash(), -200000);
    city->Update(1.0f);
    Landmark().OpenDialog();
    Landmark().OnBlimpClicked(0);
    EXPECT_TRUE(Landmark().InfoBox().active);
}

// The loader's calls charge nothing; over the same city a flying blimp is
// kept and its flag set again after the reset.
TEST_F(BlimpTest, TheLoaderRestoresACampaignWithoutChargingIt) {
    const GameServices& services = GetGameServices();
    model_kit::ReachCash(Firm(), 500);
    City().RestoreCampaign(4, true);
    services.cityLoad(0);
    services.landmarkResetState();
    services.landmarkShowBanner();
    services.landmarkLaunchBlimp();
    EXPECT_EQ(Firm().GetCash(), 500);
    EXPECT_TRUE(Landmark().BannerShown());
    ASSERT_NE(Landmark().Blimp(), nullptr);
    EXPECT_TRUE(Landmark().BlimpLaunched());
    CityLandmark* landmark = &Landmark();
    const BlimpRecord* blimp = Landmark().Blimp();
    services.cityLoad(0);
    services.landmarkResetState();
    EXPECT_FALSE(Landmark().BlimpLaunched());
    services.landmarkShowBanner();
    services.landmarkLaunchBlimp();
    EXPECT_EQ(&Landmark(), landmark);
    EXPECT_EQ(Landmark().Blimp(), blimp);
    EXPECT_TRUE(Landmark().BlimpLaunched());
    EXPECT_EQ(Firm().GetCash(), 500);
}

}  // namespace
}  // namespace adverts_test
