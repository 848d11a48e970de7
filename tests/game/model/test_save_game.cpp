/*
 * Exercises saving and loading against real files in a temporary data tree: games are built
 * through the model or described as golden bytes, written to a slot, read back and compared. Bytes
 * go out through BuildSaveBytes and SaveGame and come in through LoadGame, or through ReadSaveGame
 * into a SaveImage that ApplySaveGame then puts into the game. Tests of refused files take a
 * snapshot first and compare it afterwards, because a refusal has to leave the game alone. Later
 * fixtures add the resets that reread XML files, and whole weeks played from loaded games. A load
 * that succeeds replaces the city, the tables and the session, so references taken before it have
 * to be looked up again.
 */
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/file_system.h"
#include "engine/core/image/image_modules.h"
#include "engine/core/image/image_registry.h"
#include "engine/core/image/png_reader.h"
#include "engine/world/random.h"
#include "framework/app/game_hooks.h"
#include "framework/app/text_table.h"
#include "framework/scene/xml_node.h"
#include "framework/services/load_failures.h"
#include "game/fakes/shop_view.h"
#include "game/model/cheat_flags.h"
#include "game/model/city_reader.h"
#include "game/model/game.h"
#include "game/model/page_ids.h"
#include "game/model/save_game.h"
#include "game/model/stored_bounds.h"
#include "game/model/table_readers.h"
#include "platform/win32/file_replace.h"
#include "tests/game/model/session_fixture.h"
#include "tests/support/company_test_seam.h"
#include "tests/support/file_fixture.h"
#include "tests/support/memory_surfaces.h"
#include "tests/support/model/restored_loans.h"
#include "tests/support/model/shop_situations.h"
#include "tests/support/save_golden.h"
#include "tests/support/session_test_seam.h"
#include "tools/mkdata/city_table.h"
#include "tools/mkdata/game_table_files.h"
#include "tools/mkdata/xml_files.h"

namespace model_test {
namespace {

// A game in the generated city 0, played from a temporary data directory;
// the engine runs for the product icons the tables read.
class SaveTest : public SessionTest {
protected:
    // The order is fixed by what each step needs: the engine and the PNG format come before the
    // tables, which read icons, and the generated files and the working directory come before the
    // loads, which use paths relative to the tree. An ASSERT that fails here skips the test body,
    // but TearDown still runs.
    void SetUp() override {
        SessionTest::SetUp();
        RwImage_InstallModules();
        ASSERT_TRUE(test::StartEngine(0, nullptr, RpRandGen_AttachPlugin));
        test::MemorySurfaces::Install();
        RwBitmap_RegisterFormat("png", RwBitmap_ReadPng, nullptr);
        ASSERT_TRUE(test::MountTree(tree));
        ASSERT_TRUE(Mkdata_WriteGameTables(tree.root()));
        ASSERT_TRUE(Mkdata_WriteCities(tree.root()));
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(tree.root());
        ASSERT_TRUE(GetGame().company->LoadGameTables());
        ASSERT_TRUE(GetGame().company->LoadCity(0));
    }
    void TearDown() override {
        // The injected write failure is kept outside the fixture and would outlast the test, so it
        // is switched off whatever state the test ended in.
        win32::SetFileReplaceFailureForTest(-1);
        // The process steps out of the temporary tree before the fixture destroys it; a directory
        // in use as the working directory cannot be removed on Windows.
        std::filesystem::current_path(previous_);
        // Shops with their views and icons go while the engine still runs.
        if (GetGame().company->GetCity())
            for (const auto& site : GetGame().company->GetCity()->GetSites()) DeleteSiteShop(*site);
        // City first, then the tables, replaced by empty ones: both can hold icons, and those have
        // to be released before StopEngine.
        GetGame().company->DestroyCity();
        InstallGameTables(std::make_unique<GameTables>());
        RwFileSys_CloseManager();
        test::StopEngine();
        SessionTest::TearDown();
    }

    // Puts the bytes into the slot's file directly, past SaveGame, so that a test can place short,
    // foreign or damaged content there. What the slot held before is replaced.
    void WriteSlot(int slot, const std::vector<uint8_t>& bytes) const {
        tree.write(SaveSlotPath(slot), std::string(bytes.begin(), bytes.end()));
    }
    std::vector<uint8_t> SlotBytes(int slot) const {
        const std::string text = tree.read(SaveSlotPath(slot));
        return {text.begin(), text.end()};
    }
    // The small game's golden description: no rival left in the city.
    test::GoldenGame SmallGame() const {
        // The golden description starts from a city without rivals or rival adverts, so the game
        // is changed to match it and not only described. A test that needs just this effect may
        // drop the result. The offered ids are copied because they come from the generated tables.
        for (const auto& site : GetGame().company->GetCity()->GetSites()) {
            site->PlaceRival(nullptr);
            site->SetRivalAdvertValue(0);
        }
        test::GoldenGame game;
        game.offeredGirls = GetGame().company->GetAvailableGirlIds();
        game.offeredStaff = GetGame().company->GetAvailableStaffIds();
        return game;
    }
    // Opens a shop with a heap-allocated view of its own, which goes with the shop in TearDown.
    // Give each shop of a test another view index: a file in which two shops share one is refused.
    // The reference is good until a load or a reset replaces the city.
    Shop& OpenShop(int site, int view, float reputation) {
        ShopState stored;
        stored.siteIndex = site;
        stored.reputation = reputation;
        Shop& shop = PlaceShop(site, stored);
        shop.SetView(new FakeShopScreen(view));
        return shop;
    }
    // What a failed load must leave as it was.
    struct Snapshot {
        // The city is compared by address, so putting an equal city in its place counts as a
        // change too.
        int32_t cash;
        const CityDef* city;
        float time;
        size_t girls;
        bool operator==(const Snapshot& o) const {
            return cash == o.cash && city == o.city && time == o.time && girls == o.girls;
        }
    };
    Snapshot Take() const {
        return {GetGame().company->GetBookedCash(), GetGame().company->GetCity(),
                GetGame().session->GetTime(), GetGameTables().girls.size()};
    }

