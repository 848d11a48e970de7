// The context menu over recording characters and services: where it opens,
// which states take the mouse and Escape, which icons each kind lays out,
// what a picked icon does and to whom, and the fades.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "framework/app/key_codes.h"
#include "framework/app/screen_manager.h"
#include "framework/app/text_table.h"
#include "framework/ui/menu_globals.h"
#include "framework/ui/ui_application.h"
#include "game/fakes/mini_game_host.h"
#include "game/model/city_def.h"
#include "game/model/customer_profile.h"
#include "game/model/game.h"
#include "game/model/product_def.h"
#include "game/model/shop.h"
#include "game/shop/customer.h"
#include "tests/game/screens/context_menu/context_menu_fixture.h"
#include "tests/support/model/shop_situations.h"
#include "tests/support/shop/actor_test_seam.h"
#include "tests/support/shop/customer_test_seam.h"
#include "tests/support/shop/worker_test_seam.h"
#include "tests/support/shop_scene_test_seam.h"

namespace context_menu_test {
namespace {

// The fixture's Open opens every menu at this same point, so icon positions below are written as
// offsets from kX and kY. The two must be changed together.
constexpr float kX = 400.0f;
constexpr float kY = 300.0f;

// OpenShop and OpenCity are called here without LayOut, so this checks what opening alone settles:
// the centre, the kind and the target. What depends on the icons is settled later, by the layout.
TEST_F(ContextMenuTest, OpeningCentresTheMenuInsideTheWindowAndReplacesTheOpenOne) {
    // The shop tests' window is 1024 x 768.
    struct Case {
        int x, y;
        float centreX, centreY;
    };
    // The centre is held 64 pixels from each side: x to 64..960 and y to 64..704. So 1000, 760
    // becomes 960, 704, while 960, 704 lies on the limit and stays. The axes are held separately,
    // as 63, 705 and -50, 2000 show by crossing one limit low and the other high.
    const Case cases[] = {{10, 10, 64, 64},     {400, 300, 400, 300}, {1000, 760, 960, 704},
                          {960, 704, 960, 704}, {63, 705, 64, 704},   {-50, 2000, 64, 704}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        menu->OpenShop(Request(ContextMenu::kCustomer, customer.get()), c.x, c.y);
        EXPECT_EQ(menu->GetState(), ContextMenu::State::Open);
        EXPECT_EQ(menu->GetX(), c.centreX);
        EXPECT_EQ(menu->GetY(), c.centreY);
        EXPECT_TRUE(menu->active);
    }
    // Another menu replaces it whole: the new kind about the new target.
    menu->OpenShop(Request(ContextMenu::kGirl, girl.get()), 400, 300);
    EXPECT_EQ(menu->Target(), girl.get());
    EXPECT_EQ(menu->OpenKind(), ContextMenu::kGirl);
    CityMenuTarget site;
    site.storeEntry = 2;
    menu->OpenCity(site, ContextMenu::kStoreSite, 400, 300);
    // The site given here has no scene, yet the menu is still about something, and no longer about
    // the girl.
    EXPECT_NE(menu->Target(), nullptr);
    EXPECT_NE(menu->Target(), girl.get());
    EXPECT_EQ(menu->OpenKind(), ContextMenu::kStoreSite);
    // A mess has no actor, so the scene stands as the target. No mess is laid under key 7, but
    // opening does not look for it; the layout is what closes a menu whose mess is gone.
    menu->OpenShop(Request(ContextMenu::kMess, nullptr, 7), 400, 300);
    EXPECT_EQ(menu->Target(), scene.get());
    // Without a target, kind 8 and kinds of no menu clear it: closed, about
    // nobody.
    for (const ContextMenuRequest& request :
         {Request(ContextMenu::kCustomer, nullptr), Request(ContextMenu::kNone, nullptr),
          Request(0, nullptr), Request(ContextMenu::kStoreSite, nullptr)}) {
        // Only the first of these requests finds a menu open and has to clear it. The others must
        // leave the closed menu as it is.
        menu->OpenShop(request, 400, 300);
        EXPECT_EQ(menu->GetState(), ContextMenu::State::Closed);
        EXPECT_EQ(menu->Target(), nullptr);
        EXPECT_EQ(menu->OpenKind(), 0);
        EXPECT_EQ(menu->EntryCount(), 0u);
    }
    // The menu board is a kind of the shop, so asking for it through the city's opening gives no
    // menu, even with a valid site.
    menu->OpenCity(site, ContextMenu::kMenuBoard, 400, 300);
    EXPECT_EQ(menu->GetState(), ContextMenu::State::Closed);
}

TEST_F(ContextMenuTest, OpenAndFadingMenusTakeEveryMouseEventAndOnlyAnOpenOneEscape) {
    // A closed menu answers false, which leaves the event to whoever comes next.
    EXPECT_FALSE(Press(10, 10));
    EXPECT_FALSE(menu->OnKey(nullptr, KeyCode::Escape, false));
    // A right press fades it out; so do a press on nothing and Escape let go.
    struct Case {
        const char* what;
        // The event is kept as a function because it must happen after the loop has opened the
        // menu anew for its case.
        std::function<bool()> event;
    };
    const Case cases[] = {
        {"right press", [&] { return Press(kX, kY, 2); }},
        {"press on nothing", [&] { return Press(10, 10); }},
        {"Escape released", [&] { return menu->OnKey(nullptr, KeyCode::Escape, false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open(ContextMenu::kCustomer, customer.get());
        // A move that hits no icon is still taken, but unlike a press it leaves the menu open.
        EXPECT_TRUE(menu->OnMouse(mouse, 5, 5, 0, 0, 0));
        // Escape counts when it is let go (the last argument false), not when it goes down, and
        // another key let go does nothing.
        EXPECT_FALSE(menu->OnKey(nullptr, KeyCode::Escape, true));
        EXPECT_FALSE(menu->OnKey(nullptr, KeyCode::Enter, false));
        EXPECT_EQ(menu->GetState(), ContextMenu::State::Open);
        EXPECT_TRUE(c.event());
        EXPECT_EQ(menu->GetState(), ContextMenu::State::FadingOut);
        // While fading, the menu still holds the mouse back from what lies beneath, but lets
        // Escape through.
        EXPECT_TRUE(menu->OnMouse(mouse, 5, 5, 0, 0, 0));
        EXPECT_FALSE(menu->OnKey(nullptr, KeyCode::Escape, false));
        // Two per second: half way after a quarter second, closed after half.
        menu->Update(0.25f);
        // The fade starts at 1 and loses 2 x 0.25 = 0.5 in this step; the next step brings it to
        // 0, and only then are the state and the target cleared.
        EXPECT_FLOAT_EQ(menu->GetFade(14), 0.5f);
        EXPECT_EQ(menu->GetState(), ContextMenu::State::FadingOut);
        menu->Update(0.25f);
        EXPECT_EQ(menu->GetState(), ContextMenu::State::Closed);
        EXPECT_EQ(menu->Target(), nullptr);
        EXPECT_FALSE(menu->OnMouse(mouse, 5, 5, 0, 0, 0));
    }
    // Fading out (here as the time menu's speed buttons ask) keeps the
    // target, so a left press still acts.
    Open(ContextMenu::kCustomer, customer.get());
    // This goes through the service that SetUp installed, so it also checks that
    // ContextMenu_FillGameServices connected the call to this menu.
    GetGameServices().contextMenuFadeOut();
    EXPECT_EQ(menu->GetState(), ContextMenu::State::FadingOut);
    // PressIcon needs the entry to be laid out still, so this holds only while a fading menu keeps
    // its entries as well as its target.
    EXPECT_TRUE(PressIcon(14));
    ASSERT_EQ(scene->messages.size(), 1u);
    EXPECT_EQ(scene->messages[0].type, MsgFocusCamera);
}

// The girl's ring reaches every side (two steps to the right): opened at
// a corner it slides in whole, each icon as far from the centre as before.
TEST_F(ContextMenuTest, AMenuOpenedNearAnEdgeStaysInsideTheWindow) {
    const float w = static_cast<float>(Ui_ScreenWidth());
    const float h = static_cast<float>(Ui_ScreenHeight());
    const float half = ContextMenu::kIconSize / 2.0f;
    // Opening keeps the centre 64 pixels from the sides, which is too little for this ring: icon 6
    // sits 128 to the right, so at x = 1024 the layout must bring the centre in by 128 plus half
    // an icon. The point 990, 300 is near one side only.
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{1024, 0}, std::pair{0, 768},
                               std::pair{1024, 768}, std::pair{990, 300}}) {
        SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
        menu->OpenShop(Request(ContextMenu::kGirl, girl.get()), x, y);
        // The second layout starts from the centre the first one moved. It must find the ring
        // already inside and keep its shape, as the menu is laid out again each frame.
        for (int frame = 0; frame < 2; ++frame) {
            menu->LayOut();
            // This stops the test early if the ring is incomplete, because the entries of icons 3
            // and 6 are used below without a null check.
            ASSERT_EQ(menu->EntryCount(), 6u);
            for (size_t i = 0; i < menu->EntryCount(); ++i) {
                const ContextMenu::Entry& e = menu->Entries()[i];
                EXPECT_TRUE(e.x - half >= 0.0f && e.x + half <= w && e.y - half >= 0.0f &&
                            e.y + half <= h)
                    << "icon " << e.icon << " at " << e.x << ", " << e.y;
            }
            // The offsets are taken from the menu's own centre, not from the point asked for, so
            // an icon pushed inside by itself would fail here even though it is within the window.
            EXPECT_EQ(EntryOf(3)->y, menu->GetY() - 64.0f);
            EXPECT_EQ(EntryOf(6)->x, menu->GetX() + 128.0f);
        }
    }
}

TEST_F(ContextMenuTest, APressPicksTheFirstEntryWithinThirtyTwoPixels) {
    Open(ContextMenu::kCustomer, customer.get());
    // The picks below depend on this order as well as on the places: icon 1 at the centre, then 10
    // above it, then 14 to the right.
    ASSERT_EQ(Icons(), (std::vector<int>{1, 10, 14}));
    struct Case {
        float x, y;
        int icon;
    };
    // The reach is a circle with its edge included. At kX + 96 the pointer is 32 from icon 14 and
    // picks it; at 97 it is 33 away and gets 28, the answer for no icon. On the diagonal, 22 and
    // 22 are about 31.1 away and still inside, while 23 and 23 are about 32.5 away and outside,
    // though a square of the same size would hold them.
    const Case cases[] = {{kX, kY, 1},
                          {kX, kY - 32.0f, 1},
                          {kX, kY - 33.0f, 10},
                          {kX + 64.0f, kY, 14},
                          {kX + 96.0f, kY, 14},
                          {kX + 97.0f, kY, 28},
                          {kX + 86.0f, kY + 22.0f, 14},
                          {kX + 87.0f, kY + 23.0f, 28}};
    for (const Case& c : cases) EXPECT_EQ(menu->PickIcon(c.x, c.y), c.icon) << c.x << ", " << c.y;
}

// The menu is opened again for each case because the layout picks the icons from the state it
// finds then; everything a case depends on must be set before Open.
TEST_F(ContextMenuTest, ACustomersMenuFollowsTheGirlTheStateAndTheWish) {
    struct Case {
        const char* what;
        bool leadGirl;
        uint32_t stat, bonus;
        CustomerState state;
        float mood;
        int32_t product;
        std::vector<int> icons;
    };
    // Icon 13 needs a selected girl whose stat and bonus together exceed 30: 20 + 10 is not
    // enough, 25 + 6 is, and 40 without a selected girl gives nothing. The moods 99.9, 150 and 200
    // lead to icons 2, 1 and 0. Product -1 means no wish, while 0 is a real product and adds icon
    // 11.
    const Case cases[] = {
        {"no girl selected", false, 40, 0, CustomerState::ToQueue, 150.0f, -1, {1, 10, 14}},
        {"confrontation 30", true, 20, 10, CustomerState::ToQueue, 150.0f, -1, {1, 10, 14}},
        {"confrontation 31", true, 25, 6, CustomerState::ToQueue, 150.0f, -1, {13, 1, 10, 14}},
        {"slipped", true, 0, 0, CustomerState::Slipped, 150.0f, -1, {1, 10, 12, 14}},
        {"unhappy", false, 0, 0, CustomerState::ToQueue, 99.9f, -1, {2, 10, 14}},
        {"happy", false, 0, 0, CustomerState::ToQueue, 200.0f, -1, {0, 10, 14}},
        {"a wish", false, 0, 0, CustomerState::ToQueue, 150.0f, 0, {1, 10, 11, 14}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All the inputs are set in every pass, since the girl and the customer are shared and
        // would otherwise carry one case's values into the next.
        scene->Staff().AppointLeadGirl(c.leadGirl ? girl.get() : nullptr);
        Confrontation(c.stat, c.bonus);
        ActorTestSeam::PutInState(*customer, c.state);
        customer->VisitProfile()->SetMood(c.mood);
        CustomerTestSeam::HasChosen(*customer, c.product);
        Open(ContextMenu::kCustomer, customer.get());
        EXPECT_EQ(Icons(), c.icons);
    }
    // Around the centre: pounding below, the bubble above, help left,
    // following right; the wish named after its product.
    const ContextMenu::Entry* wish = EntryOf(11);
    // The last case, the one with a wish, is still laid out. The pointer leads into the menu's own
    // entries, so it is read before Open lays them out again.
    ASSERT_NE(wish, nullptr);
    ASSERT_NE(wish->name, nullptr);
    EXPECT_EQ(*wish->name, GetProductDef(0)->GetName());
    EXPECT_EQ(wish->y, kY - 64.0f);
    EXPECT_EQ(EntryOf(14)->x, kX + 64.0f);
    // No case in the table shows icons 12 and 13 together, so this one joins their conditions: a
    // slipped customer, and a girl at 31, just over the limit.
    ActorTestSeam::PutInState(*customer, CustomerState::Slipped);
    scene->Staff().AppointLeadGirl(girl.get());
    Confrontation(31, 0);
    Open(ContextMenu::kCustomer, customer.get());
    EXPECT_EQ(EntryOf(13)->y, kY + 64.0f);
    EXPECT_EQ(EntryOf(12)->x, kX - 64.0f);
    EXPECT_EQ(EntryOf(12)->textId, ContextMenu::kHelpUpText);
}

// For the girl, being away swaps icon 3 for icon 4 in the same place, so her ring keeps six icons.
// The staff member has no icon 3, so there icon 4 is simply added.
TEST_F(ContextMenuTest, OnlyStaffAwayFromTheirPostAreCalledBack) {
    struct Case {
        WorkerState state;
        bool girlAway, staffAway;
    };
    // CleanRest is where the two differ: it counts as away for the girl but not for the staff
    // member. A change to one rule must not be copied to the other.
    const Case cases[] = {
        {WorkerState::AtSpot, true, true},       {WorkerState::ToSpot, true, true},
        {WorkerState::CleanRest, true, false},   {WorkerState::Break, true, true},
        {WorkerState::IdleAtPost, false, false}, {WorkerState::Serve, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int32_t(c.state));
        WorkerTestSeam::PutInState(*girl, c.state);
        // Morale is held at 250, for which icon 0 leads her ring, so that the state is the one
        // thing that changes between cases.
        girl->Record()->morale = 250.0f;
        Open(ContextMenu::kGirl, girl.get());
        EXPECT_EQ(Icons(), (std::vector<int>{0, c.girlAway ? 4 : 3, 5, 14, 6, 7}));
        EXPECT_EQ(EntryOf(6)->x, kX + 128.0f);
        EXPECT_EQ(EntryOf(7)->y, kY + 64.0f);
        WorkerTestSeam::PutInState(*staff, c.state);
        Open(ContextMenu::kStaff, staff.get());
        const std::vector<int> away = {1, 20, 4, 14};
        const std::vector<int> atPost = {1, 20, 14};
        EXPECT_EQ(Icons(), c.staffAway ? away : atPost);
    }
}

// Icon 17 is in every case; dirt above zero adds 15 and damage above zero adds 16, each without
// regard to the other.
TEST_F(ContextMenuTest, AnAppliancesMenuOffersCleaningAndRepairAsItsSlotNeeds) {
    Shop& shop = ShopAt(1);
    struct Case {
        int slot;
        float dirt;
        int32_t damage;
        std::vector<int> icons;
    };
    // The last two slots lie just past each end of the valid range 0 to kShopSlots - 1. They must
    // be treated as having no wear to read, not as an index.
    const Case cases[] = {{3, 0.0f, 0, {17}},          {3, 0.25f, 0, {15, 17}},
                          {3, 0.0f, 2, {16, 17}},      {3, 0.1f, 1, {15, 16, 17}},
                          {kShopSlots, 1.0f, 1, {17}}, {-1, 1.0f, 1, {17}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        // Every slot is worn alike, not just the one asked for. With an invalid slot, a menu that
        // read some other slot would then show 15 and 16, and the case would catch it. The loop
        // also wipes out the wear of the case before.
        for (int32_t slot = 0; slot < kShopSlots; ++slot)
            model_kit::WearSlot(shop, slot, c.damage, c.dirt);
        Open(ContextMenu::kAppliance, nullptr, c.slot);
        EXPECT_EQ(Icons(), c.icons);
    }
}

TEST_F(ContextMenuTest, AMessesLabelFollowsItsKindAndAMessGoneClearsTheMenu) {
    constexpr int kKey = 41;
    struct Case {
        const char* what;
        int decalKind;  // -1: none
        bool trash;
        TextKey label;
    };
    // The label is not simply the base text plus the decal's kind: kinds 0 and 1 give offsets 0
    // and 1, but kind 5 gives 3, and the trash takes offset 2 between them.
    const Case cases[] = {{"scorch mark", 0, false, ContextMenu::kMessText},
                          {"dirt 1", 1, false, ContextMenu::kMessText + 1},
                          {"dirt 5", 5, false, ContextMenu::kMessText + 3},
                          {"trash", -1, true, ContextMenu::kMessText + 2},
                          {"gone", -1, false, TextKey{}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one key, so the mess of the case before has to go first; otherwise the
        // last case would find it and the menu would stay open.
        ShopSceneTestSeam::ForgetMess(*scene);
        if (c.decalKind >= 0) ShopSceneTestSeam::LayMessOfKind(*scene, kKey, c.decalKind);
        if (c.trash) ShopSceneTestSeam::LayTrash(*scene, kKey);
        Open(ContextMenu::kMess, nullptr, kKey);
        // An empty label stands for the case with no mess. The layout has closed the menu by then,
        // so there is no first entry to look at.
        if (c.label == TextKey{}) {
            EXPECT_EQ(menu->GetState(), ContextMenu::State::Closed);
            continue;
        }
        ASSERT_EQ(Icons(), std::vector<int>{18});
        EXPECT_EQ(menu->Entries()[0].textId, c.label);
    }
    ShopSceneTestSeam::ForgetMess(*scene);
}

TEST_F(ContextMenuTest, AStoreSitesMenuOffersTheSaleOnlyWithTwoShops) {
    // This is the shop the fixture gave to the scene, so closing it here changes what the menu
    // reads through the site's scene.
    Shop& own = ShopAt(1, 0);
    CityMenuTarget site;
    site.cityView = city.get();
    site.shopScene = scene.get();
    struct Case {
        const char* what;
        bool owned, secondShop, closed;
        std::vector<int> icons;
        TextKey openCloseLabel;
    };
    // A site without a shop scene offers just icon 21. Icon 23 is there for an open and a closed
    // shop alike and changes its text instead: 10005 while open, 10004 while closed.
    const Case cases[] = {{"free site", false, false, false, {21}, TextKey{}},
                          {"one shop", true, false, false, {24, 22, 23}, TextKey{10005}},
                          {"one shop closed", true, false, true, {24, 22, 23}, TextKey{10004}},
                          {"two shops", true, true, false, {24, 22, 23, 27}, TextKey{10005}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The second shop stays in the city once it is made, so the case that needs it must come
        // last.
        if (c.secondShop) ShopAt(1, 1);
        own.SetClosed(c.closed);
        site.shopScene = c.owned ? scene.get() : nullptr;
        menu->OpenCity(site, ContextMenu::kStoreSite, 400, 300);
        menu->LayOut();
        EXPECT_EQ(Icons(), c.icons);
        EXPECT_EQ(menu->Entries()[0].y, kY - 32.0f);
        // The free site has no icon 23, and its empty label keeps the test from using an entry
        // that is not there.
        if (c.openCloseLabel != TextKey{}) {
            EXPECT_EQ(EntryOf(23)->textId, c.openCloseLabel);
        }
    }
    EXPECT_EQ(EntryOf(22)->x, kX - 64.0f);
    EXPECT_EQ(EntryOf(27)->y, kY - 96.0f);
    // Opening or closing the shop toggles its flag and fades out.
    EXPECT_TRUE(PressIcon(23));
    // The last case left the shop open, so one press must have closed it.
    EXPECT_TRUE(own.IsClosed());
    EXPECT_EQ(menu->GetState(), ContextMenu::State::FadingOut);
}

// Each case names one icon, the list its message should land in and what the message carries.
// Messages about a customer or a followed character go with that actor, while a mess is passed on
// by its key.
TEST_F(ContextMenuTest, TheTablesMessagesReachTheirReceivers) {
    constexpr int kKey = 17;
    struct Case {
        const char* what;
        std::function<void()> arrange;
        int kind;
        Actor* about;
        int icon;
        std::vector<ActorMessage>* receiver;
        int type;
        const Actor* actor;  // the message's actor, or null for its number
        int number;
    };
    // The characters and their message lists exist from SetUp to TearDown, so their addresses can
    // be stored in the table now. The arrange steps run later, after the resets.
    const Case cases[] = {
        {"help up",
         [&] {
             scene->Staff().AppointLeadGirl(girl.get());
             ActorTestSeam::PutInState(*customer, CustomerState::Slipped);
         },
         ContextMenu::kCustomer, customer.get(), 12, &girl->messages, MsgHelpCustomer,
         customer.get(), 0},
        {"patron pounding",
         [&] {
             scene->Staff().AppointLeadGirl(girl.get());
             Confrontation(30, 1);
         },
         ContextMenu::kCustomer, customer.get(), 13, &scene->messages, MsgStartPatronPounding,
         customer.get(), 0},
        {"follow the customer", [] {}, ContextMenu::kCustomer, customer.get(), 14, &scene->messages,
         MsgFocusCamera, customer.get(), 0},
        {"a break", [] {}, ContextMenu::kGirl, girl.get(), 3, &girl->messages, MsgTakeBreak,
         nullptr, 0},
        {"a break for a girl at her post",
         [&] { WorkerTestSeam::PutInState(*girl, WorkerState::IdleAtPost); }, ContextMenu::kGirl,
         girl.get(), 3, &girl->messages, MsgTakeBreak, nullptr, 0},
        {"follow the girl", [] {}, ContextMenu::kGirl, girl.get(), 14, &scene->messages,
         MsgFocusCamera, girl.get(), 0},
        {"follow the staff member", [] {}, ContextMenu::kStaff, staff.get(), 14, &scene->messages,
         MsgFocusCamera, staff.get(), 0},
        {"the girl cleans", [&] { scene->Staff().AppointLeadGirl(girl.get()); }, ContextMenu::kMess,
         nullptr, 18, &girl->messages, MsgFloorMess, nullptr, kKey},
        {"the staff member cleans", [&] { scene->Staff().AppointLeadStaff(staff.get()); },
         ContextMenu::kMess, nullptr, 18, &staff->messages, MsgFloorMess, nullptr, kKey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Nobody is selected at the start of a pass, so the receiver of a mess follows from the
        // case's own arrange step. The characters' states are not reset and carry over.
        scene->Staff().AppointLeadGirl(nullptr);
        scene->Staff().AppointLeadStaff(nullptr);
        ShopSceneTestSeam::LayMessOfKind(*scene, kKey, 1);
        girl->messages.clear();
        staff->messages.clear();
        scene->messages.clear();
        c.arrange();
        // The key is given to every kind, though just the mess cases use it. A break must still
        // carry the number 0, which shows that the request's value does not leak into it.
        Open(c.kind, c.about, kKey);
        EXPECT_TRUE(PressIcon(c.icon));
        // Exactly one message is expected, and the check must stop the test on an empty list
        // because front() is called next.
        ASSERT_EQ(c.receiver->size(), 1u);
        const ActorMessage& message = c.receiver->front();
        EXPECT_EQ(message.type, c.type);
        if (c.actor) {
            EXPECT_EQ(message.GetActor(), c.actor);
        } else {
            EXPECT_EQ(message.GetNumber(), c.number);
        }
        EXPECT_EQ(menu->GetState(), ContextMenu::State::FadingOut);
    }
    // The pounding case did more than send its message: it also noted the girl on the customer.
    // Nothing later in the loop clears that, so it can be checked here.
    EXPECT_EQ(customer->Pounder(), girl.get());
    ShopSceneTestSeam::ForgetMess(*scene);
}

TEST_F(ContextMenuTest, AnActionWhoseReceiverIsMissingDoesNothingAndFadesOut) {
    FakeMiniGameHost host;
    struct Case {
        const char* what;
        std::function<void()> arrange;
        int kind;
        Actor* about;
        float x, y;  // where the icon is pressed
    };
    // In each case the icon is there to be pressed but its action cannot go ahead. The pounding
    // case has a girl at 40, well over 30, so the kitchen grid under the customer is what stops
    // it.
    const Case cases[] = {
        {"help up with no girl",
         [&] { ActorTestSeam::PutInState(*customer, CustomerState::Slipped); },
         ContextMenu::kCustomer, customer.get(), kX - 64.0f, kY},
        {"pounding off the floor",
         [&] {
             scene->Staff().AppointLeadGirl(girl.get());
             Confrontation(40, 0);
             customer->SetWalkGrid(&scene->Grids().Kitchen());
         },
         ContextMenu::kCustomer, customer.get(), kX, kY + 64.0f},
        {"a break in a mini-game", [&] { GetShopProcess().runningHost = &host; },
         ContextMenu::kGirl, girl.get(), kX, kY - 64.0f},
        {"walk with nobody selected", [] {}, ContextMenu::kFloorCell, nullptr, kX, kY},
        {"collect with nobody selected", [] {}, ContextMenu::kEgg, nullptr, kX, kY},
        {"clean with nobody there", [] {}, ContextMenu::kMess, nullptr, kX, kY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene->Staff().AppointLeadGirl(nullptr);
        scene->Staff().AppointLeadStaff(nullptr);
        ShopSceneTestSeam::LayMessOfKind(*scene, 3, 1);
        // The pounding case moves the customer to the kitchen grid, so each pass puts the customer
        // back on the floor before its own changes.
        customer->SetWalkGrid(&scene->Grids().Floor());
        c.arrange();
        Open(c.kind, c.about, 3);
        // A press on nothing fades the menu out as well, so without this check a case that missed
        // its icon would pass without trying the action.
        ASSERT_NE(menu->PickIcon(c.x, c.y), ContextMenu::kNoIcon);
        EXPECT_TRUE(Press(c.x, c.y));
        EXPECT_TRUE(girl->messages.empty());
        EXPECT_TRUE(scene->messages.empty());
        // The press has only changed the state. The fades move with Update, and none has run, so
        // they are still full.
        EXPECT_FLOAT_EQ(menu->GetFade(12), 1.0f);
        EXPECT_FLOAT_EQ(menu->GetFade(3), 1.0f);
        EXPECT_EQ(menu->GetState(), ContextMenu::State::FadingOut);
        // The host is a local of this test, so the shop process must not keep pointing at it
        // beyond the case.
        GetShopProcess().runningHost = nullptr;
    }
    EXPECT_EQ(customer->Pounder(), nullptr);
    ShopSceneTestSeam::ForgetMess(*scene);
}

TEST_F(ContextMenuTest, TheSelectedGirlElseTheStaffMemberWalksToTheCell) {
    // The walk orders need the scene loaded, as the workers are attached to it and find their way
    // over its floor grid.
    ASSERT_TRUE(scene->Load(1, false));
    struct Case {
        const char* what;
        int kind;
        int icon;
        bool girlSelected;
    };
    const Case cases[] = {{"a floor cell", ContextMenu::kFloorCell, 8, true},
                          {"an egg's cell", ContextMenu::kEgg, 9, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Worker* walker = c.girlSelected ? static_cast<Worker*>(girl.get()) : staff.get();
        Worker* other = c.girlSelected ? static_cast<Worker*>(staff.get()) : girl.get();
        scene->Staff().AppointLeadGirl(c.girlSelected ? girl.get() : nullptr);
        // The staff member is selected in both cases. The first therefore shows that a selected
        // girl goes before them, and the second that they step in when there is none.
        scene->Staff().AppointLeadStaff(staff.get());
        for (Worker* member : {walker, other}) {
            ASSERT_TRUE(member->BindModel(GetShopProcess().customerModels.customersFile,
                                          GetShopProcess().customerModels.modelGroupByType.at(0)));
            scene->AttachActor(member, false);
            // Both start in cell 11, 24 and the menu is about cell 11, 20, so the walker has four
            // cells to go and cannot already be there.
            RwVec3 at{};
            ASSERT_TRUE(scene->Grids().Floor().CellToWorld(11, 24, &at));
            member->TeleportTo(&at, nullptr);
            // A different walk is set beforehand so that the order leaves a trace: the walker
            // changes to "walk", while the other one keeps this.
            member->SetWalkAnimation("walkhasty");
        }
        Open(c.kind, nullptr, 11, 20);
        EXPECT_TRUE(PressIcon(c.icon));
        EXPECT_EQ(walker->State(), WorkerState::ToSpot);
        EXPECT_NE(walker->Movement(), Actor::MoveMode::Standing);
        EXPECT_EQ(walker->WalkAnimation(), "walk");
        EXPECT_EQ(other->WalkAnimation(), "walkhasty");
        EXPECT_EQ(menu->GetState(), ContextMenu::State::FadingOut);
        // The next case swaps the roles and places both workers again, so any walk still under way
        // has to end first.
        for (Worker* member : {walker, other}) member->StopAll();
    }
}

TEST_F(ContextMenuTest, StaffAwayFromTheirPostGoBackToIt) {
    WorkerTestSeam::PutInState(*girl, WorkerState::CleanRest);
    Open(ContextMenu::kGirl, girl.get());
    EXPECT_TRUE(PressIcon(4));
    EXPECT_EQ(girl->returns, 1);
    EXPECT_TRUE(girl->messages.empty());
    WorkerTestSeam::PutInState(*staff, WorkerState::ToSpot);
    Open(ContextMenu::kStaff, staff.get());
    EXPECT_TRUE(PressIcon(4));
    EXPECT_EQ(staff->returns, 1);
    EXPECT_EQ(menu->GetState(), ContextMenu::State::FadingOut);
}

TEST_F(ContextMenuTest, OrganiserPagesOpenFromOutsideAndClearTheMenu) {
    struct Case {
        const char* what;
        int kind;
        Actor* about;
        int icon;
        std::vector<std::string> lines;  // logged in order, among others
        bool openedFromOutside;
    };
    // Training and gifts open the same page, 32783, and differ in the tab chosen just before it;
    // the order of those two lines matters. The staff profile is the one page here not marked as
    // opened from outside.
    const Case cases[] = {
        {"wardrobe",
         ContextMenu::kGirl,
         girl.get(),
         5,
         {"OrganiserGoToPage 32782 deactivate"},
         true},
        {"training",
         ContextMenu::kGirl,
         girl.get(),
         6,
         {"Organiser DevelopmentTab training", "OrganiserGoToPage 32783 deactivate"},
         true},
        {"gifts",
         ContextMenu::kGirl,
         girl.get(),
         7,
         {"Organiser DevelopmentTab gifts", "OrganiserGoToPage 32783 deactivate"},
         true},
        {"profile",
         ContextMenu::kStaff,
         staff.get(),
         20,
         {"OrganiserGoToPage 32784 deactivate"},
         false},
        {"accounts",
         ContextMenu::kRegister,
         nullptr,
         17,
         {"OrganiserGoToPage 32772 deactivate"},
         true},
        {"products",
         ContextMenu::kMenuBoard,
         nullptr,
         25,
         {"OrganiserGoToPage 32776 deactivate"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before ended in the organiser, so the mode goes back to the shop. The page's
        // mark and both selections are also set to values that the press must change.
        app->screens->SetMode(GameMode::Shop);
        page->openedFromOutside = false;
        SetSelectedStaffIndex(-1);
        SetSelectedShop(nullptr);
        // Record 7 differs from both the cleared selection, -1, and the fixture's 0, so finding 7
        // afterwards means that the press chose this girl.
        WorkerTestSeam::GiveRecordId(*girl, 7);
        Open(c.kind, c.about);
        // The log is emptied after opening, so that what is compared below comes from the press
        // alone.
        FakeLog_Clear();
        EXPECT_TRUE(PressIcon(c.icon));
        EXPECT_EQ(app->screens->GetMode(), GameMode::Organiser);
        EXPECT_EQ(page->openedFromOutside, c.openedFromOutside);
        std::vector<std::string> logged;
        for (const std::string& line : FakeLog_Lines())
            if (line.rfind("Organiser", 0) == 0 && line.find("FindPage") == std::string::npos)
                logged.push_back(line);
        EXPECT_EQ(logged, c.lines);
        // Opening a page changes the mode, which closes the menu at once instead of letting it
        // fade.
        EXPECT_EQ(menu->GetState(), ContextMenu::State::Closed);
        EXPECT_EQ(menu->Target(), nullptr);
        if (c.kind == ContextMenu::kGirl) {
            EXPECT_EQ(GetSelectedStaffIndex(), 7);
        }
        if (c.kind == ContextMenu::kMenuBoard) {
            EXPECT_EQ(GetSelectedShop(), &ShopAt(1));
        }
    }
}

TEST_F(ContextMenuTest, IconsFadeTowardWhatTheirConditionsGive) {
    FakeMiniGameHost host;
    struct Case {
        const char* what;
        std::function<void()> arrange;
        int kind;
        Actor* about;
        std::vector<std::pair<int, float>> fades;  // after 0.25 s
    };
    // An icon whose condition fails loses 1 per second, half the speed of the closing fade: 1 -
    // 0.25 = 0.75. Opening sets the fades back to full. Icon 4 shows this: it ends at 0.75 in the
    // post case and again in the mini-game case after it, not at 0.5. During a mini-game the
    // girl's orders and pages dim, but following her does not.
    const Case cases[] = {
        {"standing customer",
         [&] { ActorTestSeam::PutInState(*customer, 0); },
         ContextMenu::kCustomer,
         customer.get(),
         {{12, 0.75f}, {14, 1.0f}}},
        {"slipped customer",
         [&] { ActorTestSeam::PutInState(*customer, CustomerState::Slipped); },
         ContextMenu::kCustomer,
         customer.get(),
         {{12, 1.0f}}},
        {"girl at her post",
         [&] { WorkerTestSeam::PutInState(*girl, WorkerState::IdleAtPost); },
         ContextMenu::kGirl,
         girl.get(),
         {{3, 1.0f}, {4, 0.75f}, {5, 1.0f}, {7, 1.0f}}},
        {"girl in a mini-game",
         [&] { GetShopProcess().runningHost = &host; },
         ContextMenu::kGirl,
         girl.get(),
         {{3, 0.75f}, {4, 0.75f}, {5, 0.75f}, {7, 0.75f}, {14, 1.0f}}},
        {"staff on a break",
         [&] { WorkerTestSeam::PutInState(*staff, WorkerState::Break); },
         ContextMenu::kStaff,
         staff.get(),
         {{4, 1.0f}, {20, 1.0f}}},
        {"staff at the post",
         [&] { WorkerTestSeam::PutInState(*staff, WorkerState::IdleAtPost); },
         ContextMenu::kStaff,
         staff.get(),
         {{4, 0.75f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        Open(c.kind, c.about);
        menu->Update(0.25f);
        // Fades are kept by icon and not by entry, so icon 12 can be asked for even when the
        // standing customer's menu does not lay it out.
        for (const auto& [icon, fade] : c.fades) EXPECT_FLOAT_EQ(menu->GetFade(icon), fade) << icon;
        GetShopProcess().runningHost = nullptr;
    }
}

TEST_F(ContextMenuTest, TheIconUnderThePointerShowsItsLabelAndPulses) {
    // Having chosen product 0 adds icon 11, which the second case points at.
    CustomerTestSeam::HasChosen(*customer, 0);
    Open(ContextMenu::kCustomer, customer.get());
    HoverTip& tip = GetHoverTip();
    struct Case {
        const char* what;
        float x, y;
        int hovered;
        std::u16string tip;  // empty: the tip fades
    };
    // The first point is 6 pixels from icon 14's centre and the second 4 from icon 11's. The wish
    // has no fixed label, so its tip is the product's own name. The last point is far from every
    // icon.
    const Case cases[] = {
        {"follow", kX + 70.0f, kY, 14, Unicode::GetText(ContextMenu::kFollowText)},
        {"the wish over its bubble", kX, kY - 60.0f, 11, GetProductDef(0)->GetName()},
        {"nothing", kX + 200.0f, kY + 200.0f, -1, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The menu takes the pointer's place from the device, not from the event's arguments, so
        // the device must be moved first.
        mouse->SetX(int(c.x));
        mouse->SetY(int(c.y));
        EXPECT_TRUE(menu->OnMouse(mouse, 1, 0, 0, 0, 0));
        // With no icon under the pointer the hovered one is -1, unlike PickIcon, which answers 28.
        EXPECT_EQ(menu->GetHovered(), c.hovered);
        if (c.tip.empty()) {
            EXPECT_TRUE(tip.fading);
        } else {
            EXPECT_TRUE(tip.visible && !tip.fading);
            EXPECT_EQ(tip.text, c.tip);
        }
    }
    // With an empty text, the first case would have taken the branch for a fading tip and its
    // label would not have been compared.
    EXPECT_FALSE(Unicode::GetText(ContextMenu::kFollowText).empty());
}

TEST_F(ContextMenuTest, AModeChangeClosesTheMenu) {
    // The shop mode is set before opening, so that the step to the city is a real change made
    // while the menu is open.
    app->screens->SetMode(GameMode::Shop);
    Open(ContextMenu::kCustomer, customer.get());
    app->screens->SetMode(GameMode::City);
    // No Update runs in between, so the menu must close at once, without a fade.
    EXPECT_EQ(menu->GetState(), ContextMenu::State::Closed);
    EXPECT_EQ(GetGameServices().contextMenuTarget(), nullptr);
    EXPECT_FALSE(menu->active);
}

}  // namespace
}  // namespace context_menu_test
