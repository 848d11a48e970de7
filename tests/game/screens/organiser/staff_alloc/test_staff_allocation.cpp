// The staff allocation page: drops by shop level, staff kind and what the
// slot and the shop already hold, the tutorial told only of placed members,
// nothing in the scene before the organiser is left, the remove mode, the
// calls from outside the organiser (reset, duties from loads and the shop's
// tick, removal from a shop), absent shops, the keyboard and the drawing.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "framework/app/input_manager.h"
#include "framework/app/key_codes.h"
#include "framework/ui/menu_globals.h"
#include "game/fakes/fake_game.h"
#include "game/fakes/fake_log.h"
#include "game/fakes/shop_view.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_services.h"
#include "game/model/game_tables.h"
#include "game/model/girl_def.h"
#include "game/model/table_records.h"
#include "game/screens/organiser/pda_exit.h"
#include "tests/game/screens/organiser/staff_alloc/staff_fixture.h"

namespace staff_test {
namespace {

// The duties serve both as the value stored in a member's record and as the index into a shop's
// slots, so the two uses must keep the same numbers.
constexpr int kCounter1 = 0, kCounter2 = 1, kUpkeep = 2, kCooking = 3;

// Three places hold a member's work and can differ for a while: the duty and view in the record,
// the slot on the page, and the workers in the shop's scene. The helpers reach each of them apart,
// so a test can set up one without the others.
class AllocationTest : public StaffPageTest {
protected:
    // Shop 0 (site 0, view 0x2000) at that level, the members hired.
    void Build(int level, std::vector<int32_t> hired, int32_t cash = 3000000) {
        model_kit::ModelSpec spec;
        spec.cash = cash;
        spec.shops = {{0, level, 0}};
        spec.hired = std::move(hired);
        BuildModel(spec);
    }
    // The cast relies on the test model putting a fake simulation behind the view, and the slot
    // must have a view.
    FakeShopSimulation& Scene(int slot = 0) {
        return *static_cast<FakeShopSimulation*>(View(slot)->GetScene());
    }
    // The duty in a member's record.
    static int32_t& Record(int id) {
        // Ids below 200 are looked up as girls, the others as general staff. It hands out a
        // reference, so tests can also write the duty; the id must have a record.
        return id < 200 ? GetGirlDef(id)->duty : FindStaffDef(id)->duty;
    }
    // The list kind is set first, so that the page opens with rows of that kind.
    void Open(int kind) {
        SetStaffListKind(kind);
        OpenAt(kAllocation);
    }
    // Answers -1 for an empty slot. The duty is used as an index unchecked, so it has to be 0 to
    // 3.
    int SlotId(int duty, int viewId = kView0) {
        return Allocation().Duties(viewId)[size_t(duty)].staffId;
    }
    // Looks for a whole line of the log, so the text must match exactly and recording must be on
    // when the event happens.
    static bool Told(const std::string& line) {
        const auto& lines = FakeLog_Lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

// One model serves all the cases: the shop's level is changed in place, and the duties, pending
// moves and log are cleared, before the page is entered again. A case with an empty text expects
// the member to be placed; any other expects that refusal and no trace of the drop.
TEST_F(AllocationTest, DropsFollowTheShopLevelTheMembersKindAndWhatTheSlotHolds) {
    struct Case {
        const char* what;
        int level;
        int kind;  // 1 girls, 0 general staff
        int row;
        int duty;
        std::u16string text;  // empty: placed
    };
    // In the general staff list row 0 is member 200 and row 1 is 212, the one who can only cook;
    // in the girls' list row 0 is girl 0.
    const Case cases[] = {
        {"first counter of a level-2 shop", 2, 1, 0, kCounter1, u""},
        {"second counter below level 3", 2, 1, 0, kCounter2,
         StandInText(StaffAllocationPage::kSecondCounterLevelText)},
        {"cooking below level 3", 2, 1, 0, kCooking,
         StandInText(StaffAllocationPage::kCookingLevelText)},
        {"upkeep below level 4", 2, 1, 0, kUpkeep,
         StandInText(StaffAllocationPage::kUpkeepLevelText)},
        {"a cook-only member on the counter", 5, 0, 1, kCounter1,
         StandInText(StaffAllocationPage::kCookOnlyText)},
        {"a cook-only member on upkeep", 5, 0, 1, kUpkeep,
         StandInText(StaffAllocationPage::kCookOnlyText)},
        {"a cook-only member cooking", 5, 0, 1, kCooking, u""},
        {"general staff on a counter", 5, 0, 0, kCounter2,
         StandInText(StaffAllocationPage::kNoCounterText)},
        {"general staff on upkeep", 5, 0, 0, kUpkeep, u""},
        {"general staff cooking", 4, 0, 0, kCooking, u""},
    };
    Build(5, {0, 200, 212});
    Shop& shop = *GetGame().company->GetCity()->FindShopByView(0);
    // The organiser is entered by hand here, because the loop goes to the page itself for each
    // case.
    app->screens->SetMode(GameMode::City);
    app->screens->SetMode(GameMode::Organiser);
    FakeLog_SetRecording(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shop.SetLevel(c.level);
        // A duty left from an earlier case would have the drop refused for that reason instead of
        // the one under test.
        for (int id : {0, 200, 212}) Record(id) = -1;
        organiser->Pending().Clear();
        FakeLog_Clear();
        SetStaffListKind(c.kind);
        ASSERT_TRUE(organiser->GoToPage(kAllocation, kMain));
        Allocation().PickUp(c.row);
        // Picking a row up selects its member, so the id has to be read after PickUp.
        const int id = GetSelectedStaffIndex();
        Allocation().ClickSlot(c.duty);
        EXPECT_EQ(TakeBoxText(Allocation().Box()), c.text);
        EXPECT_EQ(SlotId(c.duty), c.text.empty() ? id : -1);
        EXPECT_EQ(Record(id), c.text.empty() ? c.duty : -1);
        EXPECT_EQ(organiser->Pending().Empty(), !c.text.empty());
        EXPECT_EQ(Told("Tutorial Notify AllocateStaff"), c.text.empty());
        // The second counter's level refusal comes before the drop: the icon
        // carries on until the button is up.
        EXPECT_EQ(Allocation().Drag().active,
                  c.text == StandInText(StaffAllocationPage::kSecondCounterLevelText));
        // Going back to the main page lets the next case enter this one afresh, with no drag
        // carried over.
        organiser->GoToPage(kMain, kAllocation);
    }
    FakeLog_SetRecording(false);
}

// The drop writes the record and fills the slot at once, but the scene gets the girl when PdaExit
// carries out the pending move. The order of the checks around PdaExit is what proves this.
TEST_F(AllocationTest, APlacedGirlHasDutyAndShopInHerRecordAndJoinsTheSceneOnlyOnLeaving) {
    Build(2, {3});
    Open(1);
    sound.played.clear();
    Allocation().PickUp(0);
    Allocation().ClickSlot(kCounter1);
    const GirlDef& girl = *GetGirlDef(3);
    EXPECT_EQ(girl.duty, kCounter1);
    EXPECT_EQ(girl.viewId, kView0);
    EXPECT_EQ(SlotId(kCounter1), 3);
    EXPECT_NE(Allocation().Duties(kView0)[0].texture, nullptr);
    EXPECT_TRUE(Scene().workers.empty());
    PdaExit();
    EXPECT_EQ(Scene().workers, std::vector<int>{3});
    EXPECT_TRUE(organiser->Pending().Empty());
}

// Meets three refusals in turn, each with its own text: the member has a duty already, the slot is
// held by somebody, and the slot is free but the shop has no room.
TEST_F(AllocationTest, RefusalsOfAMemberWithADutyATakenSlotAndAFullShop) {
    Build(2, {0, 1, 2});
    // Girl 1 already works at the counter; girl 2 is allocated elsewhere.
    GetGirlDef(1)->duty = kCounter1;
    GetGirlDef(1)->viewId = kView0;
    // Her duty is in view 0x2001, where this model has no shop, so the refusal comes from her own
    // record and not from the state of shop 0.
    GetGirlDef(2)->duty = kCounter1;
    GetGirlDef(2)->viewId = kView0 + 1;
    Scene().workers = {1};
    Open(1);

    Allocation().PickUp(2);
    Allocation().ClickSlot(kCounter1);
    EXPECT_EQ(TakeBoxText(Allocation().Box()), StandInText(StaffAllocationPage::kHasDutyText));

    sound.played.clear();
    Allocation().PickUp(0);
    Allocation().ClickSlot(kCounter1);
    EXPECT_EQ(TakeBoxText(Allocation().Box()), StandInText(StaffAllocationPage::kSlotTakenText));
    EXPECT_EQ(Played(kBlips), 1);

    // A free slot, but the level-2 shop has its girl already.
    GetGirlDef(1)->duty = -1;
    Allocation().ClickSlot(kCounter2);  // nothing carried: only the level text
    TakeBoxText(Allocation().Box());
    // Leaving and entering the page fills the slots from the records again, and with girl 1's duty
    // gone the first counter comes up empty.
    organiser->GoToPage(kMain, kAllocation);
    organiser->GoToPage(kAllocation, kMain);
    EXPECT_EQ(SlotId(kCounter1), -1);
    // Emptied so that the count below belongs to this refusal alone and not to the one before it.
    sound.played.clear();
    FakeLog_SetRecording(true);
    Allocation().PickUp(0);
    Allocation().ClickSlot(kCounter1);
    EXPECT_EQ(TakeBoxText(Allocation().Box()), StandInText(StaffAllocationPage::kNoRoomText));
    EXPECT_EQ(Played(kBlips), 1);
    EXPECT_EQ(SlotId(kCounter1), -1);
    EXPECT_FALSE(Told("Tutorial Notify AllocateStaff"));
    FakeLog_SetRecording(false);
}

// The girl is in the scene but has no duty in her record, so neither the refusal for a duty nor
// the one for a taken slot applies. The drop opens no box and writes her shop, yet her duty and
// the slot both stay at -1. The tutorial is told all the same.
TEST_F(AllocationTest, AGirlAlreadyWorkingThereKeepsTheSlotAndStillCountsForTheTutorial) {
    Build(3, {4});
    Scene().workers = {4};
    Open(1);
    FakeLog_SetRecording(true);
    Allocation().PickUp(0);
    Allocation().ClickSlot(kCounter1);
    EXPECT_EQ(TakeBoxText(Allocation().Box()), u"");
    EXPECT_EQ(SlotId(kCounter1), -1);
    EXPECT_EQ(GetGirlDef(4)->viewId, kView0);
    EXPECT_EQ(GetGirlDef(4)->duty, -1);
    EXPECT_TRUE(Told("Tutorial Notify AllocateStaff"));
    FakeLog_SetRecording(false);
}

// Goes through the mouse instead of calling PickUp and ClickSlot, so it also covers the hit areas
// of the buttons. These profile buttons count from one: "staffProfile1-btn" is row 0.
TEST_F(AllocationTest, TheDragFromARowToTheFirstCounterPlacesTheGirl) {
    Build(2, {5});
    Open(1);
    ASSERT_TRUE(driver->PressAndReleaseOver(Allocation(), "staffProfile1-btn", "counter1-btn"));
    EXPECT_EQ(SlotId(kCounter1), 5);
    EXPECT_EQ(GetGirlDef(5)->duty, kCounter1);
    // A release over the slot without a member carried places nobody.
    ASSERT_TRUE(driver->Click(Allocation(), "counter1-btn"));
    // Still the one move from the drag; the bare click added no second.
    EXPECT_EQ(organiser->Pending().Girls().size(), 1u);
}

// A quick hand fills the frame of the drop with more motion than the
// mouse's buffer holds (48 records): the release that ends it still drops
// the girl, rather than leaving her portrait on the pointer over the slot.
TEST_F(AllocationTest, ADropAfterAFrameFullOfMotionPlacesTheGirl) {
    Build(2, {5});
    Open(1);
    int rowX, rowY, slotX, slotY;
    // The centres are looked up first, since the test steers the pointer itself and cannot use the
    // driver's ready-made drag.
    ASSERT_TRUE(test::PageDriver::ButtonCentre(Allocation(), "staffProfile1-btn", &rowX, &rowY));
    ASSERT_TRUE(test::PageDriver::ButtonCentre(Allocation(), "counter1-btn", &slotX, &slotY));
    driver->PointAt(rowX, rowY);
    driver->LeftDown();
    // Without a drag in progress the checks at the end would say nothing about the release.
    ASSERT_TRUE(Allocation().Drag().active);
    driver->PointAt(slotX, slotY);
    // Back and forth a pixel: the pointer stays over the slot.
    for (int i = 0; i < 60; ++i) driver->QueueMove(i % 2 == 0 ? 1 : -1, 0);
    driver->LeftUp();
    Allocation().Update(0.0f);
    EXPECT_EQ(SlotId(kCounter1), 5);
    EXPECT_FALSE(Allocation().Drag().active);
}

// The girl is placed and removed within one visit, so the removal has to undo the slot, the
// pending move and the duty together. Were the pending move left behind, leaving the organiser
// would still put her in the scene.
TEST_F(AllocationTest, TheRemoveModeEmptiesTheSlotDropsThePendingMoveAndTheDuty) {
    Build(2, {6});
    Open(1);
    Allocation().PickUp(0);
    Allocation().ClickSlot(kCounter1);
    ASSERT_EQ(SlotId(kCounter1), 6);
    ASSERT_TRUE(test::PageDriver::Fire(Allocation(), "removeStaff"));
    EXPECT_TRUE(Allocation().RemoveMode());
    Allocation().ClickSlot(kCounter1);
    EXPECT_EQ(SlotId(kCounter1), -1);
    EXPECT_TRUE(organiser->Pending().Empty());
    EXPECT_EQ(GetGirlDef(6)->duty, -1);
    // Gone on the next visit and not placed on leaving.
    organiser->GoToPage(kMain, kAllocation);
    organiser->GoToPage(kAllocation, kMain);
    // The remove mode does not outlast the visit; entering the page again starts without it.
    EXPECT_FALSE(Allocation().RemoveMode());
    EXPECT_EQ(SlotId(kCounter1), -1);
    PdaExit();
    EXPECT_TRUE(Scene().workers.empty());
}

// Here the girl works in the scene already, so there is no pending move to drop. The removal
// reaches the scene at once, without waiting for PdaExit.
TEST_F(AllocationTest, TheRemoveModeTakesAWorkingMemberOutOfTheScene) {
    // Level 3 is the lowest at which the second counter may be used.
    Build(3, {7});
    Scene().workers = {7};
    // The record fills the slot when the page opens, while the scene's list makes her a worker;
    // the test needs both to agree.
    GetGirlDef(7)->duty = kCounter2;
    GetGirlDef(7)->viewId = kView0;
    Open(1);
    ASSERT_EQ(SlotId(kCounter2), 7);
    ASSERT_TRUE(test::PageDriver::Fire(Allocation(), "removeStaff"));
    Allocation().ClickSlot(kCounter2);
    EXPECT_TRUE(Scene().workers.empty());
    EXPECT_EQ(GetGirlDef(7)->duty, -1);
}

// Calls the page through the game's services, as code outside the organiser does. Giving a duty
// fills the slot and writes the record, while giving -1 empties the slot and leaves the record as
// it was.
TEST_F(AllocationTest, AssignDutyFillsAndEmptiesSlotsAndIgnoresWhatNamesNothing) {
    Build(5, {0, 201});
    Open(1);
    GameServices services = GetGameServices();
    // The model has a shop in view 0x2000 alone, yet the slots of the other views can be filled:
    // the page keeps four duties for each of its four views, whether or not a shop stands there.
    services.organiserAssignDuty(kCounter2, 0, kView0 + 2);
    EXPECT_EQ(SlotId(kCounter2, kView0 + 2), 0);
    EXPECT_EQ(GetGirlDef(0)->duty, kCounter2);
    services.organiserAssignDuty(kUpkeep, 201, kView0 + 3);
    EXPECT_EQ(SlotId(kUpkeep, kView0 + 3), 201);
    EXPECT_EQ(FindStaffDef(201)->duty, kUpkeep);
    // -1 empties the slot and leaves the record.
    services.organiserAssignDuty(kCounter2, -1, kView0 + 2);
    EXPECT_EQ(SlotId(kCounter2, kView0 + 2), -1);
    EXPECT_EQ(GetGirlDef(0)->duty, kCounter2);
    // A view, duty or id that names nothing.
    for (const auto& bad : {std::array<int, 3>{0, 0, 0x1FFF}, std::array<int, 3>{4, 0, kView0},
                            std::array<int, 3>{-1, 0, kView0}, std::array<int, 3>{0, 999, kView0},
                            std::array<int, 3>{0, 0, kView0 + 4}}) {
        // Each triple is duty, id and view. The views lie just outside the range at either end
        // (0x1FFF and 0x2004), the duties are -1 and 4, and 999 has no record.
        services.organiserAssignDuty(bad[0], bad[1], bad[2]);
        // The earlier calls used other duties, so the first counter is empty in all four views and
        // any id found there came from a bad call.
        for (int view = kView0; view < kView0 + 4; ++view)
            EXPECT_EQ(SlotId(kCounter1, view), -1) << bad[0] << " " << bad[1] << " " << bad[2];
    }
}

// The one shop stands in view 2, so the search has to pass views 0 and 1 before it selects 0x2002.
TEST_F(AllocationTest, ResetEmptiesEverySlotAndSelectsTheFirstShopThatExists) {
    model_kit::ModelSpec spec;
    spec.shops = {{2, 3, 2}};
    spec.hired = {0};
    BuildModel(spec);
    GetGameServices().organiserAssignDuty(kCounter1, 0, kView0 + 2);
    // 0 is not a view id, so the value read afterwards must have been set by the reset.
    SetSelectedShopIndex(0);
    GetGameServices().organiserResetStaffAllocation();
    EXPECT_EQ(GetSelectedShopIndex(), kView0 + 2);
    EXPECT_EQ(SlotId(kCounter1, kView0 + 2), -1);
    // The reset empties the page's slots but not the records, so her duty is still there.
    EXPECT_EQ(GetGirlDef(0)->duty, kCounter1);

    // No shop left with a view: still 0x2000.
    GetGame().company->GetCity()->FindShopByView(2)->SetView(nullptr);
    SetSelectedShopIndex(0);
    GetGameServices().organiserResetStaffAllocation();
    EXPECT_EQ(GetSelectedShopIndex(), kView0);
}

// Whether the shop closes depends on who is left: any remaining worker, girl or general staff,
// keeps it open. A member who is not working there changes nothing and gets the answer false.
TEST_F(AllocationTest, RemovingTheLastWorkerClosesTheShopAndOtherRemovalsDoNot) {
    struct Case {
        const char* what;
        std::vector<int> workers;
        int removed;
        bool answer;
        bool closed;
    };
    const Case cases[] = {
        {"the last girl", {1}, 1, true, true},
        {"a girl beside general staff", {1, 203}, 1, true, false},
        {"the last general staff member", {203}, 203, true, true},
        {"one of two girls", {1, 2}, 2, true, false},
        {"a member not working there", {2}, 1, false, false},
    };
    Build(3, {1, 2, 203});
    // RemoveFromShop finds the shop by the view in the member's record, so each record has to name
    // shop 0 even when the scene's list is set by hand.
    for (int id : {1, 2}) GetGirlDef(id)->viewId = kView0;
    FindStaffDef(203)->viewId = kView0;
    Shop& shop = *GetGame().company->GetCity()->FindShopByView(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene().workers = c.workers;
        // A case that closed the shop would otherwise decide the result of the next one.
        shop.SetClosed(false);
        // The page has not been opened in this test; the call works on the organiser's page object
        // as it is.
        EXPECT_EQ(Allocation().RemoveFromShop(c.removed), c.answer);
        EXPECT_EQ(shop.IsClosed(), c.closed);
        EXPECT_EQ(Scene().HasWorker(c.removed), false);
    }
}

TEST_F(AllocationTest, RemoveFromShopWithoutAViewOrRecordAnswersFalse) {
    Build(3, {1});
    // View 0x2003 has no shop in this model, so her record is found but leads nowhere. The two ids
    // after her have no record at all.
    GetGirlDef(1)->viewId = kView0 + 3;
    EXPECT_FALSE(Allocation().RemoveFromShop(1));
    EXPECT_FALSE(Allocation().RemoveFromShop(999));
    EXPECT_FALSE(Allocation().RemoveFromShop(-5));
}

// Views 1 to 3 are empty in this model. Pressing the button of such a shop must keep the selection
// on shop 0.
TEST_F(AllocationTest, AbsentShopsAreCoveredAndTheirButtonsChangeNothing) {
    Build(2, {0});
    Open(1);
    EXPECT_FALSE(Allocation().ShopAbsent(0));
    EXPECT_TRUE(Allocation().ShopAbsent(1));
    // Pressed before the shop button, so the last check also shows that the remove mode is not
    // left on.
    ASSERT_TRUE(test::PageDriver::Fire(Allocation(), "removeStaff"));
    ASSERT_TRUE(test::PageDriver::Fire(Allocation(), "shop3"));
    EXPECT_EQ(GetSelectedShopIndex(), kView0);
    EXPECT_FALSE(Allocation().RemoveMode());
}

// Quads of exactly that place and size (any corner order), of that colour
// when one is given.
int CountQuads(const std::vector<test::EngineCall>& draws, float x, float y, float w, float h,
               uint32_t colour = 0) {
    int count = 0;
    for (const test::EngineCall& draw : draws) {
        if (draw.vertices.size() != 4) continue;
        // The bounds start far outside the screen, so the first corner replaces them, and the
        // result does not depend on the order of the corners.
        float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
        for (const RwDxIm2DVertex& v : draw.vertices) {
            left = std::min(left, v.x);
            top = std::min(top, v.y);
            right = std::max(right, v.x);
            bottom = std::max(bottom, v.y);
        }
        // Place and size may each be off by just under 0.6 pixel, which absorbs rounding. The
        // colour is read from the first corner alone, and 0 accepts any colour.
        if (std::abs(left - x) < 0.6f && std::abs(top - y) < 0.6f &&
            std::abs(right - left - w) < 0.6f && std::abs(bottom - top - h) < 0.6f &&
            (colour == 0 || draw.vertices[0].colour == colour))
            ++count;
    }
    return count;
}

// Counts covers by their exact place and colour, so it fails both when a cover is absent and when
// one lies over something usable. Girl 0 is placed first, to have one row with a tick beside one
// without.
TEST_F(AllocationTest, TheLevelTwoShopsUnusableSlotsAndAbsentShopsAreCoveredAndTheRowTicked) {
    Build(2, {0, 1});
    Open(1);
    Allocation().PickUp(0);
    Allocation().ClickSlot(kCounter1);
    const std::vector<test::EngineCall> draws = Rendered(Allocation());
    // Every place below is measured from the page's anchor, so the test holds wherever the page
    // sits on the screen.
    const float x = float(Allocation().anchorX), y = float(Allocation().anchorY);
    constexpr uint32_t kCover = 0xAA8299DE;
    // x and y are where a slot's button is drawn; its cover starts 140 to the left and 40 above.
    // For the first slot that is 148, 201, and at level 2 this is the one slot without a cover.
    const struct {
        float x, y;
        int covers;
    } slots[] = {{288, 241, 0}, {487, 241, 1}, {487, 337, 1}, {288, 337, 1}};
    for (const auto& slot : slots)
        EXPECT_EQ(CountQuads(draws, x + slot.x - 140, y + slot.y - 40, 200, 100, kCover),
                  slot.covers)
            << slot.x << " " << slot.y;
    // Shop 0 exists and has no cover; the other three have one each.
    const float shopY[] = {196, 253, 315, 376};
    for (int shop = 0; shop < 4; ++shop)
        EXPECT_EQ(CountQuads(draws, x + 604, y + shopY[shop], 80, 40, kCover), shop == 0 ? 0 : 1);
    // The tick on the placed girl's row only, her button in the slot.
    EXPECT_EQ(CountQuads(draws, x + 70 + 45, y + 206 + 37.5f, 15, 12.5f), 1);
    // Rows are 64 apart, 206 and then 270, so this is the same spot in the second row, whose girl
    // has no duty.
    EXPECT_EQ(CountQuads(draws, x + 70 + 45, y + 270 + 37.5f, 15, 12.5f), 0);
    EXPECT_EQ(CountQuads(draws, x + 288, y + 241, 60, 50), 1);
}

TEST_F(AllocationTest, ActivationSelectsRowZeroWithTheFocusOnIt) {
    Build(2, {2, 3});
    Open(1);
    EXPECT_EQ(Allocation().Rows().Selected(), 0);
    // The two values of 2 are unrelated: focus 2 is the button of row 0, while the selected staff
    // index is the id of the first girl hired.
    EXPECT_EQ(Allocation().focusIndex, 2);
    EXPECT_EQ(GetSelectedStaffIndex(), 2);
    EXPECT_EQ(GetSelectedShopIndex(), kView0);
}

// Six girls for four visible rows, so the list can scroll by two and both steps are used: one by
// key, one by button.
TEST_F(AllocationTest, UpDownAndTabWalkTheRowsAndTheFocus) {
    Build(2, {0, 1, 2, 3, 4, 5});
    Open(1);
    driver->Key(KeyCode::Down);
    driver->Key(KeyCode::Down);
    EXPECT_EQ(Allocation().Rows().Selected(), 2);
    EXPECT_EQ(GetSelectedStaffIndex(), 2);
    // Down moves the focus along with the row: row 2 has focus 2 + 2.
    EXPECT_EQ(Allocation().focusIndex, 4);
    // Tab moves the focus and leaves the selected row alone. The next two Downs therefore count
    // from row 2: one reaches row 3, the other scrolls.
    driver->Tab();
    EXPECT_EQ(Allocation().focusIndex, 5);
    // Past row 3 the list scrolls and the selection follows the row's member.
    driver->Key(KeyCode::Down);
    driver->Key(KeyCode::Down);
    EXPECT_EQ(Allocation().Rows().First(), 1);
    // First id 1 plus row 3 gives girl 4; after one more scroll it is 2 + 3, girl 5.
    EXPECT_EQ(GetSelectedStaffIndex(), 4);
    ASSERT_TRUE(test::PageDriver::Fire(Allocation(), "scrollDown"));
    EXPECT_EQ(Allocation().Rows().First(), 2);
    EXPECT_EQ(GetSelectedStaffIndex(), 5);
}

// The focus starts on row 0, so one Tab reaches row 1, which is not allowed, and a second reaches
// row 2, which is. The second half shows that Return works again once the button is on the list.
TEST_F(AllocationTest, InATutorialGameReturnOnARowNotAllowedDoesNothing) {
    // This setup and the allowed buttons are global, and the fixture's TearDown clears both for
    // the tests that follow.
    FakeGame_Setup().gameType = 2;
    Build(2, {0, 1, 2});
    Open(1);
    MenuPage::AllowedButtons() = {"recruit2"};
    driver->Tab();
    driver->Return();  // the second row
    EXPECT_EQ(Allocation().Rows().Selected(), 0);
    EXPECT_FALSE(Allocation().Drag().active);
    driver->Tab();
    driver->Return();
    EXPECT_EQ(Allocation().Rows().Selected(), 2);
    EXPECT_EQ(GetSelectedStaffIndex(), 2);
}

TEST_F(AllocationTest, AMissingAnimationFailsTheActivation) {
    // Hidden before the organiser is entered, so that the page finds no animation when it is
    // activated.
    HideData(OnDisk("Menus/PDA/StaffAllocation/StaffAllocation.anm"));
    Build(2, {0});
    app->screens->SetMode(GameMode::City);
    app->screens->SetMode(GameMode::Organiser);
    // Called directly because the answer itself is tested: a page that cannot load must report
    // false.
    EXPECT_FALSE(organiser->GoToPage(kAllocation, kMain));
}

}  // namespace
}  // namespace staff_test