    test::TempTree tree;

private:
    std::filesystem::path previous_;
};

// Where two files first differ, for a readable failure.
size_t FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    // Gives SIZE_MAX for equal files. When one is the start of the other the answer is the shorter
    // length: {1, 2} against {1, 2, 3} gives 2.
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    return at == a.size() && at == b.size() ? SIZE_MAX : at;
}

TEST_F(SaveTest, ASmallGameIsWrittenAsTheGoldenBytesAndReplacesTheSlot) {
    const test::GoldenGame game = SmallGame();
    EXPECT_EQ(FirstDifference(BuildSaveBytes(), test::GoldenSaveBytes(game)), SIZE_MAX);
    // The slot already holds three bytes, so the save has to replace a file and not merely create
    // one. The temporary file beside it must be gone afterwards.
    WriteSlot(0, {1, 2, 3});
    EXPECT_EQ(SaveGame(0), SaveResult::Ok);
    EXPECT_EQ(FirstDifference(SlotBytes(0), test::GoldenSaveBytes(game)), SIZE_MAX);
    EXPECT_FALSE(std::filesystem::exists(tree.path("Saved/game00.dat.tmp")));
}

TEST_F(SaveTest, SaveLoadSaveIsByteIdentical) {
    Shop& first = OpenShop(0, 0, 120.0f);
    Shop& second = OpenShop(2, 1, 80.0f);
    first.SetLevel(2);
    first.AddStock(GetGameTables().stock.begin()->first, 5);
    first.SetOrderedQuantity(GetGameTables().stock.begin()->first, 3);
    first.BreakSlot(4);  // stored as installed
    // The two entries go into the list of level 2 and the shop then drops back to level 1, so the
    // save has to keep a list that does not belong to the current level.
    second.SetLevel(2);
    second.AddToCurrentLevelList(7);
    second.AddToCurrentLevelList(8);
    second.SetLevel(1);
    model_kit::RestoreLoansOf(*GetGame().company, {0, 2});
    ASSERT_TRUE(GetGame().company->Hire(3));
    ASSERT_TRUE(GetGame().company->Hire(200));
    GirlDef& girl = *GetGirlDef(3);
    girl.outfit = {{0, 5}, {4, 26}};
    girl.shop = &first;
    girl.duty = 2;
    // Only the experience is set here, not the level that goes with it. The load works the level
    // out again: 40000 comes back as experience level 2.
    girl.experience = 40000.0f;
    FindStaffDef(200)->shop = &second;
    FindStaffDef(200)->duty = 0;
    GetGame().company->SetOutObjectives({{u"Goal", 0, 4}});
    GetGame().company->ChooseForNewGame(NewGameChoice::GameType, GameType::Scenario);
    GetGame().company->ChooseForNewGame(NewGameChoice::Scenario, 4);
    GetGame().company->ChooseForNewGame(NewGameChoice::Personality, 1);
    GetGame().company->ChooseForNewGame(NewGameChoice::Difficulty, 2);
    for (const int32_t event : {1, 2, 3}) GetGame().company->AddEvent(event);
    GetGame().company->RaiseAdvertBudget(700);
    GetGame().company->SetAdvertLevel(2, 0.5f);
    GetGame().company->MeetContacts();
    GameServices services = GetGameServices();
    // The lambda captures nothing and reports through the shared log. It has to be installed
    // before the load, since the load is what opens the contacts book.
    services.contactsBookOpen = [](int node) {
        FakeLog_Add("ContactsBook Open " + std::to_string(node));
    };
    SetGameServices(&services);
    GetGame().company->SetCurrentShop(&first);
    // 200000 seconds lie in the third day, which a count from 0 calls day 2, yet the weekday is
    // set to 3. The weekday checked after the load therefore has to come from the file and cannot
    // be derived from the clock.
    GetGame().session->SetTime(200000.0f);
    GetGame().session->RestoreCalendar(3, 0, 0);
    // Taken before SaveGame and LoadGame, so the last comparison covers the whole round trip:
    // anything the load drops, reorders or recalculates differently shows up as the offset of the
    // first differing byte.
    const std::vector<uint8_t> saved = BuildSaveBytes();
    ASSERT_EQ(SaveGame(0), SaveResult::Ok);
    EXPECT_EQ(LoadGame(0), SaveResult::Ok);
    EXPECT_EQ(FirstDifference(BuildSaveBytes(), saved), SIZE_MAX);
    ASSERT_NE(Site(0).GetShop(), nullptr);
    EXPECT_EQ(Site(0).GetShop()->GetSlotState(4), 1);
    EXPECT_EQ(GetGirlDef(3)->experienceLevel, 2);
    EXPECT_EQ(GetGirlDef(3)->shop, Site(0).GetShop());
    EXPECT_EQ(GetGame().company->GetCurrentShop(), Site(0).GetShop());  // the first of views 0..3
    EXPECT_EQ(GetGame().session->GetDayOfWeek(), 3);
    EXPECT_FALSE(GetGame().session->IsHalted());
    EXPECT_TRUE(Logged("ShopScene AddFranchiseStaff 3"));
    EXPECT_TRUE(Logged("ShopScene AddGeneralStaff 200"));
    EXPECT_TRUE(Logged("ContactsBook Open 1"));  // the contacts were met
}

// Shops and rivals carry version numbers of their own beside that of the file, so one file can mix
// old and new records. Each pass loads the same game under another file version, with a shop of
// version 7, a shop of version 1 and a rival of version 4.
TEST_F(SaveTest, OlderVersionsReadWhatTheyHold) {
    test::GoldenGame game = SmallGame();
    test::GoldenShop shop;
    shop.version = 7;
    shop.stock = {{GetGameTables().stock.begin()->first, 4}};
    game.shops[1] = shop;
    shop.version = 1;
    shop.viewIndex = 1;
    // A version 1 shop lists the slots that are installed. Those two load as state 1, and slot 4,
    // which is not listed, as 0.
    shop.slots = {3, 9};
    game.shops[2] = shop;
    test::GoldenRival rival;
    rival.version = 4;
    game.rivals[0] = rival;
    // SmallGame took the rivals out of the city in play, so the icon is read from the city's file.
    // A rival of version 4 is expected to come back with that icon and with district -1.
    const std::string cityIcon = ReadCity(kCitiesFile, 0)->GetSites()[0]->GetRival()->GetIcon();
    for (const int32_t version : {20, 23, 18, 19}) {
        SCOPED_TRACE(version);
        game.version = version;
        game.advertBase = 123;
        // Taking off the whole budget before adding 55 gives each pass the same start. The
        // description says 123, so a load that did read an advertising value from these versions
        // would not leave 55.
        GetGame().company->LowerAdvertBudget(GetGame().company->GetAdvertBudget());
        GetGame().company->RaiseAdvertBudget(55);
        GetGame().company->ChooseForNewGame(NewGameChoice::GameType, GameType::Tutorial);
        WriteSlot(1, test::GoldenSaveBytes(game));
        ASSERT_EQ(LoadGame(1), SaveResult::Ok);
        // Versions before 24 hold no advertising: it keeps its value.
        EXPECT_EQ(GetGame().company->GetAdvertBudget(), 55);
        EXPECT_TRUE(Site(1).GetShop()->GetOrders().empty());
        EXPECT_FALSE(Site(1).GetShop()->WasTakenFromRival());
        EXPECT_EQ(Site(1).GetShop()->GetStock(shop.stock.begin()->first), 4);
        EXPECT_EQ(Site(2).GetShop()->GetSlotState(3), 1);
        EXPECT_EQ(Site(2).GetShop()->GetSlotState(9), 1);
        EXPECT_EQ(Site(2).GetShop()->GetSlotState(4), 0);
        EXPECT_EQ(Site(0).GetRival()->GetIcon(), cityIcon);
        EXPECT_EQ(Site(0).GetRival()->GetDistrict(), -1);
        EXPECT_EQ(Site(0).GetRival()->GetStyle(), 1);
        EXPECT_EQ(Site(3).GetRival(), nullptr);
    }
    // The counterpart to the loop: from version 24 on the same description does bring its 123.
    game.version = 24;
    WriteSlot(1, test::GoldenSaveBytes(game));
    ASSERT_EQ(LoadGame(1), SaveResult::Ok);
    EXPECT_EQ(GetGame().company->GetAdvertBudget(), 123);
}

TEST_F(SaveTest, AReadSlotChangesNothingUntilItsImageIsApplied) {
    test::GoldenGame game = SmallGame();
    game.cash = 1234500;
    WriteSlot(5, test::GoldenSaveBytes(game));
    const Snapshot before = Take();
    // Reading and applying are separate steps, and whatever can be refused in the file has to be
    // found in the first. The snapshot between them shows that the game is not touched before
    // ApplySaveGame.
    SaveImage image;
    ASSERT_EQ(ReadSaveGame(5, image), SaveResult::Ok);
    EXPECT_TRUE(Take() == before);
    EXPECT_EQ(ApplySaveGame(image), SaveResult::Ok);
    EXPECT_EQ(GetGame().company->GetBookedCash(), 1234500);
    // Applied once: its tables and city went into the game.
    EXPECT_EQ(ApplySaveGame(image), SaveResult::Damaged);
    // An image that no file was read into is refused as damaged and does not become an empty game.
    // Slots run from 0 to 6: 7 is a bad slot, while 4 is a good one that merely has no file.
    SaveImage unread;
    EXPECT_EQ(ApplySaveGame(unread), SaveResult::Damaged);
    EXPECT_EQ(ReadSaveGame(7, unread), SaveResult::BadSlot);
    EXPECT_EQ(ReadSaveGame(4, unread), SaveResult::Missing);
}

TEST_F(SaveTest, AGirlsStatisticAndLevelComeBackFromTheFile) {
    test::GoldenGame game = SmallGame();
    test::GoldenGirl girl;
    girl.id = 2;
    // The statistic, duty and outfit come straight from the file, while the level is worked out
    // from the experience: 72576 gives level 3.
    girl.experience = 72576.0f;
    girl.duty = 1;
    girl.stats[0] = 120;
    girl.outfit = {{4, 26}};
    game.hiredGirls = {girl};
    game.girls = 20;  // duties beyond the table are read and dropped
    WriteSlot(2, test::GoldenSaveBytes(game));
    ASSERT_EQ(LoadGame(2), SaveResult::Ok);
    const GirlDef& loaded = *GetGirlDef(2);
    EXPECT_EQ(loaded.stats[0], 120u);
    EXPECT_EQ(loaded.experienceLevel, 3);
    EXPECT_EQ(loaded.duty, 1);
    EXPECT_EQ(loaded.GetEquipped(4), 26);
    EXPECT_EQ(GetGame().company->GetHiredGirlIds(), std::vector<int32_t>{2});
}

TEST_F(SaveTest, ADamagedFileIsRefusedWithTheGameUntouched) {
    const test::GoldenGame good = SmallGame();
    test::GoldenShop shop;
    struct Case {
        const char* what;
        // Plain function pointers suffice because the lambdas capture nothing. Each gets both the
        // game and the shop, whichever of the two it damages.
        void (*damage)(test::GoldenGame&, test::GoldenShop&);
    };
    const Case cases[] = {
        {"version 0", [](test::GoldenGame& g, test::GoldenShop&) { g.version = 0; }},
        {"a seventh site", [](test::GoldenGame& g, test::GoldenShop&) { g.sites = 7; }},
        {"view 4", [](test::GoldenGame&, test::GoldenShop& s) { s.viewIndex = 4; }},
        {"level 6", [](test::GoldenGame&, test::GoldenShop& s) { s.level = 6; }},
        {"unknown stock",
         [](test::GoldenGame&, test::GoldenShop& s) {
             s.stock = {{9999, 1}};
         }},
        {"unknown girl", [](test::GoldenGame&, test::GoldenShop& s) { s.girls = {99}; }},
        {"slot 33", [](test::GoldenGame&, test::GoldenShop& s) { s.version = 1, s.slots = {33}; }},
        {"city 99", [](test::GoldenGame& g, test::GoldenShop&) { g.cityId = 99; }},
        {"mode 10", [](test::GoldenGame& g, test::GoldenShop&) { g.mode = 10; }},
        {"shop mode without a shop",
         [](test::GoldenGame& g, test::GoldenShop&) { g.mode = 2, g.shopSite = 3; }},
        {"not a number", [](test::GoldenGame& g, test::GoldenShop&) { g.time = std::nanf(""); }},
        {"hired girl 14",
         [](test::GoldenGame& g, test::GoldenShop&) {
             test::GoldenGirl girl;
             girl.id = 14;
             g.hiredGirls = {girl};
         }},
        {"accessory 999",
         [](test::GoldenGame& g, test::GoldenShop&) {
             test::GoldenGirl girl;
             girl.outfit = {{0, 999}};
             g.hiredGirls = {girl};
         }},
    };
    const Snapshot before = Take();
    for (const Case& c : cases) {
        // Every case starts from fresh copies, so one damage does not carry into the next. The
        // shop goes into site 0 in each file, damaged or not, which means the default shop has to
        // be one that loads; otherwise the cases that damage the game would prove nothing.
        test::GoldenGame game = good;
        test::GoldenShop damaged = shop;
        c.damage(game, damaged);
        game.shops[0] = damaged;
        WriteSlot(3, test::GoldenSaveBytes(game));
        // Only the refusal is asked for here, not its kind, as the cases cover different sorts of
        // damage.
        EXPECT_NE(LoadGame(3), SaveResult::Ok) << c.what;
        EXPECT_TRUE(Take() == before) << c.what;
    }
    test::GoldenGame twoShops = good;
    twoShops.shops[0] = shop;
    twoShops.shops[1] = shop;  // the same view twice
    std::vector<uint8_t> bytes = test::GoldenSaveBytes(twoShops);
    WriteSlot(3, bytes);
    EXPECT_EQ(LoadGame(3), SaveResult::Damaged);
    bytes = test::GoldenSaveBytes(good);
    // One byte too many is damage as well: the reader has to end exactly where the file does.
    bytes.push_back(0);
    WriteSlot(3, bytes);
    EXPECT_EQ(LoadGame(3), SaveResult::Damaged);
    // The surplus byte is still there, but the result changes from Damaged to Foreign, so the
    // opening bytes are judged before the content.
    bytes[0] = 'X';
    WriteSlot(3, bytes);
    EXPECT_EQ(LoadGame(3), SaveResult::Foreign);
    EXPECT_EQ(LoadGame(4), SaveResult::Missing);
    EXPECT_TRUE(Take() == before);
    // Every cut of a good file.
    bytes = test::GoldenSaveBytes(good);
    // Starts with the empty file and goes up in steps of 7. The full size is excluded by the
    // loop's condition, so every file written here is short and has to fail.
    for (size_t size = 0; size < bytes.size(); size += 7) {
        WriteSlot(3, {bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size)});
        EXPECT_NE(LoadGame(3), SaveResult::Ok) << size;
    }
    EXPECT_TRUE(Take() == before);
}

