// Installing, dirtying, breaking down, repairing and removing appliances,
// the cleaning reports and the cook's stations, on the generated shops.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/plugins/mat_effect.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "framework/scene/fw_records.h"
#include "framework/scene/inches.h"
#include "framework/scene/layer_manager.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/scene_names.h"
#include "game/shop/shop_process.h"
#include "game/shop/worker.h"
#include "tests/game/shop/appliances/appliance_fixture.h"
#include "tests/support/model/shop_situations.h"
#include "tests/support/shop_scene_test_seam.h"
#include "tools/mkdata/scene_writers.h"
#include "tools/mkdata/shop_scene.h"

namespace shop_test {
namespace {

// The member and duty handed to PlaceStaff for the dirt report test. The mess test further down
// places member 200 on duty 0 as its cleaner instead.
constexpr int kUpkeepStaff = 201;
constexpr int kUpkeepDuty = 2;

// The alpha every drawable of the clump shows, or -1 when they differ.
int ShownAlpha(RpClump* clump) {
    // -2 stands for no drawable seen yet, which keeps it apart from -1 for mixed alphas. A clump
    // without drawables therefore returns -2 and fails a comparison with a real alpha.
    int alpha = -2;
    RpClump_ForAllDrawables(
        clump,
        [](RpDrawable* drawable, void* data) -> RpDrawable* {
            int& seen = *static_cast<int*>(data);
            const int a = FwAtomicData_Of(drawable)->colourOverride.alpha;
            // The first drawable sets the value, and a different one turns it into -1, which no
            // later alpha from 0 to 255 can undo: 255, 255, 0, 255 gives 255, 255, -1, -1.
            seen = seen == -2 || seen == a ? a : -1;
            return drawable;
        },
        &alpha);
    return alpha;
}

// Checks the slot, the world membership and the place after one installation, then the two special
// cases: a locator with a numbered name and a facility that has no model.
TEST_F(ApplianceTest, AnInstalledApplianceStandsOnItsLocatorOnce) {
    ASSERT_NE(Loaded(1), nullptr);
    // Takes the flag that loading may have left, so that the check after the installation speaks
    // for the installation itself.
    view->Appliances().TakeEnvMapsDirty();
    Appliance* fryer = Install(kFryer);
    ASSERT_NE(fryer, nullptr);
    EXPECT_EQ(view->GetShop()->GetSlotState(kFryer), 1);
    EXPECT_EQ(RpClump_GetWorld(fryer->Model()), view->World());
    EXPECT_TRUE(view->Appliances().EnvMapsDirty());
    // The slot is already in state 1, so the second call reports false. The fryer from the first
    // call stays in use for the checks below.
    EXPECT_FALSE(view->InstallAppliance(&Facility(kFryer))) << "a second install";
    const RwXformMatrix* locator = view->FindLocator(Facility(kFryer).locator.c_str());
    ASSERT_NE(locator, nullptr);
    RwBounds3 box{};
    GetClumpLocalBox(fryer->Model(), &box);
    const RwVec3 at = PositionOf(fryer->Model());
    EXPECT_FLOAT_EQ(at.x, locator->pos.x);
    // The model is lifted by its own lowest point, so its underside and not its origin ends up 0.1
    // inch above the locator. With a box that starts at y = -2 the origin lies 2 units plus 0.1
    // inch above the locator.
    EXPECT_FLOAT_EQ(at.y, locator->pos.y - box.minimum.y + Inches(0.1));
    EXPECT_FLOAT_EQ(at.z, locator->pos.z);

    Appliance* plant = Install(kPlant);
    ASSERT_NE(plant, nullptr);
    // The table's locator name is only the stem for a plant. The scene's locator carries a number
    // after it, and the first plant stands on "01".
    const RwXformMatrix* plantLocator =
        view->FindLocator((Facility(kPlant).locator + "01").c_str());
    ASSERT_NE(plantLocator, nullptr);
    EXPECT_FLOAT_EQ(PositionOf(plant->Model()).x, plantLocator->pos.x);
    EXPECT_FLOAT_EQ(PositionOf(plant->Model()).z, plantLocator->pos.z);

    // Success does not imply a model: facility 0 is accepted, yet FindAppliance has nothing to
    // return for it. Callers must not use that pointer unchecked.
    EXPECT_TRUE(view->InstallAppliance(&Facility(0))) << "needs no model";
    EXPECT_EQ(view->FindAppliance(0), nullptr);
}

// A facility without a usable locator or model file is refused and its
// slot left as it was.
enum class Damage { LocatorAtHeightZero, NoLocator, NoModelFile, AFileWithoutClumps };

// Each parameter spoils one thing that the installation of a single facility needs, so a refusal
// can be traced to that one cause.
class RefusedInstallTest : public ApplianceTest, public ::testing::WithParamInterface<Damage> {
protected:
    static constexpr int kDamaged = 8;
    // Writes the level-1 shop with the facility's locator changed.
    void WriteWithLocator(const std::function<void(mkdata::ShopLocator&)>& change) {
        // Starts from the full level-1 description and passes just the matching locator to the
        // change, so the rest of the shop stays loadable. The result replaces the shop file that
        // the view reads later.
        mkdata::ShopDescription shop = mkdata::ShopDescriptionForLevel(1);
        for (mkdata::ShopLocator& l : shop.locators)
            if (l.name == Mkdata_FacilityLocator(kDamaged)) change(l);
        WriteShop(shop);
    }
    // Has to run before Loaded, because it changes the files on disk and not a view that already
    // exists.
    void Apply(Damage damage) {
        const std::string model = OnDisk(Mkdata_FacilityModelFile(kDamaged));
        switch (damage) {
            // The locator can still be found by its name here. A height of exactly 0 is enough to
            // make it unusable.
            case Damage::LocatorAtHeightZero:
                return WriteWithLocator([](mkdata::ShopLocator& l) { l.position.y = 0.0f; });
            case Damage::NoLocator:
                return WriteWithLocator([](mkdata::ShopLocator& l) { l.name = "elsewhere"; });
            case Damage::NoModelFile:
                return HideData(model);
            case Damage::AFileWithoutClumps:
                // A group and nothing in it.
                ASSERT_TRUE(mkdata::WriteSceneFile(
                    DataPath(model), {mkdata::GroupStart("empty"), mkdata::GroupEnd()}));
                return;
        }
    }
};

TEST_P(RefusedInstallTest, LeavesTheSlotUnchanged) {
    Apply(GetParam());
    ASSERT_NE(Loaded(1), nullptr);
    // The same three results are expected for each kind of damage: false, no appliance and slot
    // state 0. A refusal that had already booked the slot would show in the last one.
    EXPECT_FALSE(view->InstallAppliance(&Facility(kDamaged)));
    EXPECT_EQ(view->FindAppliance(kDamaged), nullptr);
    EXPECT_EQ(view->GetShop()->GetSlotState(kDamaged), 0);
}

std::string DamageName(const ::testing::TestParamInfo<Damage>& info) {
    // Indexed by the enum's value, so the order must match Damage and a new enumerator needs a
    // name here. GoogleTest accepts only letters, digits and underscores in these names, and they
    // must be unique.
    static const char* const kNames[] = {"LocatorAtHeightZero", "NoLocator", "NoModelFile",
                                         "AFileWithoutClumps"};
    return kNames[int(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedInstallTest,
                         ::testing::Values(Damage::LocatorAtHeightZero, Damage::NoLocator,
                                           Damage::NoModelFile, Damage::AFileWithoutClumps),
                         DamageName);

// An overlay starts at twice the slot's dirt; without one the dirt is the
// slot's and nothing shows it.
TEST_F(ApplianceTest, TheOverlayShowsTheDirtWithinItsBounds) {
    ASSERT_NE(Loaded(1), nullptr);
    struct Case {
        int type;
        float slotDirt;
        float shown;
        bool overlay;
    };
    // The overlay doubles 0.3 to 0.6, while the fryer, which has no overlay, keeps 0.3.
    for (const Case c : {Case{kOverlay, 0.3f, 0.6f, true}, Case{kFryer, 0.3f, 0.3f, false}}) {
        SCOPED_TRACE(c.type);
        ASSERT_EQ(view->GetShop()->GetSlotDirt(c.type), 0.0f);
        // The dirt goes into the slot before the installation, since the appliance takes its
        // starting value from the slot at that moment. The assertion above makes sure the amount
        // added is also the total.
        view->GetShop()->AddApplianceDirt(c.type, c.slotDirt);
        Appliance* appliance = Install(c.type);
        ASSERT_NE(appliance, nullptr);
        EXPECT_FLOAT_EQ(appliance->Dirt(), c.shown);
        EXPECT_EQ(appliance->DirtModel() != nullptr, c.overlay);
        if (!c.overlay) continue;
        EXPECT_EQ(RpClump_GetWorld(appliance->DirtModel()), view->World());
        // The overlay's alpha is its dirt times 255, here 153. The appliance's own model stays
        // opaque beneath it.
        EXPECT_EQ(ShownAlpha(appliance->DirtModel()), int(0.6f * 255.0f));
        EXPECT_EQ(ShownAlpha(appliance->Model()), 255);
        // The amounts build on each other: 0.6 + 0.6 = 1.2 is held at 1, 1 - 5 = -4 is held at 0,
        // and 0 + 0.25 stays 0.25. The last step shows that the excess of the earlier ones was not
        // remembered.
        for (const auto& [amount, dirt] : {std::pair{0.6f, 1.0f}, {-5.0f, 0.0f}, {0.25f, 0.25f}}) {
            appliance->AddDirt(amount);
            EXPECT_FLOAT_EQ(appliance->Dirt(), dirt) << amount;
        }
    }
}

// Cleaned at dirt d, the overlay fades to nothing in d x d seconds of the
// application's time; cleaned at dirt 0 the fade ends on the next tick.
TEST_F(ApplianceTest, ACleanedOverlayFadesAndEndsAtDirtZero) {
    ASSERT_NE(Loaded(1), nullptr);
    Appliance* appliance = Install(kOverlay);
    ASSERT_NE(appliance, nullptr);
    // Both rounds use the same appliance. The first one ends with its dirt at 0 and its cleaning
    // time reset, which is where the second one starts.
    for (const float dirt : {0.5f, 0.0f}) {
        SCOPED_TRACE(dirt);
        // AddDirt takes a difference, so the current dirt is subtracted to arrive at the wanted
        // value.
        appliance->AddDirt(dirt - appliance->Dirt());  // dirty to d
        ASSERT_EQ(view->GetShop()->GetSlotDirt(kOverlay), 0.0f);
        // The appliance's dirt and the slot's are separate values: the assertion above shows that
        // AddDirt left the slot at 0. The slot is dirtied here so that the cleaning has something
        // to reset.
        view->GetShop()->AddApplianceDirt(kOverlay, dirt);
        app->totalTime = 100.0f;
        // The 2 says that the first argument is a facility type; the mess tests pass 1 together
        // with a cell's key. No cleaner has to be given.
        view->CleaningDone(kOverlay, 2, nullptr);
        // The slot is clean at once, while the overlay keeps its dirt and remembers when it was
        // cleaned. That time is what the fade is measured from.
        EXPECT_FLOAT_EQ(view->GetShop()->GetSlotDirt(kOverlay), 0.0f);
        EXPECT_FLOAT_EQ(appliance->CleanedAt(), 100.0f);
        if (dirt > 0.0f) {
            app->totalTime = 100.2f;
            // A step of 0 is enough, because the fade follows app->totalTime and not the time
            // passed to Tick.
            view->Tick(0.0f);
            EXPECT_FLOAT_EQ(appliance->Dirt(), dirt) << "fading";
            // The dirt still shown is d - t / d: after 0.2 s that is 0.5 - 0.4 = 0.1, an alpha of
            // about 25.5. It reaches 0 at t = d x d = 0.25 s, the time set next.
            EXPECT_NEAR(ShownAlpha(appliance->DirtModel()), (0.5f - 0.2f / 0.5f) * 255.0f, 1.0f);
            app->totalTime = 100.25f;
        }
        // For dirt 0 this is the first tick after the cleaning, with the clock still at 100. It
        // must end the fade as well, or the cleaning time would stay set.
        view->Tick(0.0f);
        EXPECT_EQ(appliance->Dirt(), 0.0f);
        EXPECT_EQ(appliance->CleanedAt(), 0.0f);
        EXPECT_EQ(ShownAlpha(appliance->DirtModel()), 0);
    }
}

// Follows a report from the view to the upkeep member's job list and on to the finished work,
// through the view's own ticks.
TEST_F(ApplianceTest, ADirtReportCallsTheUpkeepMember) {
    ASSERT_NE(Loaded(3), nullptr);
    Appliance* juicer = Install(kJuicer);
    ASSERT_NE(juicer, nullptr);
    GeneralStaff* upkeep = PlaceStaff(view, kUpkeepStaff, kUpkeepDuty);
    ASSERT_NE(upkeep, nullptr);
    view->GetShop()->AddApplianceDirt(kJuicer, 0.05f);
    // The slot's dirt is raised first and the report made after it. The job is listed at once,
    // before a tick has run, under the facility type as its key.
    view->UpdateApplianceDirt(kJuicer, 0.05f);
    ASSERT_EQ(upkeep->Cleaning().Jobs().count(kJuicer), 1u);
    EXPECT_EQ(upkeep->Cleaning().Jobs().at(kJuicer), Worker::kCleanAppliance);
    // The juicer stands in the kitchen: she cleans it from its staff spot
    // there, and the slot is clean again.
    bool cleaned = false;
    // At most 600 steps of 0.1 s, so she has 60 s to walk there and clean. The loop ends on the
    // first tick that leaves the slot at exactly 0.
    for (int frame = 0; frame < 600 && !cleaned; ++frame) {
        view->Tick(0.1f);
        cleaned = view->GetShop()->GetSlotDirt(kJuicer) == 0.0f;
    }
    EXPECT_TRUE(cleaned);
    // The loop stops as soon as the work is done, so she is still in the kitchen's world at this
    // point.
    EXPECT_EQ(upkeep->GetWorld(), view->KitchenWorld());
}

// Sparks, smoke and one white frame, and the spanner above the model;
// hidden, the smoke and sparks go and the spanner stays for the repair.
TEST_F(ApplianceTest, ABreakdownShowsItsEffectsAndOneWhiteFrame) {
    ASSERT_NE(Loaded(1), nullptr);
    Appliance* fryer = Install(kFryer);
    ASSERT_NE(fryer, nullptr);
    view->SetApplianceBroken(kFryer, true);
    EXPECT_TRUE(fryer->Broken());
    EXPECT_TRUE(fryer->SparksShown());
    ASSERT_NE(fryer->Sparks(), nullptr);
    EXPECT_EQ(RpClump_GetWorld(fryer->Sparks()->clump), view->World());
    ASSERT_NE(fryer->Smoke(), nullptr);
    EXPECT_TRUE(fryer->Smoke()->IsEnabled());
    ASSERT_NE(fryer->SpannerIcon(), nullptr);
    EXPECT_EQ(RpClump_GetWorld(fryer->SpannerIcon()), view->World());
    RwBounds3 model{};
    RwBounds3 icon{};
    GetClumpLocalBox(fryer->Model(), &model);
    GetClumpLocalBox(fryer->SpannerIcon(), &icon);
    // The icon's lowest point sits one inch above the model's height, counted from the model's
    // origin. For a model box from 0 to 30 and an icon starting at -2, the icon's origin is 30 + 2
    // units plus an inch higher than the model's.
    EXPECT_NEAR(PositionOf(fryer->SpannerIcon()).y,
                PositionOf(fryer->Model()).y + model.maximum.y - model.minimum.y - icon.minimum.y +
                    Inches(1),
                1e-3f);
    // The flash is a counter in the shop process, not in the appliance. The breakdown sets it to 1
    // and the next Render uses it up.
    EXPECT_EQ(GetShopProcess().breakdownFlash, 1);
    EXPECT_TRUE(view->Render());
    EXPECT_EQ(GetShopProcess().breakdownFlash, 0) << "one white frame";
    // Reporting an appliance broken that is already broken must not start the flash again; only
    // the change into the broken state does.
    view->SetApplianceBroken(kFryer, true);
    EXPECT_EQ(GetShopProcess().breakdownFlash, 0) << "shown already";

    view->SetApplianceBroken(kFryer, false);
    EXPECT_FALSE(fryer->Broken());
    EXPECT_FALSE(fryer->Smoke()->IsEnabled());
    EXPECT_FALSE(fryer->SparksShown());
    // The sparks object is kept and its clump merely taken out of the world, so the pointer is
    // still valid here.
    EXPECT_EQ(RpClump_GetWorld(fryer->Sparks()->clump), nullptr);
    // Clearing the broken state this way leaves the spanner in place. RepairAppliance is the call
    // that removes it, as the repair test shows.
    EXPECT_NE(fryer->SpannerIcon(), nullptr);
}

// The smoke is cut after 50 s of the game clock.
TEST_F(ApplianceTest, TheSmokeStopsAfterFiftySeconds) {
    ASSERT_NE(Loaded(1), nullptr);
    Appliance* fryer = Install(kFryer);
    ASSERT_NE(fryer, nullptr);
    view->SetApplianceBroken(kFryer, true);
    // Fifty steps of 1 s reach the limit exactly, and the smoke still runs. The 51st step goes
    // past it, switches the smoke off and sets its timer back to 0.
    for (int i = 0; i < 50; ++i) view->Tick(1.0f);
    EXPECT_TRUE(fryer->Smoke()->IsEnabled());
    view->Tick(1.0f);
    EXPECT_FALSE(fryer->Smoke()->IsEnabled());
    EXPECT_EQ(fryer->SmokeTime(), 0.0f);
}

// A damage of 360 costs 3600. It is paid from 100000 but refused at 3599, one short. Damage 0 is
// repaired for nothing.
TEST_F(ApplianceTest, ARepairCostsTenADamagePointWhenTheCashIsThere) {
    struct Case {
        int32_t damage;
        int32_t cash;
        bool repaired;
    };
    ASSERT_NE(Loaded(1), nullptr);
    // The refused case has to come last: it leaves the damage in the slot, and each round starts
    // by asserting that the damage is 0.
    for (const Case c : {Case{360, 100000, true}, Case{0, 100000, true}, Case{360, 3599, false}}) {
        SCOPED_TRACE(std::to_string(c.damage) + " with " + std::to_string(c.cash));
        // The view and its fryer are shared by the cases, so the fryer is installed only in the
        // first round.
        Appliance* fryer =
            view->FindAppliance(kFryer) ? view->FindAppliance(kFryer) : Install(kFryer);
        ASSERT_NE(fryer, nullptr);
        ASSERT_EQ(view->GetShop()->GetSlotDamage(kFryer), 0) << "new or repaired";
        view->GetShop()->AddApplianceDamage(kFryer, c.damage);
        // The slot's state and the appliance's display are set separately. BreakSlot puts the slot
        // into state 3, and the next call shows the breakdown in the view.
        view->GetShop()->BreakSlot(kFryer);
        view->SetApplianceBroken(kFryer, true);
        model_kit::ReachCash(TheCompany(), c.cash);
        // The popups pile up over the rounds, so the check below compares with the count from
        // before the repair.
        const size_t popups = GameServices_Setup().moneyPopups.size();
        view->RepairAppliance(kFryer);
        const int32_t cost = c.repaired ? c.damage * 10 : 0;
        EXPECT_EQ(TheCompany().GetBookedCash(), c.cash - cost);
        EXPECT_EQ(view->GetShop()->GetSlotState(kFryer), c.repaired ? 1 : 3);
        EXPECT_EQ(view->GetShop()->GetSlotDamage(kFryer), c.repaired ? 0 : c.damage);
        EXPECT_EQ(fryer->Broken(), !c.repaired);
        EXPECT_EQ(fryer->SpannerIcon() == nullptr, c.repaired);
        // A repair at no cost still adds a popup, with the amount 0. A refused one adds none.
        ASSERT_EQ(GameServices_Setup().moneyPopups.size(), popups + (c.repaired ? 1 : 0));
        if (c.repaired) {
            EXPECT_EQ(GameServices_Setup().moneyPopups.back().amount, -cost);
        }
    }
}

// Half the price back, the slot empty and the kitchen's maps without it.
TEST_F(ApplianceTest, RemovalRefundsHalfThePrice) {
    ASSERT_NE(Loaded(3), nullptr);
    // An odd price shows the rounding: 4999 / 2 in whole numbers is 2499, so the spare unit is not
    // refunded.
    Facility(kJuicer).price = 4999;
    ASSERT_NE(Install(kJuicer), nullptr);
    // Dirt and a breakdown are put on the juicer first, so that the removal has to clear them too.
    // Neither of them lowers the refund.
    view->GetShop()->AddApplianceDirt(kJuicer, 0.4f);
    view->SetApplianceBroken(kJuicer, true);
    ASSERT_EQ(view->Appliances().KitchenSpots().count(kJuicer), 1u);
    const int32_t cash = TheCompany().GetBookedCash();
    view->RemoveAppliance(kJuicer);
    EXPECT_EQ(TheCompany().GetBookedCash(), cash + 2499);
    ASSERT_FALSE(GameServices_Setup().moneyPopups.empty());
    EXPECT_EQ(GameServices_Setup().moneyPopups.back().amount, 2499);
    EXPECT_EQ(view->FindAppliance(kJuicer), nullptr);
    EXPECT_EQ(view->GetShop()->GetSlotState(kJuicer), 0);
    EXPECT_EQ(view->GetShop()->GetSlotDirt(kJuicer), 0.0f);
    // The appliance's place and its staff spot are held in two maps with different owners, and
    // both must lose the type. A leftover in either would break their having the same types.
    EXPECT_EQ(view->Appliances().KitchenSpots().count(kJuicer), 0u);
    EXPECT_EQ(view->Grids().KitchenStaffSpots().count(kJuicer), 0u);
}

// The kitchen's appliances with their staff spots; the one without a spot
// gets one a cell in front of it, so both maps keep the same types.
TEST_F(ApplianceTest, KitchenAppliancesKeepTheirSpotsEvenWithoutAStaffLocator) {
    ASSERT_NE(Loaded(3), nullptr);
    for (const int type : {kFryer, kJuicer, kSpotless}) ASSERT_NE(Install(type), nullptr) << type;
    // Installed in the same shop but not in the kitchen, so neither map may list it.
    ASSERT_NE(Install(kFloorFitting), nullptr);
    EXPECT_TRUE(view->IsApplianceInKitchen(kJuicer));
    EXPECT_FALSE(view->IsApplianceInKitchen(kFloorFitting));
    // Just the facility types are collected, because the two maps hold different matrices under
    // the same keys.
    std::set<int> appliances, spots;
    for (const auto& [type, m] : view->Appliances().KitchenSpots()) appliances.insert(type);
    for (const auto& [type, m] : view->Grids().KitchenStaffSpots()) spots.insert(type);
    EXPECT_EQ(appliances, (std::set<int>{kJuicer, kFryer, kSpotless}));
    EXPECT_EQ(spots, appliances);
    const RwXformMatrix& at = view->Appliances().KitchenSpots().at(kSpotless);
    const RwXformMatrix& spot = view->Grids().KitchenStaffSpots().at(kSpotless);
    // The made-up spot is the appliance's place moved 2 inches along its own forward vector. If
    // that vector is (0, 0, 1), x stays the same and z grows by 2 inches.
    EXPECT_NEAR(spot.pos.x, at.pos.x + Inches(2) * at.at.x, 1e-4f);
    EXPECT_NEAR(spot.pos.z, at.pos.z + Inches(2) * at.at.z, 1e-4f);
    RwXformMatrix juicerSpot{};
    ASSERT_TRUE(view->CopyKitchenLocator("zinnetJuicer", &juicerSpot));
    // The juicer has a staff locator, so its spot is taken from there unchanged and not worked out
    // from the appliance.
    EXPECT_EQ(view->Grids().KitchenStaffSpots().at(kJuicer).pos.z, juicerSpot.pos.z);
}

// Draws stations many times over and checks each result against the two kitchen maps, then repeats
// the choice with a single station whose facing follows a different rule.
TEST_F(ApplianceTest, ACookChoosesAnyKitchenStationFacingIt) {
    ASSERT_NE(Loaded(3), nullptr);
    ShopScene::CookingStation station;
    // With no appliance in the kitchen the choice returns false, so callers must check the result
    // before they use the station.
    EXPECT_FALSE(view->ChooseCookingStation(false, &station)) << "no kitchen appliance";
    const std::set<int> kitchen = {kFryer, kJuicer, kSpotless};
    for (const int type : kitchen) ASSERT_NE(Install(type), nullptr);
    std::set<int> chosen;
    // Sixty draws give each of the three stations ample chance to come up. The flag alternates, so
    // both kinds of stand point are tested on the way.
    for (int draw = 0; draw < 60; ++draw) {
        const bool chef2 = draw % 2 == 1;
        ASSERT_TRUE(view->ChooseCookingStation(chef2, &station));
        const int type = station.facilityType;
        ASSERT_EQ(kitchen.count(type), 1u) << type;
        chosen.insert(type);
        const RwXformMatrix& appliance = view->Appliances().KitchenSpots().at(type);
        const RwVec3 stand = view->Grids().KitchenStaffSpots().at(type).pos;
        // With the flag set the stand point lies 2 inches further along the appliance's forward
        // vector. Two cooks given the same station therefore stand apart.
        const float back = chef2 ? Inches(2) : 0.0f;
        EXPECT_NEAR(station.standPoint.x, stand.x + back * appliance.at.x, 1e-4f);
        EXPECT_NEAR(station.standPoint.z, stand.z + back * appliance.at.z, 1e-4f);
        const RwVec3 toward = RwVec3_Sub(appliance.pos, station.standPoint);
        // A positive dot product means that the facing is less than 90 degrees off the direction
        // to the appliance. It does not ask for an exact aim.
        EXPECT_GT(RwVec3_Dot(toward, station.facing), 0.0f) << "faces the appliance";
    }
    EXPECT_EQ(chosen, kitchen) << "each station in turn";

    // The pizza oven's cook looks along her spot's direction instead.
    constexpr int kPizzaOven = 24;
    RwXformMatrix oven = RwXformMatrix_Identity();
    oven.pos = {10.0f, 0.1f, 10.0f};
    RwXformMatrix spot = RwXformMatrix_Identity();
    // The spot lies 20 units from the oven along z, while its forward vector points along x.
    // Turning toward the oven would give (0, 0, -1), so the two rules cannot be confused.
    spot.pos = {10.0f, 0.0f, 30.0f};
    spot.at = {1.0f, 0.0f, 0.0f};
    // Leaves the oven as the one station to choose, which makes the result certain. The staff
    // spots are replaced to match, since a station needs its type in both maps.
    ShopSceneTestSeam::OnlyKitchenSpot(*view, kPizzaOven, oven);
    view->Grids().ClearKitchenStaffSpots();
    view->Grids().SetKitchenStaffSpot(kPizzaOven, spot);
    ASSERT_TRUE(view->ChooseCookingStation(false, &station));
    EXPECT_EQ(station.facilityType, kPizzaOven);
    // The facing is the spot's forward vector reversed: (1, 0, 0) becomes (-1, 0, 0).
    EXPECT_NEAR(station.facing.x, -1.0f, 1e-4f);
    EXPECT_NEAR(station.facing.z, 0.0f, 1e-4f);
}

// A cleaned mess record's cell is clean; the messy cells every second cell
// up to four away become the cleaner's jobs; a cell without a record does
// nothing.
TEST_F(ApplianceTest, ACleanedMessHandsTheMessAroundItToTheCleaner) {
    ASSERT_NE(Loaded(1), nullptr);
    GeneralStaff* cleaner = PlaceStaff(view, 200, 0);
    ASSERT_NE(cleaner, nullptr);
    WalkGrid& grid = view->Grids().Floor();
    const int columns = grid.columnCount;
    struct Mess {
        int column, row;
        bool vomit;
        bool reported;
    };
    const Mess centre{10, 10, false, false};
    // Seen from (10, 10), the first three lie at offsets of (-4, -4), (4, 4) and (2, 0) and are
    // reported. The others fail one condition each: 6 columns away, an odd offset of 1, and 6 rows
    // away.
    const std::vector<Mess> around = {{6, 6, false, true},    {14, 14, true, true},
                                      {12, 10, false, true},  {16, 10, false, false},
                                      {11, 10, false, false}, {8, 4, false, false}};
    auto mark = [&](const Mess& m) {
        PathCell& cell = grid.Cell(m.column, m.row);
        if (m.vomit)
            cell.MarkDecal();
        else
            cell.Mark();
        // Gives the cell some wear, so that its return to 0 at the centre can be seen.
        cell.wear = 5;
    };
    mark(centre);
    for (const Mess& m : around) mark(m);
    // A cell's key is its column plus the row times the column count. The mess records and the
    // cleaner's jobs both use it; on a grid 50 wide, (10, 10) would be 510.
    const int key = centre.column + columns * centre.row;
    ShopSceneTestSeam::LayMessDecal(
        *view, key, MessDecal(centre.column, centre.row, 0, MessDecal::kSteady, {}));

    // Two cells on is (12, 10), which is marked as messy but has no record. The mark alone must
    // not set off the search around it.
    view->CleaningDone(key + 2, 1, cleaner);
    EXPECT_TRUE(cleaner->Cleaning().Jobs().empty()) << "no record there";

    view->CleaningDone(key, 1, cleaner);
    const PathCell& cleaned = grid.Cell(centre.column, centre.row);
    EXPECT_FALSE(cleaned.IsMarked());
    EXPECT_EQ(cleaned.wear, 0);
    // The record stays in the map while its decal fades, so it can still be looked up by its key
    // here.
    EXPECT_EQ(view->Mess().Decals().at(key).Fading(), -1) << "fading out";
    for (const Mess& m : around) {
        const int cell = m.column + columns * m.row;
        EXPECT_EQ(cleaner->Cleaning().Jobs().count(cell), m.reported ? 1u : 0u)
            << m.column << "," << m.row;
    }
    // The total rules out further jobs, such as one for the centre that was just cleaned.
    EXPECT_EQ(cleaner->Cleaning().Jobs().size(), 3u);
}

// A thrown trash object's record is cleaned away with its model.
TEST_F(ApplianceTest, ACleanedTrashObjectLeavesTheWorld) {
    ASSERT_NE(Loaded(1), nullptr);
    RWSfile* trash = view->Mess().TrashFile();
    ASSERT_NE(trash, nullptr);
    ASSERT_FALSE(trash->clumps.empty());
    // The record gets a clone, so the clump in the trash file remains there for other objects.
    TrashObject object(RpClump_Clone(trash->clumps[0]), 4, 6, TrashObject::State::AtRest);
    ASSERT_NE(object.clump, nullptr);
    RpWorld_AddClump(view->World(), object.clump);
    // A piece of trash consists of a clump in the world, a mark on its cell and a record under the
    // cell's key. All three are set up by hand here because nothing was thrown.
    view->Grids().Floor().Cell(4, 6).Mark();
    const int key = 4 + view->Grids().Floor().columnCount * 6;
    ShopSceneTestSeam::LayTrash(*view, key, object);
    // There is no cleaner to hand further work to, and the cleaning has to manage without one. The
    // clump goes with the record, so object.clump is not used after this call.
    view->CleaningDone(key, 1, nullptr);
    EXPECT_EQ(view->Mess().Trash().count(key), 0u);
    EXPECT_FALSE(view->Grids().Floor().Cell(4, 6).IsMarked());
}

// The view's first render rebuilds the reflections: the reflective
// appliance's material gets a cube map of its own, and the staff are back
// in their world afterwards.
TEST_F(ApplianceTest, TheFirstRenderRebuildsTheReflections) {
    ASSERT_NE(Loaded(1), nullptr);
    view->SetShown(true);
    Appliance* shiny = Install(kMkdataReflectiveFacility);
    ASSERT_NE(shiny, nullptr);
    GeneralStaff* member = PlaceStaff(view, 200, 0);
    ASSERT_NE(member, nullptr);
    // Each drawable visited overwrites the result, so the first material of the last one is what
    // the test compares.
    RpSurfaceMat* material = nullptr;
    RpClump_ForAllDrawables(
        shiny->Model(),
        [](RpDrawable* drawable, void* out) {
            *static_cast<RpSurfaceMat**>(out) = drawable->geometry->matList.materials[0];
            return drawable;
        },
        &material);
    ASSERT_NE(material, nullptr);
    const RwTex* before = RpMatEffect_GetEnvTexture(material);
    // The material comes with a reflection texture already. A different pointer after the render
    // therefore means that it was replaced, not given for the first time.
    ASSERT_NE(before, nullptr);
    // The installation has marked the maps as out of date. The render below rebuilds them and
    // clears the flag, so later frames need not repeat the work.
    ASSERT_TRUE(view->Appliances().EnvMapsDirty());
    EXPECT_TRUE(view->Render());
    EXPECT_FALSE(view->Appliances().EnvMapsDirty());
    EXPECT_NE(RpMatEffect_GetEnvTexture(material), before) << "a cube map of its own";
    EXPECT_EQ(RpClump_GetWorld(member->clump), view->World());
}

// The back wall's trim reflects the shop seen from its "envmap" locator.
TEST_F(ApplianceTest, TheWorldsReflectiveTrimGetsTheShopsCubeMap) {
    ASSERT_NE(Loaded(2), nullptr);
    view->SetShown(true);
    struct Found {
        RpSurfaceMat* material = nullptr;
    } found;
    // The shop's own geometry is searched here, not an appliance's clump, and the trim is
    // recognised by its material's name. If no material matches, the pointer stays null and the
    // assertion below stops the test.
    RpClump_ForAllDrawables(
        FwWorldData_Of(view->World())->clump,
        [](RpDrawable* drawable, void* out) {
            RpSurfaceMat* m = drawable->geometry->matList.materials[0];
            if (std::string(GetMaterialName(m)) == "worldenv")
                static_cast<Found*>(out)->material = m;
            return drawable;
        },
        &found);
    ASSERT_NE(found.material, nullptr);
    const RwTex* before = RpMatEffect_GetEnvTexture(found.material);
    // The test installs no appliance itself, so the trim gets its map on the first render after
    // loading without waiting for an installation.
    EXPECT_TRUE(view->Render());
    EXPECT_NE(RpMatEffect_GetEnvTexture(found.material), before);
}

}  // namespace
}  // namespace shop_test
