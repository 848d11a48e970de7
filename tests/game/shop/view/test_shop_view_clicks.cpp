/*
 * Sends mouse events to a shop view and checks what they open, select or close. A point in the
 * shop is turned into the pixel that shows it, the view picks what lies under that pixel, and the
 * context menu records its calls in a log that the tests compare line by line. Seams lend
 * characters a clump of the scenery or alter the scene's worlds, so that the picking runs without
 * real character models. What is set in the shared services and in the view stays until it is
 * reset, so cases that change it undo it before the next. The last tests cover the saucer, its
 * popup and how exactly it must be clicked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/camera.h"
#include "engine/world/clump.h"
#include "engine/world/drawable.h"
#include "engine/world/world.h"
#include "engine/world/world_membership.h"
#include "framework/app/text_table.h"
#include "framework/ui/menu_globals.h"
#include "framework/ui/nine_panel.h"
#include "framework/ui/text_button.h"
#include "game/fakes/fake_characters.h"
#include "game/fakes/fake_log.h"
#include "game/model/event_payments.h"
#include "game/shop/shop_ufo.h"
#include "tests/game/shop/view/shop_view_mouse_fixture.h"
#include "tests/support/shop/actor_test_seam.h"
#include "tests/support/shop/worker_test_seam.h"
#include "tests/support/shop_scene_test_seam.h"

namespace shop_test {
namespace {

// Places are given in cells times the cell size C: the floor point at 20.5 and 8.5 is the middle
// of cell 20, 8, the two numbers that the floor menu is opened with.
const RwVec3 kRegister{11.5f * C, 45.0f, 20.0f * C};
const RwVec3 kMenuBoard{16.0f * C, 75.0f, 29.9f * C};
const RwVec3 kFloor{20.5f * C, 0.0f, 8.5f * C};
const RwVec3 kWall{8.0f * C, 50.0f, 29.95f * C};

// Left clicks at the pixels that show points of the generated level-1 shop
// through "Cam01", with the recording context menu.
class ShopViewClickTest : public ShopViewMouseTest {
protected:
    void SetUp() override {
        ShopViewMouseTest::SetUp();
        // An assertion that fails inside a helper returns from that helper alone; the wrapper
        // stops the set-up here as well.
        ASSERT_NO_FATAL_FAILURE(ShowWithMouse(1));
        FakeLog_Clear();
    }
    void TearDown() override {
        // A click on the floor can set the order cursor, so it is taken off the application before
        // the base class tears down.
        app->SetCursorTexture(nullptr);
        ShopViewMouseTest::TearDown();
    }
    void PointAt(const RwVec3& point) {
        const Pixel pixel = At(point);
        mouse->SetX(pixel.x);
        mouse->SetY(pixel.y);
    }
    std::vector<std::string> ClickAt(const RwVec3& point) {
        PointAt(point);
        // Emptied right before the click, so the lines returned are those of this click alone.
        FakeLog_Clear();
        view->OnMouse(mouse, 0, 0, 0, 1, 0);
        return FakeLog_Lines();
    }
    // The clump a click on the point's pixel meets first.
    RpClump* ClumpAt(const RwVec3& point) {
        PointAt(point);
        return ShopViewMouseTest::ClumpAt({mouse->GetX(), mouse->GetY()});
    }

    // The view is given plain pointers to these two, so tests that appoint them take them back
    // before they end.
    GeneralStaff staff;
    FakeZinnet girl;
};

using Lines = std::vector<std::string>;

TEST_F(ShopViewClickTest, PickedThingsOpenTheirMenusUnlessTheMenuIsBusy) {
    struct Case {
        const char* what;
        RwVec3 point;
        bool staffSelected;
        bool busy;
        Lines log;
    };
    // The floor needs a selected staff member to send there, whereas the register and the menu
    // board open their menus without one. A busy menu takes no new request, and the log stays
    // empty.
    const Case cases[] = {
        {"register", kRegister, false, false, {"ContextMenu Open 10 0 0 0"}},
        {"menu board", kMenuBoard, false, false, {"ContextMenu Open 11 0 0 0"}},
        {"busy register", kRegister, false, true, {}},
        {"floor, staff", kFloor, true, false, {"ContextMenu Open 4 20 8 0"}},
        {"floor, nobody", kFloor, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameServices_Setup().contextMenuBusy = c.busy;
        view->Staff().AppointLeadStaff(c.staffSelected ? &staff : nullptr);
        EXPECT_EQ(ClickAt(c.point), c.log);
        // The request names the scene it came from, and stays null when nothing was opened.
        EXPECT_EQ(GameServices_Setup().contextMenuRequest.scene,
                  c.log.empty() ? nullptr : static_cast<ShopScene*>(view));
        // Resets the busy flag and the last request together, so that no case sees those of the
        // one before.
        GameServices_Setup() = {};
    }
    view->Staff().AppointLeadStaff(&staff);
    ClickAt(kFloor);
    EXPECT_NE(app->overrideCursor, nullptr) << "the order cursor on a floor cell";
    view->Staff().AppointLeadStaff(nullptr);
}

TEST_F(ShopViewClickTest, FromTheKitchenCameraOnlyAStaffMemberOutsideGetsAFloorMenu) {
    // The shop's own world stands in for the kitchen's: only which world the
    // camera and the staff are in matters.
    ShopSceneTestSeam::ShopWorldAsKitchen(*view);
    // A lead girl alone gets no floor menu here. She stays appointed for the second click, so it
    // is the staff member who makes the difference.
    view->Staff().AppointLeadGirl(&girl);
    EXPECT_EQ(ClickAt(kFloor), Lines{});
    view->Staff().AppointLeadStaff(&staff);
    EXPECT_EQ(ClickAt(kFloor), Lines{"ContextMenu Open 4 20 8 0"});
    ShopSceneTestSeam::EndKitchenStandIn(*view);
    view->Staff().AppointLeadGirl(nullptr);
    view->Staff().AppointLeadStaff(nullptr);
}

// The wall's scenery clump stands for each character's clump in turn.
TEST_F(ShopViewClickTest, ACharacterUnderTheClickIsSelectedAndGetsItsMenu) {
    // The clump that the click on the wall meets; lending it to an actor makes the same click land
    // on that actor.
    RpClump* scenery = ClumpAt(kWall);
    ASSERT_NE(scenery, nullptr);
    FakePatron customer;
    FakeZinnet otherGirl;
    struct Case {
        const char* what;
        Actor* actor;
        // With 1 the customer is inside and can be selected; with 2 it is at the door, is not
        // selected, and an open menu is closed.
        int doorPass;
        bool miniGame;
        Lines log;
    };
    const Case cases[] = {
        {"girl", &otherGirl, 0, false, {"ContextMenu OnMouse", "ContextMenu Open 2 0 0 0"}},
        {"girl in a mini-game", &otherGirl, 0, true, {"ContextMenu OnMouse"}},
        {"customer inside",
         &customer,
         1,
         false,
         {"ContextMenu OnMouse", "ContextMenu Open 1 0 0 0"}},
        {"customer at the door", &customer, 2, false, {"ContextMenu OnMouse", "ContextMenu Close"}},
        {"staff member", &staff, 0, false, {"ContextMenu OnMouse", "ContextMenu Open 9 0 0 0"}},
    };
    char host = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ActorTestSeam::ShownAs(*c.actor, scenery);
        c.actor->RecordDoorPass(c.doorPass);
        // All three are in the scene each time, but just the case's own actor has the clump, so
        // the pick has to find the owner among them.
        view->Staff().Add(&otherGirl);
        view->Customers().Add(&customer);
        view->Staff().Add(&staff);
        // Different ids for the two workers, so that the selected index shows whose record was
        // taken.
        WorkerTestSeam::GiveRecordId(otherGirl, 7);
        WorkerTestSeam::GiveRecordId(staff, 3);
        GetShopProcess().runningHost =
            c.miniGame ? reinterpret_cast<MiniGameHost*>(&host) : nullptr;
        // An egg menu is open; it is offered the click first and declines it.
        GameServices_Setup().contextMenuKind = 5;
        // Any address will do: it marks the open menu as having a target.
        GameServices_Setup().contextMenuRequest.actor = &host;
        EXPECT_EQ(ClickAt(kWall), c.log);
        if (c.actor == &otherGirl) {
            // This holds in the mini-game case too: the girl is selected there although no menu
            // opens for her.
            EXPECT_EQ(view->Staff().LeadGirl(), &otherGirl);
            EXPECT_EQ(GetStaffListKind(), 1);
            EXPECT_EQ(GetSelectedStaffIndex(), 7);
        }
        if (c.actor == &staff) {
            EXPECT_EQ(view->Staff().LeadStaff(), &staff);
            EXPECT_EQ(GetStaffListKind(), 0);
            EXPECT_EQ(GetSelectedStaffIndex(), 3);
        }
        EXPECT_EQ(view->Customers().Selected(), c.doorPass == 1 ? &customer : nullptr);
        // The clump belongs to the scenery, so the actor gives it up before the next case lends it
        // to another.
        ActorTestSeam::ShownAs(*c.actor, nullptr);
        ShopSceneTestSeam::ForgetCharacters(*view);
    }
    GetShopProcess().runningHost = nullptr;
    // A menu that takes the click leaves the view nothing to do.
    ActorTestSeam::ShownAs(customer, scenery);
    // This customer could be selected, so the empty selection below is owed to the menu having
    // taken the click.
    customer.RecordDoorPass(1);
    view->Customers().Add(&customer);
    GameServices_Setup().contextMenuTakesMouse = true;
    EXPECT_EQ(ClickAt(kWall), Lines{"ContextMenu OnMouse"});
    EXPECT_EQ(view->Customers().Selected(), nullptr);
    GameServices_Setup().contextMenuTakesMouse = false;
    view->Customers().Release(&customer);
    ActorTestSeam::ShownAs(customer, nullptr);
}

TEST_F(ShopViewClickTest, TheTutorialsLockTakesTheMouseUnlessItReleasesTheView) {
    for (const bool released : {false, true}) {
        SCOPED_TRACE(released);
        GameServices_Setup().tutorialInputLocked = true;
        GameServices_Setup().tutorialInputReleased = released;
        PointAt(kRegister);
        FakeLog_Clear();
        // True tells the caller that the mouse was taken. Under the lock that happens without
        // anything opening; once released, the same click opens the register's menu as usual.
        EXPECT_EQ(view->OnMouse(mouse, 0, 0, 0, 1, 0), !released);
        EXPECT_EQ(FakeLog_Lines(), released ? Lines{"ContextMenu Open 10 0 0 0"} : Lines{});
    }
}

// A floor cell with nobody to send there opens nothing itself.
TEST_F(ShopViewClickTest, APickedThingDropsTheSelectedCustomerAndTheCharacterMenusTarget) {
    FakePatron customer;
    // Kinds 1, 2 and 9 are the menus opened for a customer, a girl and a staff member, and their
    // target is dropped. Kind 3 is none of these, so that menu is left alone, but the customer is
    // deselected all the same.
    for (int kind : {1, 2, 9, 3}) {
        SCOPED_TRACE(kind);
        view->Customers().Select(&customer);
        GameServices_Setup().contextMenuKind = kind;
        EXPECT_EQ(ClickAt(kFloor), kind == 3 ? Lines{} : Lines{"ContextMenu DropTarget"});
        EXPECT_EQ(view->Customers().Selected(), nullptr);
    }
}

// The popup's buttons: 1 sends the chopper, 2 pays, 3 closes; the pointer
// over a button turns its text yellow and off it red again.
TEST_F(ShopViewClickTest, ClickingTheUfoOpensItsPopup) {
    RpClump* ufo = view->Ufo().Clump();
    ASSERT_NE(ufo, nullptr);
    const RwVec3 place{20.0f * C, 40.0f, 10.0f * C};
    // No visit is started: the model is placed and added to the world by hand, and for that reason
    // it is also removed by hand at the end.
    RwXform_Translate(ufo->xform, &place, RW_COMBINE_REPLACE);
    RpWorld_AddClump(view->World(), ufo);
    ClickAt({place.x, place.y + 1.0f, place.z});
    EXPECT_TRUE(view->Ufo().PopupOpen());
    ASSERT_TRUE(view->Popup().Shown());
    // Choices count from 0, so this is the third button, the one that closes.
    const TextButton* close = view->Popup().Choice(2);
    ASSERT_NE(close, nullptr);
    // A button's place is relative to its panel, so the two are added; 5 pixels more put the
    // pointer inside its edge.
    const int x = view->Popup().Panel()->x + close->x + 5;
    const int y = view->Popup().Panel()->y + close->y + 5;
    mouse->SetX(x);
    mouse->SetY(y);
    EXPECT_TRUE(view->OnMouse(mouse, 1, 0, 0, 0, 0));
    // Yellow and red differ in their green part, 255 against 0, so that one channel tells them
    // apart.
    EXPECT_EQ(close->currentColour.green, 255) << "yellow";
    mouse->SetX(x - 200);
    view->OnMouse(mouse, 1, 0, 0, 0, 0);
    EXPECT_EQ(close->currentColour.green, 0) << "red";
    // The pointer goes back over the button first, so that the click which follows lands on it.
    mouse->SetX(x);
    view->OnMouse(mouse, 1, 0, 0, 0, 0);
    EXPECT_TRUE(view->OnMouse(mouse, 0, 0, 0, 1, 0));
    EXPECT_FALSE(view->Popup().Shown());
    RpWorld_RemoveClump(view->World(), ufo);
}

// The popup's first two lines, in the game's texts, name what the game
// charges for them.
TEST_F(ShopViewClickTest, TheUfoPopupNamesThePricesTheGameCharges) {
    // Whole dollars of the cents, thousands apart: "($2,000)".
    const auto dollars = [](int cents) {
        std::string digits = std::to_string(cents / 100);
        // Commas go in from the right, which keeps the positions further left valid. For 200000
        // cents the digits are 2000 and the one comma goes in at 4 - 3 = 1, giving 2,000; three
        // digits or fewer get none.
        for (int at = int(digits.size()) - 3; at > 0; at -= 3) digits.insert(size_t(at), ",");
        return "($" + digits + ")";
    };
    // The texts are loaded before the second view is made, so that its popup is built with the
    // game's captions; the fixture's own view was made earlier.
    ASSERT_TRUE(Unicode::Init("Misc\\language.dat"));
    ShopView* texted = MakeView(1, 1, true);
    ASSERT_NE(texted, nullptr);
    for (const auto& [choice, cents] :
         {std::pair{0, PriceOf(EventCharge::UfoChopper)}, {1, PriceOf(EventCharge::UfoPaidAway)}}) {
        const TextButton* line = texted->Popup().Choice(choice);
        ASSERT_NE(line, nullptr);
        // Narrowing the caption one character at a time is enough here, since the price looked for
        // consists of plain ASCII characters.
        const std::string caption(line->caption.begin(), line->caption.end());
        EXPECT_NE(caption.find(dollars(cents)), std::string::npos) << caption;
    }
}

// The visiting saucer, resting above each waypoint in turn, is met by a
// click at its centre and by clicks a hurried hand lands off it (pixels of
// the program's 1024 x 768 window, through "Cam01").
TEST_F(ShopViewClickTest, TheVisitingSaucerIsMetByClicksAroundItsCentreAtEachWaypoint) {
    struct Miss {
        int dx, dy;
    };
    // Pixels off the centre: 30 to either side and 15 up or down, the saucer being wider than it
    // is high on the screen.
    constexpr Miss kMisses[] = {{0, 0}, {-30, 0}, {30, 0}, {0, -15}, {0, 15}};
    ASSERT_TRUE(view->StartUfoVisit());
    view->UpdateUfo(1.0f);
    std::vector<bool> seen(view->Grids().RobberyWaypoints().size(), false);
    // Ends once each waypoint has been seen; the limit of 5000 steps of 0.1 s, 500 s in all, keeps
    // a saucer that never gets to one of them from looping for ever.
    for (int step = 0; step < 5000 && std::count(seen.begin(), seen.end(), false) > 0; ++step) {
        view->UpdateUfo(0.1f);
        // Waiting above the waypoint it came to.
        const ShopSceneTestSeam::UfoLeg leg = ShopSceneTestSeam::UfoLegOf(*view);
        // Progress is 0 while the saucer waits, and it then rests above the leg's starting point.
        // Steps in flight and waypoints already tried are passed over.
        if (leg.progress != 0.0f || seen[size_t(leg.from)]) continue;
        seen[size_t(leg.from)] = true;
        PointAt(view->GetUfoPosition());
        const int x = mouse->GetX(), y = mouse->GetY();
        for (const Miss& miss : kMisses) {
            int v1 = 0, v2 = 0, code = 0;
            view->Pick(x + miss.dx, y + miss.dy, &v1, &v2, &code, nullptr);
            EXPECT_EQ(code, ShopScene::kPickUfo)
                << "waypoint " << leg.from << " at (" << x << ", " << y << "), off by (" << miss.dx
                << ", " << miss.dy << ")";
        }
    }
    // Without this check a waypoint that was never reached would go untested and the test would
    // still pass.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), false), 0);
}

}  // namespace
}  // namespace shop_test