// Everything a game in progress holds, the saved fields as the file's bytes.
struct WholeGame {
    // Compared member by member. Fields the save format holds are covered by the bytes; the other
    // three members take what the file leaves out or works out again. A new field in the model
    // that is not saved has to be added in TakeWholeGame, or a load that alters it goes unnoticed.
    std::vector<uint8_t> saved;
    std::vector<const void*> parts;  // the objects themselves, not copies
    std::vector<double> values;
    std::vector<int32_t> lists;
    bool operator==(const WholeGame&) const = default;
};

// Needs a loaded city, because its sites are walked without a check.
WholeGame TakeWholeGame() {
    const Game& game = GetGame();
    const Company& company = *game.company;
    const GameSession& session = *game.session;
    WholeGame whole{BuildSaveBytes(), {}, {}, {}};
    whole.parts = {&game,
                   game.company.get(),
                   game.session.get(),
                   game.tables.get(),
                   company.GetCity(),
                   company.GetCurrentShop()};
    // Three entries are pushed for every site, null where there is no shop, view or rival, so the
    // positions stay the same and a part that moved to another site is noticed.
    for (const auto& site : company.GetCity()->GetSites()) {
        whole.parts.push_back(site->GetShop());
        whole.parts.push_back(site->GetShop() ? site->GetShop()->GetView() : nullptr);
        whole.parts.push_back(site->GetRival());
    }
    for (const auto& loan : company.GetLoans()) whole.parts.push_back(loan.get());
    whole.values = {double(company.GetDonOfferCount()),
                    company.GetReputationCap(),
                    double(game.cheatFlags),
                    double(session.GetResult()),
                    double(session.HasEnded()),
                    double(session.GetSpeedSetting()),
                    session.GetSpeedFactor(),
                    double(session.AreTipsOn()),
                    session.GetTime(),
                    double(session.GetDayOfWeek()),
                    double(session.GetDayOfMonth()),
                    double(session.GetMonth()),
                    SessionTestSeam::SiteStepDueIn(session),
                    session.GetTimeOfDay(),
                    double(session.IsHalted()),
                    session.GetWages(),
                    double(session.GetSavedPageId()),
                    double(session.IsScenario2Waiting()),
                    double(session.AreRivalsPlaced())};
    // The girls' shop pointers and views are collected one by one because a load that fails
    // halfway could reset them while the saved fields still look the same.
    for (const auto& girl : game.tables->girls) {
        whole.parts.push_back(girl->shop);
        whole.values.insert(whole.values.end(),
                            {double(girl->viewId), girl->morale, double(girl->hired),
                             double(girl->experienceLevel)});
    }
    for (const auto& member : game.tables->staff) {
        whole.parts.push_back(member->shop);
        whole.values.push_back(member->viewId);
    }
    for (const auto* list : {&company.GetAvailableStaffIds(), &company.GetHiredStaffIds(),
                             &session.GetSavedPageHistory()})
        whole.lists.insert(whole.lists.end(), list->begin(), list->end());
    // Separates the ids from the contents of the tables' failure that follow.
    whole.lists.push_back(-1);
    whole.lists.insert(whole.lists.end(), company.GetTablesFailure().begin(),
                       company.GetTablesFailure().end());
    return whole;
}

TEST_F(SaveTest, ADamagedSaveOverAGameInProgressLeavesEveryFieldAsItWas) {
    const test::GoldenGame good = SmallGame();
    // The game is given a shop with a view, staff at work, a loan, a current shop, offers and
    // weeks counted, a cheat and wages, so that a field put back to its default by a refused load
    // differs from the picture taken before.
    Shop& shop = OpenShop(1, 2, 90.0f);
    ASSERT_TRUE(GetGame().company->Hire(3));
    ASSERT_TRUE(GetGame().company->Hire(200));
    GetGirlDef(3)->shop = &shop;
    GetGirlDef(3)->viewId = 0x2002;
    GetGirlDef(3)->duty = 1;
    model_kit::RestoreLoansOf(*GetGame().company, {1});
    GetGame().company->SetCurrentShop(&shop);
    GetGame().company->CountDonOffer();
    GetGame().company->CountDonOffer();
    for (int week = 0; week < 5; ++week) GetGame().company->CountWeek();
    GetGame().cheatFlags = kCheatDoubleCash;
    // The day ends in this update: the staff's wages counted.
    GetGame().session->SetTime(GameClock::kEvening);
    GetGame().session->Update(3.0f);
    ASSERT_GT(GetGame().session->GetWages(), 0.0f);
    const WholeGame before = TakeWholeGame();
    // Cleared after the setup, so the empty log at the end speaks for the refused loads alone.
    FakeLog_Clear();

    test::GoldenGame strangeCity = good;
    strangeCity.cityId = 99;
    test::GoldenGame unknownGirl = good;
    unknownGirl.hiredGirls = {test::GoldenGirl{}};
    unknownGirl.hiredGirls[0].id = 14;
    test::GoldenShop badView;
    badView.viewIndex = 4;
    test::GoldenGame badShop = good;
    badShop.shops[0] = badView;
    std::vector<uint8_t> cut = test::GoldenSaveBytes(good);
    cut.resize(cut.size() / 2);
    // Four kinds of refusal: a city the game does not have, a girl the tables do not have, a shop
    // view out of range and a file that stops halfway. They go through one slot, each overwriting
    // the one before.
    const std::vector<uint8_t> files[] = {test::GoldenSaveBytes(strangeCity),
                                          test::GoldenSaveBytes(unknownGirl),
                                          test::GoldenSaveBytes(badShop), cut};
    for (const std::vector<uint8_t>& file : files) {
        WriteSlot(2, file);
        EXPECT_NE(LoadGame(2), SaveResult::Ok);
        EXPECT_TRUE(TakeWholeGame() == before) << file.size();
    }
    // Nothing above the model was told of a load.
    EXPECT_TRUE(FakeLog_Lines().empty());
}

// Quantities, prices and sums beyond what play can leave would overflow the
// day end's 32-bit bookkeeping: the file is refused, nothing is clamped.
TEST_F(SaveTest, AmountsNoGameCanReachAreRefusedAndTheLargestReachableLoad) {
    const test::GoldenGame good = SmallGame();
    const int32_t item = GetGameTables().stock.begin()->first;
    // Copies: a load replaces the tables.
    const int32_t productId = GetGameTables().products.begin()->first;
    // Six times the base price and 10 more is the dearest price that loads. With a base price of
    // 100 that is 610, and 611 is refused.
    const int32_t mostPrice = GetGameTables().products.begin()->second->GetBasePrice() * 6 + 10;
    struct Case {
        const char* what;
        // A std::function, because these lambdas capture the item, the product and the price by
        // reference and so cannot become plain function pointers.
        std::function<void(test::GoldenGame&, test::GoldenShop&)> change;
    };
    // The far side of each bound is in the list below: 1000 loads as an order and 1001 does not. A
    // loan's numbers are its size, the instalments left, the balance, the sum repaid and the type.
    // In the second loan 1000 owed and 2098999 repaid add up to the 2099999 borrowed.
    const Case reachable[] = {
        {"an order of 1000",
         [&](auto&, auto& s) {
             s.orders = {{item, 1000}};
         }},
        {"the most stock",
         [&](auto&, auto& s) {
             s.stock = {{item, int32_t(StoredBounds::kStock.most)}};
         }},
        {"the dearest price",
         [&](auto&, auto& s) {
             s.prices = {{productId, mostPrice}};
         }},
        {"two loans",
         [&](auto& g, auto&) {
             g.loans = {{}, {2099999, 3, 1000, 2098999, 3}};
         }},
        {"cash below 0", [&](auto& g, auto&) { g.cash = -500000; }},
    };
    // Each case leaves its bounds in one respect. The loan of 2100000 is a single unit past the
    // largest size, and the loan of type 4 is a valid loan of 560000 but for its type.
    const Case unreachable[] = {
        {"an order of 2000000000",
         [&](auto&, auto& s) {
             s.orders = {{item, 2000000000}};
         }},
        {"an order of 1001",
         [&](auto&, auto& s) {
             s.orders = {{item, 1001}};
         }},
        {"a negative order",
         [&](auto&, auto& s) {
             s.orders = {{item, -5}};
         }},
        {"negative stock",
         [&](auto&, auto& s) {
             s.stock = {{item, -1}};
         }},
        {"stock past the most",
         [&](auto&, auto& s) {
             s.stock = {{item, int32_t(StoredBounds::kStock.most) + 1}};
         }},
        {"price 0",
         [&](auto&, auto& s) {
             s.prices = {{productId, 0}};
         }},
        {"a price past the mark-up",
         [&](auto&, auto& s) {
             s.prices = {{productId, mostPrice + 1}};
         }},
        {"a price of no product",
         [&](auto&, auto& s) {
             s.prices = {{9999, 100}};
         }},
        {"cash of 2000000000", [&](auto& g, auto&) { g.cash = 2000000000; }},
        {"a balance above the loan",
         [&](auto& g, auto&) {
             g.loans = {{560000, 10, 560001, 0, 0}};
         }},
        {"repaid above the loan",
         [&](auto& g, auto&) {
             g.loans = {{560000, 10, 100, 560001, 0}};
         }},
        {"a loan of no size",
         [&](auto& g, auto&) {
             g.loans = {{2100000, 10, 2100000, 0, 3}};
         }},
        {"loan type 4",
         [&](auto& g, auto&) {
             g.loans = {{560000, 10, 560000, 0, 4}};
         }},
        {"11 instalments left",
         [&](auto& g, auto&) {
             g.loans = {{560000, 11, 560000, 0, 0}};
         }},
        {"three loans",
         [&](auto& g, auto&) {
             g.loans = {{}, {}, {}};
         }},
        {"rival level 0", [&](auto& g, auto&) { g.rivals[1].level = 0; }},
        {"rival level 6", [&](auto& g, auto&) { g.rivals[1].level = 6; }},
    };
    // Builds the whole file anew from the good game, so a case sees only its own change. The shop
    // is stored after the change has been made to it.
    const auto load = [&](const Case& c) {
        test::GoldenGame game = good;
        test::GoldenShop shop;
        c.change(game, shop);
        game.shops[0] = shop;
        WriteSlot(3, test::GoldenSaveBytes(game));
        return LoadGame(3);
    };
    const Snapshot before = Take();
    // The refused cases have to come first: they share one snapshot, and the first file that loads
    // would make it out of date.
    for (const Case& c : unreachable) {
        EXPECT_EQ(load(c), SaveResult::Damaged) << c.what;
        EXPECT_TRUE(Take() == before) << c.what;
    }
    for (const Case& c : reachable) EXPECT_EQ(load(c), SaveResult::Ok) << c.what;
    // A product the tables lack is named by its id.
    test::GoldenGame game = good;
    game.shops[0].prices = {{9999, 100}};
    WriteSlot(3, test::GoldenSaveBytes(game));
    SaveImage image;
    // ReadSaveGame is used in place of LoadGame because the caller keeps the image, and the text
    // that says why the file was refused is in it.
    ASSERT_EQ(ReadSaveGame(3, image), SaveResult::Damaged);
    EXPECT_EQ(image.refused, "site 0: price of product 9999, which the tables lack");
}

