// The landmark's dialog and campaigns: the click on the advertising object,
// the options bought through the real confirmation box, the refusals, and
// the banner in the world while the city's days run.

#include <cmath>
#include <string>

#include "engine/core/camera.h"
#include "engine/plugins/user_tag.h"
#include "engine/world/material.h"
#include "framework/scene/atomic_layers.h"
#include "framework/scene/collision_queries.h"
#include "framework/scene/scene_model.h"
#include "framework/ui/nine_panel.h"
#include "framework/ui/text_button.h"
#include "tests/game/city/adverts/adverts_fixture.h"
#include "tests/support/model/shop_situations.h"
#include "tools/mkdata/city_layout.h"

namespace adverts_test {
namespace {

class LandmarkTest : public AdvertsTest {
protected:
    // The pointer over the middle of the advertising object's front.
    void PointAtAdvertObject() {
        const RwBounds3& box = mkdata::city::kAdvertObject;
        const RwVec3 front{(box.minimum.x + box.maximum.x) / 2, (box.minimum.y + box.maximum.y) / 2,
                           box.maximum.z};
        RwVec3 pixel{};
        ProjectToRaster(&pixel, &front, 1, city->Camera(), nullptr);
        mouse->SetX(int(pixel.x));
        mouse->SetY(int(pixel.y));
    }
    // Whether it was the landmark's or the city's pick's is not told apart.
    void LeftPress() { city->OnMouse(mouse, 0, 0, 0, 1, 0); }
    // The name tag of the first material of what lies under the pointer.
    RpUserTag* NameUnderPointer() {
        RwLine ray{};
        const RwVec2 pixel{float(mouse->GetX()), float(mouse->GetY())};
        CollisionHit hit{};
        if (!RwCamera_GetPixelRay(city->Camera(), &ray, &pixel) ||
            !WorldLineHitAtomics(city->World(), &ray, &hit, 0) || !hit.object)
            return nullptr;
        RpSurfaceMat* material = FirstMaterialOf(hit.object);
        return material ? RpUserTag_GetOnSurfaceMat(material, 0) : nullptr;
    }
    bool BannerShown() {
        SceneModel* banner = Landmark().BannerModel();
        return banner && RpClump_GetWorld(banner->clump) == city->World();
    }
    // Option n chosen in the open dialog and its box answered.
    void BuyOption(int n) {
        Landmark().OpenDialog();
        Landmark().OnOptionClicked(n);
        Landmark().ConfirmBox().OnTick(0);
        city->Update(0.0f);
    }
};

TEST_F(LandmarkTest, TheAdvertisingObjectOpensTheDialogFromTwoShopsTheBlimpFromThree) {
    PointAtAdvertObject();
    struct Case {
        int shops;
        bool opens;
        bool blimp;
    };
    for (const Case& c : {Case{1, false, false}, Case{2, true, false}, Case{3, true, true}}) {
        SCOPED_TRACE(c.shops);
        OpenShops(c.shops);
        LeftPress();
        EXPECT_EQ(Landmark().DialogOpen(), c.opens);
        city->Update(0.0f);
        EXPECT_EQ(Landmark().BlimpButton()->visible != 0, c.blimp);
        Landmark().CloseDialog();
    }
    // Only the part after the last "_" counts, in any case.
    RpUserTag* name = NameUnderPointer();
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(RpUserTag_GetString(name, 0), "mat_landmark_advert");
    struct Name {
        const char* text;
        bool opens;
    };
    const Name names[] = {{"mat_ADVERTising", true},
                          {"advert", false},
                          {"mat_advert_board", false},
                          {"board_", false},
                          {"x_myadvert", true}};
    for (const Name& n : names) {
        SCOPED_TRACE(n.text);
        RpUserTag_SetString(name, 0, n.text);
        LeftPress();
        EXPECT_EQ(Landmark().DialogOpen(), n.opens);
        Landmark().CloseDialog();
    }
}

TEST_F(LandmarkTest, AConfirmedOptionBillsOnceAndShowsTheWavingBanner) {
    OpenShops(2);
    struct Case {
        int option;
        int32_t days;
        int32_t cost;
    };
    for (const Case& c : {Case{1, 1, 50000}, Case{2, 3, 100000}, Case{3, 7, 150000}}) {
        SCOPED_TRACE(c.option);
        while (City().GetLandmarkDays() != 0) City().CountLandmarkDay();
        city->Update(0.0f);
        EXPECT_FALSE(BannerShown());
        model_kit::ReachCash(Firm(), 20000);
        sounds.played.clear();
        FakeLog_Clear();
        BuyOption(c.option);
        city->Update(0.0f);
        EXPECT_EQ(City().GetLandmarkDays(), c.days);
        EXPECT_EQ(Firm().GetCash(), 20000 - c.cost);
        EXPECT_EQ(CountLogged("TimeMenu AddMoneyPopup " + std::to_string(-c.cost) + " nowhere"), 1);
        EXPECT_EQ(Played(kBleep), 1);
        EXPECT_FALSE(Landmark().DialogOpen());
        EXPECT_FALSE(Landmark().DialogPanel()->visible);
        EXPECT_EQ(Landmark().DialogPanel()->alpha, 255);
        ASSERT_TRUE(BannerShown());
        const SceneModel::AnimInstance* anim = Landmark().BannerModel()->FindActiveAnim("anim");
        ASSERT_NE(anim, nullptr);
        EXPECT_EQ(anim->main, 1);  // looping until replaced
        EXPECT_EQ(anim->playTimeLeft, 0.0f);
        test::ExpectNear(PositionOf(Landmark().BannerModel()->clump), Locator("locator-landmark"));
    }
}

TEST_F(LandmarkTest, ACrossShowsTheDialogAgainARunningCampaignRefuses) {
    OpenShops(2);
    Landmark().OpenDialog();
    Landmark().OnOptionClicked(2);
    EXPECT_FALSE(Landmark().DialogPanel()->visible);
    EXPECT_EQ(Landmark().DialogPanel()->alpha, 100);
    EXPECT_EQ(Landmark().ConfirmBox().buttonSet, 2);
    Landmark().ConfirmBox().OnCross(0);
    city->Update(0.0f);
    EXPECT_TRUE(Landmark().DialogOpen());
    EXPECT_TRUE(Landmark().DialogPanel()->visible);
    EXPECT_EQ(Landmark().DialogPanel()->alpha, 255);
    EXPECT_EQ(City().GetLandmarkDays(), 0);

    City().StartLandmarkCampaign(2);
    const int32_t cash = Firm().GetCash();
    Landmark().OnOptionClicked(3);
    EXPECT_TRUE(Landmark().InfoBox().active);
    EXPECT_EQ(Landmark().InfoBox().buttonSet, 1);
    EXPECT_FALSE(Landmark().ConfirmBox().active);
    Landmark().InfoBox().OnTick(0);
    city->Update(0.0f);
    EXPECT_FALSE(Landmark().DialogOpen());
    EXPECT_FALSE(Landmark().DialogPanel()->visible);
    EXPECT_EQ(City().GetLandmarkDays(), 2);
    EXPECT_EQ(Firm().GetCash(), cash);
    // Opened again, a stale answer buys nothing.
    Landmark().OpenDialog();
    city->Update(0.0f);
    EXPECT_EQ(Firm().GetCash(), cash);
    EXPECT_TRUE(Landmark().DialogPanel()->visible);
    // A box still up when the city goes is taken down with it.
    Landmark().OnOptionClicked(1);
    ASSERT_TRUE(Landmark().InfoBox().active);
    city->Unload();
    EXPECT_EQ(Landmark().InfoBox().buttonSet, 0);
    EXPECT_EQ(Landmark().InfoBox().textPanel, nullptr);
    EXPECT_FALSE(Landmark().DialogOpen());
}

// Each open dialog is drawn centred with the host's portrait on its left,
// the host rendered into it; the landmark's keeps the host animated.
TEST_F(LandmarkTest, EachDialogDrawsBesideTheHostsPortrait) {
    struct Case {
        const char* dialog;
        const NinePanel* panel;
        const NinePanel* portrait;
    };
    const Case cases[] = {
        {"billboards", Billboards().Dialog(), Billboards().Portrait()},
        {"landmark", Landmark().DialogPanel(), Landmark().HostPanel()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        const bool landmark = std::string(c.dialog) == "landmark";
        FakeLog_Clear();
        if (landmark) {
            Landmark().OpenDialog();
        } else {
            Billboards().OpenDialog();
        }
        city->Render();
        EXPECT_EQ(c.panel->x, 1024 / 2 - 250 + 100);
        EXPECT_EQ(c.panel->y, 768 / 2 - c.panel->height / 2);
        EXPECT_EQ(c.portrait->x, c.panel->x - 200);
        EXPECT_EQ(c.portrait->y, c.panel->y + c.panel->height / 2 - c.portrait->height / 2);
        EXPECT_EQ(CountLogged("RenderHostIntoPanel"), 1);
        EXPECT_EQ(CountLogged("HostInPanel 1"), landmark ? 1 : 0);
        EXPECT_EQ(CountLogged("Tutorial AdvertDialog 1"), landmark ? 0 : 1);
        Landmark().CloseDialog();
        Billboards().CloseDialog();
        FakeLog_Clear();
        city->Render();
        EXPECT_EQ(CountLogged("RenderHostIntoPanel"), 0);
    }
}

// A dialog still open when the city goes lets the tutorial's host go, as
// its close would.
TEST_F(LandmarkTest, ADialogOpenWhenTheCityGoesLetsTheHostGo) {
    const struct {
        const char* dialog;
        const char* letGo;
    } cases[] = {{"billboards", "Tutorial AdvertDialog 0"}, {"landmark", "HostInPanel 0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialog);
        if (std::string(c.dialog) == "landmark") {
            Landmark().OpenDialog();
        } else {
            Billboards().OpenDialog();
        }
        FakeLog_Clear();
        city->Unload();
        EXPECT_EQ(CountLogged(c.letGo), 1);
        ASSERT_TRUE(city->Load(0));
        // A city going without an open dialog says nothing.
        FakeLog_Clear();
        city->Unload();
        EXPECT_EQ(CountLogged(c.letGo), 0);
        ASSERT_TRUE(city->Load(0));
    }
}

// The banner and the blimp leave with the last day; the city's blimp flag
// with them.
TEST_F(LandmarkTest, TheCampaignEndsWhenTheDaysRunOut) {
    OpenShops(3);
    BuyOption(1);
    ASSERT_TRUE(BannerShown());
    EndDay();
    app->screens->SetMode(GameMode::City);
    EXPECT_EQ(City().GetLandmarkDays(), 0);
    city->Update(0.0f);
    EXPECT_FALSE(BannerShown());
    EXPECT_FALSE(Landmark().BannerShown());
}

}  // namespace
}  // namespace adverts_test