// A stored field as the file holds it.
uint32_t I(int32_t value) { return static_cast<uint32_t>(value); }
uint32_t F(float value) { return test::FloatBits(value); }

// Prints the patterns as unsigned numbers, so a field set to I(-1) appears as 4294967295 in a
// failure message.
std::string Described(const std::map<std::string, uint32_t>& changed) {
    std::string text;
    for (const auto& [field, bits] : changed) text += field + "=" + std::to_string(bits) + " ";
    return text;
}

// The small game with shops, a rival and a hired girl, so that every field
// the cases change is in the file.
test::GoldenGame PeopledGame(test::GoldenGame game) {
    // The description is taken by value, so the one the caller holds stays as it was. Loans are
    // not added: the tests that need them set their own.
    game.shops[0] = test::GoldenShop{};
    game.rivals[1] = test::GoldenRival{};  // level 2
    test::GoldenGirl girl;
    girl.id = 2;
    game.hiredGirls = {girl};
    return game;
}

// Each field a step adds to or a screen turns into an int, at the ends of
// what the game can hold and one past them, and the values of files that
// made the day end overflow or wrote saves the game then refused: past an
// end the file is refused as damaged, naming the field, and nothing changes.
TEST_F(SaveTest, EachFieldLoadsAtItsEndsAndIsRefusedPastThem) {
    const test::GoldenGame good = PeopledGame(SmallGame());
    // The largest 32-bit int. One more day or week on top of it would overflow, so the counts have
    // to be refused long before this value.
    constexpr uint32_t kLargest = 2147483647;
    struct Case {
        // Fields are found by the name the golden writer knows them under, and the same name is
        // looked for in the refusal. Fields left out of the map keep the values of the peopled
        // game.
        std::map<std::string, uint32_t> changed;
        std::vector<test::GoldenLoan> loans;
        const char* refused;  // the field named; null: the file loads
    };
    // Several bounds hang together. 100000 days of 86400 seconds make the 8.64e9 of the clock, and
    // hold 14285 whole weeks. Months count from 0, so month 1 ends at 28. Half of a loan's ten
    // instalments left allows half of it to be owed: of 560000 with 5 left, 280000 loads and
    // 280001 does not. Keep the pairs together when a bound is moved.
    const Case cases[] = {
        {{{"day of week", 6}}, {}, nullptr},
        {{{"day of week", 7}}, {}, "day of week"},
        {{{"day of week", I(-1)}}, {}, "day of week"},
        // A large int is named exactly.
        {{{"day of week", kLargest}}, {}, "day of week 2147483647 is outside 0 to 6"},
        {{{"month", 11}}, {}, nullptr},
        {{{"month", 12}}, {}, "month"},
        {{{"month", I(-5)}}, {}, "month"},
        {{{"month", kLargest}}, {}, "month"},
        {{{"day of month", 31}}, {}, nullptr},
        {{{"day of month", 32}}, {}, "day of month"},
        {{{"day of month", 28}, {"month", 1}}, {}, nullptr},
        {{{"day of month", 29}, {"month", 1}}, {}, "day of month"},
        {{{"day of month", I(-1)}}, {}, "day of month"},
        {{{"day of month", kLargest}}, {}, "day of month"},
        // The clock, within the days an int counts.
        {{{"game time", F(8.64e9f)}}, {}, nullptr},
        {{{"game time", F(8.65e9f)}}, {}, "game time"},
        {{{"game time", F(-1.0f)}}, {}, "game time"},
        {{{"game time", F(3e38f)}}, {}, "game time"},
        {{{"game time", F(-3e38f)}}, {}, "game time"},
        {{{"days played", 100000}}, {}, nullptr},
        {{{"days played", 100001}}, {}, "days played"},
        {{{"days played", kLargest}}, {}, "days played"},
        {{{"weeks counted", 14285}}, {}, nullptr},
        {{{"weeks counted", 14286}}, {}, "weeks counted"},
        {{{"weeks counted", kLargest}}, {}, "weeks counted"},
        // Advertising as its page sets it; every shop's day end pays its own.
        {{{"site advertising", 100000},
          {"advertising budget", 100000},
          {"advertising share", F(1)}},
         {},
         nullptr},
        {{{"site advertising", 100001}}, {}, "site advertising"},
        {{{"site advertising", I(-1)}}, {}, "site advertising"},
        {{{"cash", 1000000000}, {"site advertising", I(-1000000000)}}, {}, "site advertising"},
        {{{"advertising budget", 100001}}, {}, "advertising budget"},
        {{{"advertising budget", I(-1)}}, {}, "advertising budget"},
        {{{"advertising share", F(1.01f)}}, {}, "advertising share"},
        {{{"advertising share", F(-0.01f)}}, {}, "advertising share"},
        {{{"cash", I(-1000000000)}}, {}, nullptr},
        {{{"cash", I(-1000000001)}}, {}, "cash -1000000001 is outside -1000000000 to 1000000000"},
        {{{"shop's costs today", 1000000001}}, {}, "shop's costs today"},
        // Counts the day end takes down to 0, and what the rules compare.
        {{{"landmark days", 100000}, {"billboard days", 100000}}, {}, nullptr},
        {{{"landmark days", I(-1)}}, {}, "landmark days"},
        {{{"billboard days", I(-1)}}, {}, "billboard days"},
        {{{"the Don's hit", 6}}, {}, nullptr},
        {{{"the Don's hit", 7}}, {}, "the Don's hit"},
        {{{"the Don's hit", I(-2)}}, {}, "the Don's hit"},
        {{{"newspaper story", 3}}, {}, "newspaper story"},
        {{{"campaign city", 2}}, {}, nullptr},
        {{{"campaign city", 3}}, {}, "campaign city"},
        {{{"campaign city", kLargest}}, {}, "campaign city"},
        // A campaign or a scenario plays the difficulty and personality its
        // title pages chose; other games choose none. The variant is 0 to 4.
        {{{"game type", 0}, {"campaign length", 0}, {"difficulty", 2}, {"personality", 0}},
         {},
         nullptr},
        {{{"game type", 1}, {"scenario", 4}, {"difficulty", 0}, {"personality", 2}, {"variant", 4}},
         {},
         nullptr},
        {{{"game type", 0}, {"campaign length", 0}, {"difficulty", 3}, {"personality", 0}},
         {},
         "difficulty 3"},
        {{{"game type", 0}, {"campaign length", 1}, {"personality", 0}}, {}, "difficulty -1"},
        {{{"game type", 1}, {"difficulty", 1}}, {}, "personality -1"},
        {{{"game type", 1}, {"difficulty", 1}, {"personality", 3}}, {}, "personality 3"},
        {{{"game type", 2}, {"difficulty", 3}}, {}, "difficulty 3"},
        // Only a campaign of either length and the five scenarios have rules
        // that end them; the other game's choice may be left by the title.
        {{{"game type", 0},
          {"campaign length", 1},
          {"scenario", 4},
          {"difficulty", 0},
          {"personality", 0}},
         {},
         nullptr},
        {{{"game type", 1},
          {"scenario", 0},
          {"campaign length", 1},
          {"difficulty", 0},
          {"personality", 0}},
         {},
         nullptr},
        {{{"game type", 2}}, {}, "game type 2 is outside -1 to 1"},
        {{{"game type", 7}}, {}, "game type 7"},
        {{{"game type", I(-2)}}, {}, "game type -2"},
        {{{"game type", 0}, {"campaign length", 2}, {"difficulty", 0}, {"personality", 0}},
         {},
         "campaign length 2 is outside 0 to 1"},
        {{{"game type", 0}, {"difficulty", 0}, {"personality", 0}}, {}, "campaign length -1"},
        {{{"game type", 1}, {"scenario", 5}, {"difficulty", 0}, {"personality", 0}},
         {},
         "scenario 5 is outside 0 to 4"},
        {{{"game type", 1}, {"difficulty", 0}, {"personality", 0}}, {}, "scenario -1"},
        {{{"scenario", 5}}, {}, "scenario 5 is outside -1 to 4"},
        {{{"campaign length", 2}}, {}, "campaign length 2"},
        {{{"variant", 5}}, {}, "variant"},
        {{{"variant", I(-2)}}, {}, "variant"},
        {{{"give-aways left", I(-1)}}, {}, "give-aways left"},
        {{{"the Don's disposition", F(1e6f)}}, {}, nullptr},
        {{{"the Don's disposition", F(3e38f)}}, {}, "the Don's disposition"},
        {{{"rival setback", 10}, {"rival's last effect", 9}, {"rival style", I(-1)}}, {}, nullptr},
        {{{"rival setback", 11}}, {}, "rival setback"},
        {{{"rival setback", I(-1)}}, {}, "rival setback"},
        {{{"rival's last effect", 10}}, {}, "rival's last effect"},
        {{{"rival style", 3}}, {}, "rival style"},
        {{{"service setback", 20}}, {}, nullptr},
        {{{"service setback", 21}}, {}, "service setback"},
        {{{"morale", F(300)}, {"day's pay sum", 1000000000}}, {}, nullptr},
        {{{"morale", F(300.5f)}}, {}, "morale"},
        {{{"day's pay sum", 1000000001}}, {}, "day's pay sum"},
        // Ten instalments of the largest loan leave 9 owed, which an eleventh
        // pays; none left with more owed is what once counted below 0.
        {{}, {{2099999, 0, 9, 2099990, 3}}, nullptr},
        {{}, {{2099999, 0, 10, 2099989, 3}}, "loan balance"},
        {{}, {{560000, 0, 560000, 0, 0}}, "loan balance"},
        {{}, {{560000, 5, 280000, 280000, 0}}, nullptr},
        {{}, {{560000, 5, 280001, 279999, 0}}, "loan balance"},
        {{}, {{560000, -1, 0, 560000, 0}}, "instalments left"},
        {{}, {{560000, 10, 560000, 0, 1}}, "loan terms"},
    };
    // The snapshot belongs inside the loop, unlike in the tests where each file is refused: cases
    // that load change the game, and the next refusal is measured against what they left.
    for (const Case& c : cases) {
        const std::string what = Described(c.changed) + std::to_string(c.loans.size()) + " loans";
        test::GoldenGame game = good;
        game.changed = c.changed;
        game.loans = c.loans;
        WriteSlot(3, test::GoldenSaveBytes(game));
        const Snapshot before = Take();
        SaveImage image;
        const SaveResult result = ReadSaveGame(3, image);
        if (!c.refused) {
            // Stops the test at once, since applying an image that was not read would only add a
            // second, misleading failure.
            ASSERT_EQ(result, SaveResult::Ok) << what << image.refused;
            EXPECT_EQ(ApplySaveGame(image), SaveResult::Ok) << what;
            continue;
        }
        EXPECT_EQ(result, SaveResult::Damaged) << what;
        // The refusal has to contain the expected text, not equal it, so a case can give the bare
        // field name or, where the wording matters, the value and its range.
        EXPECT_NE(image.refused.find(c.refused), std::string::npos) << what << image.refused;
        EXPECT_TRUE(Take() == before) << what;
    }
}

// Each hired girl and staff member is paid and written once: a file listing
// one twice is refused, naming the list; different ones load.
TEST_F(SaveTest, SomeoneListedTwiceAmongTheHiredIsRefused) {
    const test::GoldenGame good = SmallGame();
    test::GoldenGirl girl;
    girl.id = 2;
    test::GoldenGirl other;
    other.id = 3;
    struct Case {
        // Both lists are set in every case, so an empty one stands for nobody hired. In the
        // refused cases the repeated id does not follow its first mention: 2, 3, 2 is caught only
        // by a check that remembers everyone listed so far.
        std::vector<test::GoldenGirl> girls;
        std::vector<int32_t> staff;
        const char* refused;  // null: the file loads
    };
    const Case cases[] = {
        {{girl, other}, {200, 201}, nullptr},
        {{girl, other, girl}, {}, "company: hired girl 2 listed twice"},
        {{}, {200, 201, 200}, "hired staff: staff member 200 listed twice"},
    };
    for (const Case& c : cases) {
        test::GoldenGame game = good;
        game.hiredGirls = c.girls;
        game.hiredStaff = c.staff;
        WriteSlot(3, test::GoldenSaveBytes(game));
        SaveImage image;
        const SaveResult result = ReadSaveGame(3, image);
        if (c.refused) {
            EXPECT_EQ(result, SaveResult::Damaged) << c.refused;
            EXPECT_NE(image.refused.find(c.refused), std::string::npos) << image.refused;
            continue;
        }
        ASSERT_EQ(result, SaveResult::Ok) << image.refused;
        ASSERT_EQ(ApplySaveGame(image), SaveResult::Ok);
        // The ids come back in the order of the file.
        EXPECT_EQ(GetGame().company->GetHiredGirlIds(), (std::vector<int32_t>{2, 3}));
        EXPECT_EQ(GetGame().company->GetHiredStaffIds(), c.staff);
    }
}

// A rival scenario 3 brings back stays open through a save and a load; the
// rivals left closed stay closed.
TEST_F(SaveTest, ARivalReopenedStaysOpenThroughASaveAndALoad) {
    Company& company = *GetGame().company;
    company.ChooseForNewGame(NewGameChoice::GameType, GameType::Scenario);
    company.ChooseForNewGame(NewGameChoice::Scenario, 3);
    company.ChooseForNewGame(NewGameChoice::Personality, 0);
    company.ChooseForNewGame(NewGameChoice::Difficulty, 0);
    for (const auto& site : GetGame().company->GetCity()->GetSites())
        if (site->GetRival()) site->GetRival()->CloseDown();
    // Site 0 gets a closed rival of its own after the others were closed, so there is one whose
    // reopening by the weekly step can be followed by its index.
    AddRival(0, 80.0f).CloseDown();
    GetGame().session->WeeklyStep();
    std::vector<bool> closed;
    for (const auto& site : GetGame().company->GetCity()->GetSites())
        closed.push_back(site->GetRival() && site->GetRival()->IsClosedDown());
    // Without this the comparison could pass on a city in which the weekly step had reopened
    // nobody at site 0.
    ASSERT_FALSE(closed[0]);
    ASSERT_EQ(SaveGame(0), SaveResult::Ok);
    ASSERT_EQ(LoadGame(0), SaveResult::Ok);
    std::vector<bool> loaded;
    // The sites are fetched again, as the load has put another city in place. A site without a
    // rival counts as not closed in both lists, so the positions match.
    for (const auto& site : GetGame().company->GetCity()->GetSites())
        loaded.push_back(site->GetRival() && site->GetRival()->IsClosedDown());
    EXPECT_EQ(loaded, closed);
    // The rival was added with 80 and stands at 120 here, so the reputation, too, is that of the
    // reopened rival and not the one it began with.
    EXPECT_EQ(Site(0).GetRival()->GetReputation(), 120.0f);
}

// A day at the highest speed, a game second a frame; false when the day did
// not end within 200 frames.
bool EndsADay(GameSession& session) {
    // Stops at the first frame on which the weekday differs, so no more than the one day end is
    // played. The speed is the caller's to set, and a session whose day does not end gives false
    // instead of looping on.
    const int32_t weekday = session.GetDayOfWeek();
    for (int frame = 0; frame < 200 && session.GetDayOfWeek() == weekday; ++frame)
        session.Update(1.0f);
    return session.GetDayOfWeek() != weekday;
}

// A first week's play, and a week from files holding each field a step adds
// to or sets at an end of what a save holds, the steps pushed past it first
// (the sanitizers stop the test at any overflow): before the week and after
// every day the game's own save reads back.
TEST_F(SaveTest, EveryDayOfAWeekSavesAFileItsOwnReaderTakes) {
    const test::GoldenGame peopled = PeopledGame(SmallGame());
    // Reads the slot into an image and leaves it at that. Applying it would replace the session
    // that the week is being played in.
    const auto savesAndReads = [&](const std::string& when) {
        ASSERT_EQ(SaveGame(0), SaveResult::Ok) << when;
        SaveImage image;
        EXPECT_EQ(ReadSaveGame(0, image), SaveResult::Ok) << when << ": " << image.refused;
    };
    // Saved before the week too: a day end's own steps may hide what a
    // setter left.
    const auto playWeek = [&](const std::string& what) {
        // A failed ASSERT in one of these lambdas leaves only the lambda, so the test carries on
        // with what follows the call. The label passed in is what tells the failures of the
        // different weeks apart.
        savesAndReads(what + " before the week");
        // A load gives the game a session of its own.
        GameSession& session = *GetGame().session;
        session.SetSpeed(2);
        for (int day = 0; day < 7; ++day) {
            ASSERT_TRUE(EndsADay(session)) << what << " day " << day;
            savesAndReads(what + " day " + std::to_string(day));
        }
    };
    // The first week has something for each day end to work on: a staffed shop, stock, an open
    // order and a loan to pay back.
    Shop& shop = OpenShop(1, 0, 90.0f);
    GetGame().company->SetCurrentShop(&shop);
    ASSERT_TRUE(GetGame().company->Hire(4));
    GetGirlDef(4)->shop = &shop;
    const int32_t item = GetGameTables().stock.begin()->first;
    shop.AddStock(item, 100);
    shop.SetOrderedQuantity(item, 100);
    ASSERT_TRUE(GetGame().company->TakeLoan(3));
    playWeek("a first week");

    // The bound of the money sums. Two of them still fit a 32-bit int, which ends at 2147483647,
    // while three do not.
    constexpr int32_t kMost = 1000000000;
    struct Start {
        const char* what;
        std::map<std::string, uint32_t> changed;
        // Negative for the start at the lower end, so the same calls push downwards there.
        int32_t push;  // added to every sum and count before the week
    };
    const Start starts[] = {
        {"the most",
         {{"cash", kMost},
          {"site advertising", 100000},
          {"advertising budget", 100000},
          {"advertising share", F(1)},
          {"days played", 100000},
          {"weeks counted", 14285},
          {"game time", F(8.64e9f)},
          {"day of week", 6},
          {"month", 11},
          {"day of month", 31},
          {"landmark days", 100000},
          {"billboard days", 100000},
          {"give-aways left", kMost},
          {"the Don's hit", 6},
          {"the Don's disposition", F(1e6f)},
          {"service setback", 20},
          {"rival setback", 10},
          {"rival's last effect", 9},
          {"shop's costs today", kMost},
          {"morale", F(300)},
          {"day's pay sum", kMost},
          {"campaign city", 2}},
         kMost},
        {"the least",
         {{"cash", I(-kMost)},
          {"game time", F(0)},
          {"shop's costs today", I(-kMost)},
          {"the Don's disposition", F(-1e6f)},
          {"morale", F(0)}},
         -kMost},
    };
    for (const Start& start : starts) {
        test::GoldenGame game = peopled;
        // Site 0 already has its shop from PeopledGame. The view follows the site's index because
        // two shops with the same view would have the file refused.
        for (int site = 1; site < 4; ++site) {  // a shop in each of the four views
            game.shops[site] = test::GoldenShop{};
            game.shops[site].viewIndex = site;
        }
        // Two loans of the largest size with all ten instalments ahead: as much debt as a file may
        // hold, since a third loan is refused.
        game.loans = {{2099999, 10, 2099999, 0, 3}, {2099999, 10, 2099999, 0, 3}};
        game.changed = start.changed;
        WriteSlot(3, test::GoldenSaveBytes(game));
        SaveImage image;
        // The start lies on the bounds and not past them, so it has to load. Only the calls below
        // try to go further.
        ASSERT_EQ(ReadSaveGame(3, image), SaveResult::Ok) << start.what << ": " << image.refused;
        ASSERT_EQ(ApplySaveGame(image), SaveResult::Ok) << start.what;
        // These references are taken after the image was applied, because applying it replaced the
        // city and its shops.
        Company& company = *GetGame().company;
        Shop& first = *Site(0).GetShop();
        Shop& second = *Site(1).GetShop();
        // What the setters are given: past both ends.
        const int32_t past = 2 * start.push;
        // The second round is the telling one. From 1000000000 the first push makes 2000000000,
        // which an int still holds; if that had been kept, the second would make 3000000000 and
        // overflow. Both ends are covered, as the other start pushes down.
        for (int twice = 0; twice < 2; ++twice) {
            CompanyTestSeam::Pay(company, start.push);
            company.AddSale(start.push, &first);
            company.AddMonthCosts(start.push);
            company.AddClothingSpending(start.push);
            company.BuyGiveAways(start.push, 0);
            company.RaiseAdvertBudget(start.push);
            company.AddToWardrobe(0, start.push);
            company.ChangeDonDisposition(float(start.push));
            company.SetDonCharge(company.GetDonDealKind(), past);
            company.HoldGoalsFor(past);
            company.SetStartingCash(past);
            first.AddCosts(start.push);
            first.IncrementCounter(0);
            first.SetReputation(float(past));
            first.SetServiceSetback(past);
            first.SetOrderedQuantity(GetGameTables().stock.begin()->first, past);
            first.SetLevel(past);
            // Set past the end and then raised once more, so that a raise from the highest level
            // is tried too.
            second.SetLevel(past);
            second.RaiseLevel();
            GetGirlDef(2)->RaiseAskingSalary(start.push);
        }
        // The share is a float with bounds of 0 and 1, while the push is a billion either way.
        // Whatever the setter keeps of it has to be a value the reader accepts in the next save.
        company.SetAdvertLevel(0, float(start.push));
        // Four shops' costs at the end add up to no more than one sum.
        EXPECT_EQ(company.SumShopCostsToday(), start.push) << start.what;
        playWeek(start.what);
    }
}

TEST_F(SaveTest, AFailedWriteLeavesTheOldSlotByteForByte) {
    // Called for its effect on the city alone: it takes out the rivals and their adverts.
    SmallGame();
    const std::vector<uint8_t> old = {9, 8, 7};
    WriteSlot(5, old);
    const size_t size = BuildSaveBytes().size();
    // The write fails after the given number of bytes, beginning with none. As the limit stays
    // below the full size, no attempt can finish, and after each the old three bytes have to be
    // there with no temporary file left behind.
    for (size_t limit = 0; limit < size; limit += 13) {
        win32::SetFileReplaceFailureForTest(static_cast<int64_t>(limit));
        EXPECT_EQ(SaveGame(5), SaveResult::NotWritten) << limit;
        EXPECT_EQ(SlotBytes(5), old) << limit;
        EXPECT_FALSE(std::filesystem::exists(tree.path("Saved/game05.dat.tmp")));
    }
    // Lifted before the remaining checks, so the results below come from their own causes and not
    // from the injected failure.
    win32::SetFileReplaceFailureForTest(-1);
    EXPECT_EQ(SaveGame(7), SaveResult::BadSlot);
    EXPECT_EQ(SaveGame(-1), SaveResult::BadSlot);
    // The folder has to go before a plain file can take its name. Saving then has nowhere to put
    // the slot, which is reported as NotWritten.
    std::filesystem::remove_all(tree.path("Saved"));
    tree.write("Saved", "a plain file where the folder goes");
    EXPECT_EQ(SaveGame(0), SaveResult::NotWritten);
    GetGame().company->DestroyCity();
    // The plain file still blocks the folder, yet the answer is NoCity: the missing city is
    // noticed before any writing is tried.
    EXPECT_EQ(SaveGame(0), SaveResult::NoCity);
}

TEST_F(SaveTest, AProbeReadsTheDescriptionsTheVersionHoldsAndKeepsTheOthers) {
    test::GoldenGame game = SmallGame();
    game.description1 = u"first";
    game.description2 = u"second";
    struct Case {
        int32_t version;
        std::u16string first;
        std::u16string second;
    };
    for (const Case& c :
         {Case{1, u"x", u"x"}, Case{2, u"first", u"x"}, Case{22, u"first", u"second"}}) {
        game.version = c.version;
        WriteSlot(6, test::GoldenSaveBytes(game));
        // The letter x marks what the probe did not write. Version 1 holds neither description,
        // version 2 the first and version 22 both, so a description the version lacks has to leave
        // its string alone.
        std::u16string first = u"x";
        std::u16string second = u"x";
        EXPECT_TRUE(ProbeSaveSlot(6, &first, &second));
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(second, c.second);
    }
    // Three bytes are too few for a header, and null is accepted for descriptions nobody wants.
    // Slot 0 fails for another reason: this test wrote no file there.
    WriteSlot(6, {'P', 'L', 'M'});
    EXPECT_FALSE(ProbeSaveSlot(6, nullptr, nullptr));
    EXPECT_FALSE(ProbeSaveSlot(0, nullptr, nullptr));
}

TEST_F(SaveTest, TheFirstDescriptionNamesTheDifficulty) {
    // 5636..5638 are keys 22 x 256 + 4..6; 10257 is 40 x 256 + 17.
    const std::u16string table =
        u"22 4 Easy easy %s\r\n22 5 Normal normal %s\r\n22 6 Hard hard %s\r\n"
        u"40 17 Summary %s %d %.1f %d %d %d\r\n";
    // ReadTable takes a count of bytes, and a char16_t has two of them. The test's own texts go
    // in, so the words it looks for do not depend on the game's language files.
    Unicode::ReadTable(reinterpret_cast<const uint8_t*>(table.data()), table.size() * 2);
    OpenShop(1, 0, 40.0f);
    for (const int32_t difficulty : {0, 1, 2, -1}) {
        GetGame().company->ChooseForNewGame(NewGameChoice::Difficulty, difficulty);
        SaveImage image;
        const std::vector<uint8_t> bytes = BuildSaveBytes();
        // Parses the bytes in memory, so the descriptions are looked at without a slot and without
        // touching the game.
        ASSERT_EQ(ParseSaveGame(bytes.data(), bytes.size(), image), SaveResult::Ok);
        const char16_t* expected = difficulty == 1   ? u"normal "
                                   : difficulty == 2 ? u"hard "
                                                     : u"easy ";
        // Searching backwards from position 0 can only match there, which makes this a test of how
        // the text begins. Difficulty -1, none chosen, is described like 0, with the easy text.
        EXPECT_EQ(image.description1.rfind(expected, 0), 0u) << difficulty;
        EXPECT_NE(image.description2.find(u" 1 40.0 6 0 0"), std::u16string::npos);
    }
}

// The records a difference between two saves is named by: each starts
// where its own bytes do.
TEST_F(SaveTest, TheRecordsStartWhereTheirBytesDo) {
    // One shop, one loan and one hired girl are the least that gives each kind of record checked
    // below an entry of its own.
    OpenShop(1, 0, 40.0f);
    model_kit::RestoreLoansOf(*GetGame().company, {0});
    ASSERT_TRUE(GetGame().company->Hire(3));
    const std::vector<uint8_t> bytes = BuildSaveBytes();
    SaveImage image;
    ASSERT_EQ(ParseSaveGame(bytes.data(), bytes.size(), image), SaveResult::Ok);
    std::map<std::string, size_t> at;
    size_t last = 0;
    for (const SaveRecordStart& record : image.records) {
        // Offsets may be equal but not go back. Looking up the record an offset belongs to depends
        // on that order.
        EXPECT_GE(record.offset, last) << record.name;
        last = record.offset;
        at[record.name] = record.offset;
    }
    ASSERT_EQ(image.records.front().name, "header");
    EXPECT_EQ(at["company"], image.companyOffset);
    // A site's record opens with its has-a-shop byte.
    EXPECT_EQ(bytes[at["site 0"]], 0);
    EXPECT_EQ(bytes[at["site 1"]], 1);
    EXPECT_LT(at["site 1"], at["loan 0"]);
    EXPECT_LT(at["loan 0"], at["girl 0"]);
    int32_t girlId = 0;
    // Copied and not read through a cast pointer, as the record may start at any offset. The
    // number in the record's name is its place among the hired, not an id: girl 0 here is the girl
    // with id 3.
    std::memcpy(&girlId, &bytes[at["girl 0"]], sizeof girlId);
    EXPECT_EQ(girlId, 3);
    EXPECT_EQ(image.records.back().name, "mode and clock");
    // The last record takes 21 bytes and ends with the file, so a field added to it has to be
    // added to this sum.
    EXPECT_EQ(bytes.size() - image.records.back().offset, 4u + 4u + 12u + 1u);

    // A file cut short names the records it reached.
    SaveImage cut;
    // Ten bytes into the girl's record the file ends. The records noted up to then stay in the
    // refused image, and the last of them tells where the reading stopped.
    EXPECT_EQ(ParseSaveGame(bytes.data(), at["girl 0"] + 10, cut), SaveResult::Damaged);
    EXPECT_EQ(cut.records.back().name, "girl 0");
}

}  // namespace
}  // namespace model_test

namespace model_test {
namespace {

// The resets re-read the girls' statistics from their file.
class ResetTest : public SaveTest {
protected:
    // Writes a girls' file with an element for the given ids only, so a test can tell the girls
    // who are reread from those who have nothing in the file.
    void WriteGirlStats(std::initializer_list<int> ids) {
        auto* root = new XmlNode();
        root->SetName("girls");
        for (const int id : ids) {
            mkdata::Element(root, "zinnet",
                            {{"id", std::to_string(id)},
                             {"intel", "7"},
                             {"stamina", "5"},
                             {"charisma", "9"},
                             {"delivery", "3"},
                             {"confront", "6"},
                             {"boldness", "4"}});
        }
        ASSERT_TRUE(mkdata::SaveXml(kGirlFile, root));
    }
    // Returns a copy, so the values can be compared after a reset has changed the girl.
    static std::vector<uint32_t> Stats(int id) {
        const GirlDef& girl = *GetGirlDef(id);
        return {girl.stats, girl.stats + kGirlStatCount};
    }
};

// Ten times the digits WriteGirlStats puts in the file, in the same order: an intel of 7 becomes
// 70.
const std::vector<uint32_t> kFileStats = {70, 50, 90, 30, 60, 40};

TEST_F(ResetTest, ANewGameRereadsEveryGirlAndStartsHaltedAtNineWithoutACity) {
    WriteGirlStats({0, 12});
    OpenShop(0, 0, 50.0f);
    ASSERT_TRUE(GetGame().company->Hire(0));
    // Both salaries are moved off their reset value of 25000. Only girl 0 has an element in the
    // file, so the two together show that the salary goes back with or without one.
    GetGirlDef(0)->salary = 30000;
    GetGirlDef(1)->salary = 31000;  // no element: statistics kept, salary reset
    const std::vector<uint32_t> girl1 = Stats(1);
    model_kit::ReachCash(*GetGame().company, 5);
    model_kit::RestoreLoansOf(*GetGame().company, {0});
    GetGame().company->AddToWardrobe(3, 2);
    GetGame().session->SetTime(300000.0f);
    // Bankrupt: the result announced, waiting for the player's tick.
    model_kit::ReachCash(*GetGame().company, -1);
    GetGame().session->Update(0.1f);
    ASSERT_EQ(GetGame().session->GetResult(), GameResult::Bankrupt);
    GetGame().session->ResetForNewGame(false);
    EXPECT_EQ(Stats(0), kFileStats);
    EXPECT_EQ(Stats(12), kFileStats);
    EXPECT_EQ(Stats(1), girl1);
    EXPECT_EQ(GetGirlDef(0)->salary, 25000);
    EXPECT_EQ(GetGirlDef(1)->salary, 25000);
    EXPECT_FALSE(GetGirlDef(0)->hired);
    EXPECT_EQ(GetGame().company->GetBookedCash(), 3000000);
    EXPECT_TRUE(GetGame().company->GetLoans().empty());
    EXPECT_TRUE(GetGame().company->GetWardrobe().empty());
    EXPECT_EQ(GetGame().company->GetCity(), nullptr);
    EXPECT_TRUE(GetGame().session->IsHalted());
    // 32400 seconds are nine hours, counted from midnight.
    EXPECT_EQ(GetGame().session->GetTimeOfDay(), 32400.0f);
    EXPECT_EQ(GetGame().session->GetDay(), 0);
    EXPECT_EQ(GetGame().session->GetResult(), GameResult::None);
    EXPECT_TRUE(Logged("City Cleanup"));
}

TEST_F(ResetTest, TheNextCityRereadsGirlTwelveAloneAndKeepsCashWardrobeAndWeeks) {
    // The file has elements for girls 0 and 12, so girl 0 keeping her statistics is the reset's
    // choice and not a lack of data.
    WriteGirlStats({0, 12});
    model_kit::ReachCash(*GetGame().company, 1234567);
    GetGame().company->AddToWardrobe(3, 2);
    GetGame().company->RaiseAdvertBudget(40);
    GetGame().company->AddEvent(4);
    // Six weeks and 40 days do not agree, as 40 days hold only five whole weeks. Each counter
    // therefore has to be kept by itself and cannot be worked out from the other.
    for (int week = 0; week < 6; ++week) GetGame().company->CountWeek();
    for (int day = 0; day < 40; ++day) GetGame().company->CountDay();
    GetGame().company->SetScenarioStage(2);
    const std::vector<uint32_t> girl0 = Stats(0);
    GetGame().session->ResetStaffForNextCity();
    EXPECT_EQ(Stats(12), kFileStats);
    EXPECT_EQ(Stats(0), girl0);
    EXPECT_EQ(GetGame().company->GetBookedCash(), 1234567);
    EXPECT_EQ(GetGame().company->GetWardrobe().size(), 1u);
    EXPECT_EQ(GetGame().company->GetAdvertBudget(), 40);
    EXPECT_EQ(GetGame().company->GetEventPool(), std::vector<int32_t>{4});
    EXPECT_EQ(GetGame().company->GetWeekCount(), 6);
    EXPECT_EQ(GetGame().company->GetDaysPlayed(), 40);
    EXPECT_EQ(GetGame().company->GetScenarioStage(), 0);
    EXPECT_EQ(GetGame().company->GetCity(), nullptr);
}

// The girls' or the accessories' file gone leaves what it would set as it
// was, salaries apart, and is named once however often the resets look.
TEST_F(ResetTest, AFileTheResetsRereadThatIsMissingIsNamedOnce) {
    WriteGirlStats({12});
    for (const char* file : {kGirlFile, kAccessoryFile}) {
        SCOPED_TRACE(file);
        // Brings girl 12 to the values of the file first. The raise after it makes her differ, so
        // a later reset that rereads the file is visible in her statistics.
        GetGame().session->ResetStaffForNextCity();
        ASSERT_TRUE(GetGirlDef(12)->RaiseStat(0));
        const std::vector<uint32_t> raised = Stats(12);
        std::ifstream in(file, std::ios::binary);
        const std::string written((std::istreambuf_iterator<char>(in)), {});
        // Closed by hand because Windows does not let a file be removed while a plain stream has
        // it open.
        in.close();
        ASSERT_TRUE(std::filesystem::remove(file));
        // A failure already noted is not named again, so the notes are cleared before the output
        // is captured. The two resets that follow then have to produce one message between them.
        ForgetLoadFailures();
        testing::internal::CaptureStderr();
        GetGame().session->ResetStaffForNextCity();
        GetGame().session->ResetStaffForNextCity();
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  std::string("Cannot load the XML file \"") + file +
                      "\": it is missing or cannot be read.\n");
        // The raised statistics stay only when the girls' file is the one missing. With the
        // accessories' file gone the girls' file is still reread, and the raise is lost.
        EXPECT_EQ(Stats(12) == raised, file == kGirlFile);
        EXPECT_EQ(GetGirlDef(12)->salary, 25000);
        // Put back for the next pass, which takes away the other file and needs this one. The
        // temporary stream closes at the end of the statement, so the content is on disk by then.
        std::ofstream(file, std::ios::binary) << written;
    }
    // The notes outlive the fixture, and a later test that loses the same file would otherwise see
    // no message.
    ForgetLoadFailures();
}

// A game in city 0 through the fakes: two day ends, a save, a load of it and
// a damaged copy that is refused.
TEST_F(SaveTest, AGamePlayedThroughTwoDaysSavesAndLoadsWhole) {
    Shop& shop = OpenShop(1, 0, 90.0f);
    GetGame().company->SetCurrentShop(&shop);
    ASSERT_TRUE(GetGame().company->Hire(4));
    GetGirlDef(4)->shop = &shop;
    for (int day = 0; day < 2; ++day) {
        // Time less time of day is the start of the current day, and 61000 seconds on from there
        // is 16:56:40. The twenty frames after it are enough to bring the day to its end.
        GetGame().session->SetTime(GetGame().session->GetTime() -
                                   GetGame().session->GetTimeOfDay() + 61000.0f);
        for (int frame = 0; frame < 20; ++frame) GetGame().session->Update(1.0f);
    }
    ASSERT_EQ(GetGame().session->GetDay(), 2);
    ASSERT_EQ(SaveGame(0), SaveResult::Ok);
    const std::vector<uint8_t> saved = SlotBytes(0);
    const int32_t cash = GetGame().company->GetBookedCash();
    const float time = GetGame().session->GetTime();
    // Cash and clock are moved away from the saved values, so the load has to bring them back and
    // cannot pass by doing nothing.
    model_kit::ReachCash(*GetGame().company, 1);
    GetGame().session->SetTime(5.0f);
    ASSERT_EQ(LoadGame(0), SaveResult::Ok);
    EXPECT_EQ(GetGame().company->GetBookedCash(), cash);
    EXPECT_EQ(GetGame().session->GetTime(), time);
    EXPECT_EQ(GetGame().session->GetDayOfWeek(), 2);
    EXPECT_EQ(GetGame().company->GetHiredGirlIds(), std::vector<int32_t>{4});
    EXPECT_EQ(FirstDifference(BuildSaveBytes(), saved), SIZE_MAX);

    std::vector<uint8_t> damaged = saved;
    // The flipped byte may land in a field that accepts any value, so the file is also cut by
    // three bytes, which is enough for a refusal by itself.
    damaged[damaged.size() / 2] ^= 0xFF;
    damaged.resize(damaged.size() - 3);
    WriteSlot(1, damaged);
    const Snapshot before = Take();
    EXPECT_NE(LoadGame(1), SaveResult::Ok);
    EXPECT_TRUE(Take() == before);
    EXPECT_EQ(FirstDifference(BuildSaveBytes(), saved), SIZE_MAX);
}

// Every shop scene's load closes its shop; a loaded shop with its girl back
// at work is open again, one without staff stays closed.
TEST_F(SaveTest, ALoadedShopWithStaffIsOpenAgain) {
    Shop& staffed = OpenShop(1, 0, 90.0f);
    OpenShop(2, 1, 90.0f);
    ASSERT_TRUE(GetGame().company->Hire(4));
    GetGirlDef(4)->shop = &staffed;
    ASSERT_EQ(SaveGame(0), SaveResult::Ok);
    GameServices services = GetGameServices();
    // Does what a real scene does on loading: it closes the shop it is made for. The load
    // therefore has to open the staffed shop after the view exists; opening it earlier would be
    // undone here. Installed after the save, so only the load uses it.
    services.makeShopView = [](Shop* shop, int viewIndex) -> ShopScreen* {
        shop->SetClosed(true);
        return new FakeShopScreen(viewIndex);
    };
    SetGameServices(&services);
    ASSERT_EQ(LoadGame(0), SaveResult::Ok);
    // The city is fetched after the load; the shop referred to above went with the old one.
    const CityDef& city = *GetGame().company->GetCity();
    EXPECT_FALSE(city.GetSites()[1]->GetShop()->IsClosed());
    EXPECT_TRUE(city.GetSites()[2]->GetShop()->IsClosed());
}

// How a game stood after a week's play: what it announced, its cash, the
// give-aways the Don has been asked for and the session's messages of that
// week.
struct WeekEnd {
    GameResult result;
    bool ended;
    int32_t cash;
    int32_t donOffers;
    // The texts themselves, in the order shown, so a message that is missing, added or out of
    // place makes two weeks differ.
    std::vector<std::u16string> shown;
    bool operator==(const WeekEnd&) const = default;
};

std::ostream& operator<<(std::ostream& out, const WeekEnd& end) {
    // GoogleTest prints this when two weeks differ. It gives only the number of messages: two
    // lines that read the same mean that the texts are what differs.
    return out << "result " << int(end.result) << " ended " << end.ended << " cash " << end.cash
               << " Don's offers " << end.donOffers << " messages " << end.shown.size();
}

// Games of every kind in city 0, saved, played on and loaded again.
class LoadedGameTest : public SaveTest {
protected:
    // A new game of the type (with its campaign length or scenario number),
    // started running with one staffed shop; scenario 3 starts with every
    // rival of the city closed, as the city's setup does.
    void StartGame(int32_t type, int32_t choice) {
        // The reset leaves neither a city nor a running session, which is why the city is loaded
        // next and Resume comes last. An ASSERT that fails in here returns to the test and does
        // not end it.
        GetGame().session->ResetForNewGame(true);
        Company& company = *GetGame().company;
        ASSERT_TRUE(company.LoadCity(0));
        company.ChooseForNewGame(NewGameChoice::GameType, type);
        company.ChooseForNewGame(
            type == GameType::Campaign ? NewGameChoice::CampaignLength : NewGameChoice::Scenario,
            choice);
        company.ChooseForNewGame(NewGameChoice::Personality, 0);
        company.ChooseForNewGame(NewGameChoice::Difficulty, 0);
        if (type == GameType::Scenario && choice == 3) CloseEveryRival();
        Shop& shop = OpenShop(1, 0, 100.0f);
        company.SetCurrentShop(&shop);
        ASSERT_TRUE(company.Hire(4));
        GetGirlDef(4)->shop = &shop;
        GetGame().session->Resume();
    }
    void CloseEveryRival() {
        for (const auto& site : GetGame().company->GetCity()->GetSites())
            if (site->GetRival()) site->GetRival()->CloseDown();
    }
    // Seven day ends at the highest speed, drawing what a started engine draws.
    WeekEnd PlayWeek() {
        // Two weeks can only be compared if they draw the same numbers and start with no messages.
        // The reseeding and the clearing see to that, whatever was played before.
        RpRandGen_Reseed();
        Shown().clear();
        GameSession& session = *GetGame().session;
        session.SetSpeed(2);
        // An EXPECT because this method returns a value, and GoogleTest's ASSERT can only be used
        // in functions that return void.
        for (int day = 0; day < 7; ++day) EXPECT_TRUE(EndsADay(session)) << "day " << day;
        const Company& company = *GetGame().company;
        WeekEnd end{session.GetResult(),
                    session.HasEnded(),
                    company.GetCash(),
                    company.GetDonOfferCount(),
                    {}};
        for (const ShownMessage& message : Shown()) end.shown.push_back(message.text);
        return end;
    }
    // The session a started program makes, before anything is played.
    static void StartProgramSession() {
        // Only the session is made anew. The city and the company stay as they were until the load
        // that follows replaces their contents.
        DestroyGameSession();
        CreateGameSession();
    }
    // Scenario 3 past the week that brings its rivals, each brought to
    // nothing and the win announced, the Don asked for give-aways.
    void WinScenarioThree() {
        StartGame(GameType::Scenario, 3);
        GetGame().company->CountDonOffer();
        // The weekly step has to come before the rivals are closed, as it is what brings them.
        // Closed rivals alone do not win: the update also needs the mark that the week has placed
        // them.
        GetGame().session->WeeklyStep();
        ASSERT_TRUE(GetGame().session->AreRivalsPlaced());
        CloseEveryRival();
        GetGame().session->Update(0.1f);
        ASSERT_EQ(GetGame().session->GetResult(), GameResult::ScenarioWon);
    }
    // Scenario 2 with its introduction shown and its question asked.
    void AskScenarioTwosQuestion() {
        StartGame(GameType::Scenario, 2);
        CloseEveryRival();
        // Five frames take the session from the start to the open question, and the check after
        // them fails if the introduction ever takes longer.
        for (int frame = 0; frame < 5; ++frame) GetGame().session->Update(1.0f);
        ASSERT_TRUE(GetGame().session->IsScenario2Waiting());
    }
    static bool Won() { return GetGame().session->GetResult() == GameResult::ScenarioWon; }
};

// A save loaded into a program just started and over a game played to its
// end, or with a question open, plays its next week the same way.
TEST_F(LoadedGameTest, ASaveLoadedOverAnotherGamePlaysAsInANewSession) {
    struct Kind {
        const char* what;
        int32_t type;
        int32_t choice;
    };
    const Kind games[] = {
        {"campaign", GameType::Campaign, 0},   {"scenario 0", GameType::Scenario, 0},
        {"scenario 1", GameType::Scenario, 1}, {"scenario 2", GameType::Scenario, 2},
        {"scenario 3", GameType::Scenario, 3}, {"scenario 4", GameType::Scenario, 4}};
    // What a session could carry over into a loaded game: a result already announced, rivals
    // marked as placed, a question waiting for its answer. The lambdas capture the fixture because
    // they play through its methods.
    const std::pair<const char*, std::function<void()>> leftGames[] = {
        {"a won scenario 3", [this] { WinScenarioThree(); }},
        {"scenario 2's question", [this] { AskScenarioTwosQuestion(); }}};
    for (const Kind& game : games) {
        // Saved in its first week, then in its second, after the first
        // week's event.
        StartGame(game.type, game.choice);
        ASSERT_EQ(SaveGame(0), SaveResult::Ok);
        // Played only to bring the game into its second week, so the outcome is dropped.
        PlayWeek();
        ASSERT_EQ(SaveGame(1), SaveResult::Ok);
        for (const int slot : {0, 1}) {
            const std::string what =
                std::string(game.what) + " saved in week " + std::to_string(slot + 1);
            StartProgramSession();
            ASSERT_EQ(LoadGame(slot), SaveResult::Ok) << what;
            // The week in a new session is the measure. The same slot is then loaded over each of
            // the left games and has to give an equal week, which works only while nothing in
            // between writes to slots 0 and 1.
            const WeekEnd fresh = PlayWeek();
            for (const auto& [left, play] : leftGames) {
                play();
                ASSERT_EQ(LoadGame(slot), SaveResult::Ok) << what;
                EXPECT_EQ(PlayWeek(), fresh) << what << ", loaded over " << left;
            }
        }
    }
}

// Scenario 3 is won once every rival its first week brings is brought to
// nothing: at once in a game saved after that week and loaded in a program
// just started; in a game saved before it and loaded over a game past it,
// only after its own week has brought them.
TEST_F(LoadedGameTest, ScenarioThreeIsWonOnceItsOwnFirstWeekBroughtItsRivals) {
    StartGame(GameType::Scenario, 3);
    ASSERT_EQ(SaveGame(0), SaveResult::Ok);
    // Slot 0 keeps the game before its rivals arrive, slot 1 the game after, and the two halves of
    // the test load one each.
    GetGame().session->WeeklyStep();
    ASSERT_EQ(SaveGame(1), SaveResult::Ok);

    StartProgramSession();
    ASSERT_EQ(LoadGame(1), SaveResult::Ok);
    CloseEveryRival();
    // Frames are short, and the loop ends with the first that announces the win. If twenty pass
    // without it, the mark that the rivals were placed did not come through the file.
    for (int frame = 0; frame < 20 && !Won(); ++frame) GetGame().session->Update(0.05f);
    EXPECT_TRUE(Won());

    WinScenarioThree();
    ASSERT_EQ(LoadGame(0), SaveResult::Ok);
    // In this save the city's rivals are closed as the scenario starts with them, so only the mark
    // keeps the game from being won. Had the mark of the won game before it stayed, the first
    // frames would announce a win.
    for (int frame = 0; frame < 20; ++frame) GetGame().session->Update(0.05f);
    EXPECT_EQ(GetGame().session->GetResult(), GameResult::None);
    GetGame().session->WeeklyStep();
    // The game's own week has now brought its rivals, and they are open, so there is still no
    // result. It takes closing them to win.
    GetGame().session->Update(0.05f);
    EXPECT_EQ(GetGame().session->GetResult(), GameResult::None);
    CloseEveryRival();
    GetGame().session->Update(0.05f);
    EXPECT_TRUE(Won());
}

// Built on SessionTest, so it runs without the engine and the data tree. The hooks are called as
// the application would call them, and the session is looked at directly to see that they reached
// it.
TEST_F(SessionTest, TheApplicationsHooksReachTheSession) {
    GameHooks hooks{};
    Session_FillGameHooks(hooks);
    hooks.setSessionSpeed(1);
    EXPECT_EQ(hooks.sessionSpeed(), 1);
    EXPECT_EQ(GetGame().session->GetSpeedFactor(), 10.0f);
    GetGame().session->Halt();
    EXPECT_TRUE(hooks.sessionHalted());
    GetGame().session->Resume();
    const float before = GetGame().session->GetTime();
    hooks.updateGameSession(0.1f);
    // At a speed factor of 10 a tenth of a second moves the clock by 16 game seconds, which is 16
    // for each second of play and each step of the factor. The tolerance allows for rounding in
    // the float clock.
    EXPECT_NEAR(GetGame().session->GetTime() - before, 16.0f, 1e-3f);
    GameServices_Setup().shopMiniGameMarker = 1;
    EXPECT_TRUE(hooks.shopMiniGameActive());
    hooks.destroyGameSession();
    // The pointer has to be cleared along with the session, so that nothing reads a destroyed one
    // before the next is created. A new session starts halted.
    EXPECT_EQ(GetGame().session, nullptr);
    hooks.createGameSession();
    ASSERT_NE(GetGame().session, nullptr);
    EXPECT_TRUE(GetGame().session->IsHalted());
}

}  // namespace
}  // namespace model_test
