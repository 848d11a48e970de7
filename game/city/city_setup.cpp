// A new game's start in the city: the player's choices turned into the
// starting cash, prices, morale, clothing, the scenario's rivals, the
// ready-made shops and the objectives.

#include <span>
#include <vector>

#include "framework/app/text_table.h"
#include "game/city/city_view.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_services.h"
#include "game/model/game_session.h"
#include "game/model/game_tables.h"
#include "game/model/shop_opening.h"
#include "game/model/text_ids.h"
#include "game/shop/shop_scene.h"

namespace {

// The sum for campaigns of length 0, before the extra cash. It is also the fallback for games that
// set no sum of their own, such as tutorials and scenarios without starting shops.
constexpr int32_t kFullCampaignCash = 1800000;
constexpr int32_t kShortGameCash = 400000;
constexpr float kStartingMorale = 225.0f;

namespace Difficulty {
constexpr int32_t Easy = 0;
constexpr int32_t Normal = 1;
constexpr int32_t Hard = 2;
}  // namespace Difficulty

// One row of arguments for CreateStartingShop. staffGirls is how many girls to hire, and the two
// presets choose a branch in AddStockPreset and InstallFacilityPreset, where a number other than 1
// or 2 adds nothing.
struct StartingShop {
    int site;
    int level;
    float reputation;
    int staffGirls;
    bool generalStaff;
    int stockPreset;
    int facilityPreset;
};

constexpr StartingShop kShortCampaignShops[] = {{2, 1, 100.0f, 1, false, 1, 0}};
constexpr StartingShop kScenario1Shops[] = {{3, 1, 100.0f, 1, false, 1, 1}};
constexpr StartingShop kScenario2Shops[] = {{2, 2, 85.0f, 1, false, 1, 1},
                                            {4, 2, 85.0f, 1, false, 1, 1}};
constexpr StartingShop kScenario3Shops[] = {{0, 3, 200.0f, 2, true, 2, 2}};
constexpr StartingShop kScenario4Shops[] = {{1, 3, 150.0f, 2, true, 2, 2},
                                            {4, 3, 170.0f, 2, true, 2, 2}};
// The tutorials that start with a shop.
constexpr StartingShop kTutorial2Shop = {0, 1, 500.0f, 0, false, 0, 0};
constexpr StartingShop kTutorial3Shop = {0, 1, 500.0f, 1, false, 1, 1};
constexpr int kTutorialSkipping = 1;

// The spans view constant tables, so they stay valid after the return. An empty result, as for
// scenario 0, also matters for the money: ApplyGameSetup then keeps the full campaign sum instead
// of the short game's.
std::span<const StartingShop> ScenarioShops(int32_t scenario) {
    switch (scenario) {
        case 1:
            return kScenario1Shops;
        case 2:
            return kScenario2Shops;
        case 3:
            return kScenario3Shops;
        case 4:
            return kScenario4Shops;
        default:
            return {};
    }
}

// Stock preset 1: stock id and quantity, added in this order.
struct StockLine {
    int32_t id;
    int32_t quantity;
};
constexpr StockLine kStarterStock[] = {{1, 50}, {0, 50}, {2, 50}, {3, 20},  {4, 10},
                                       {5, 10}, {6, 10}, {9, 30}, {36, 20}, {8, 20}};
// Stock preset 2: every stock item up to id 36 of level 3 or less.
constexpr int32_t kLastStockId = 36;
constexpr int32_t kFullStockLevel = 3;
constexpr int32_t kFullStockQuantity = 50;
// Facility preset 1.
constexpr int kStarterFacilities[] = {1, 2};

// The key is turned into text when ObjectivesOf builds the list; kind passes unchanged into the
// ScenarioObjective.
struct Objective {
    TextKey text;
    int32_t kind;
};
constexpr Objective kEasyCampaign[] = {{TextKey{520}, 0}, {TextKey{521}, 2}, {TextKey{522}, 3}};
constexpr Objective kNormalCampaign[] = {{TextId::kNormalReputationObjective, 0},
                                         {TextId::kNormalSalesObjective, 2},
                                         {TextId::kNormalShopsObjective, 1},
                                         {TextId::kNormalHoldObjective, 3}};
constexpr Objective kHardCampaign[] = {
    {TextKey{527}, 0}, {TextKey{528}, 2}, {TextKey{529}, 1}, {TextKey{530}, 3}};
constexpr Objective kScenario0[] = {{TextKey{540}, -1}};
constexpr Objective kScenario1[] = {{TextKey{532}, 3}, {TextKey{533}, 4}};
constexpr Objective kScenario3[] = {{TextKey{534}, 3}, {TextKey{535}, 4}};
constexpr Objective kScenario4[] = {{TextKey{531}, 4}};
// Scenario 2: the first objective's text follows the difficulty.
constexpr TextKey kScenario2FirstText[] = {TextKey{536}, TextKey{537}, TextKey{538}};
constexpr Objective kScenario2Last = {TextKey{539}, 4};

// Easy has three objectives and lacks the one of kind 1 that Normal and Hard carry. A difficulty
// outside 0 to 2 gets none.
std::span<const Objective> CampaignObjectives(int32_t difficulty) {
    switch (difficulty) {
        case Difficulty::Easy:
            return kEasyCampaign;
        case Difficulty::Normal:
            return kNormalCampaign;
        case Difficulty::Hard:
            return kHardCampaign;
        default:
            return {};
    }
}

// Scenario 2 falls to the default and gets an empty span, because its first text depends on the
// difficulty; ObjectivesOf adds its two objectives itself.
std::span<const Objective> ScenarioObjectives(int32_t scenario) {
    switch (scenario) {
        case 0:
            return kScenario0;
        case 1:
            return kScenario1;
        case 3:
            return kScenario3;
        case 4:
            return kScenario4;
        default:
            return {};
    }
}

// The accessories personality 1 starts with, by table position.
constexpr size_t kStarterClothing[] = {27, 28, 74, 132};

// What a scenario does to the city's rivals: those on the named sites
// become the scenario's chain, every other one closes.
struct ScenarioRivals {
    int sites[2];
    TextKey nameText;
    int32_t level;
    const char* icon;
    int32_t logo;  // -1 keeps the rival's own
};
constexpr ScenarioRivals kScenario2Rivals = {{0, 1}, TextId::kFirstChainName, 4, "competitor1", -1};
constexpr ScenarioRivals kScenario4Rivals = {{0, 2}, TextKey{1554}, 3, "competitor3", 2};
constexpr TextKey kScenario3RivalName{1555};

// Sites are matched by their own index, not by their position in the list. Scenario 2 therefore
// keeps the rivals on sites 0 and 1 as one chain and closes the others; a named site that has no
// rival is skipped and does not gain one.
void TakeOverRivals(CityDef& city, const ScenarioRivals& chain) {
    for (const auto& site : city.GetSites()) {
        RivalShop* rival = site->GetRival();
        if (!rival) continue;
        if (site->GetIndex() != chain.sites[0] && site->GetIndex() != chain.sites[1]) {
            rival->CloseDown();
            continue;
        }
        rival->JoinChain(Unicode::GetText(chain.nameText), chain.icon, chain.level, chain.logo);
    }
}

void CloseEveryRival(CityDef& city, TextKey nameText) {
    for (const auto& site : city.GetSites()) {
        if (!site->GetRival()) continue;
        site->GetRival()->Rename(Unicode::GetText(nameText));
        site->GetRival()->CloseDown();
    }
}

// Prices up (positive tenths) or down by a tenth, towards zero.
void ChangeAccessoryPrices(int sign) {
    // Changes the shared table in place, so each call works on the price the last one left. The
    // two directions do not cancel out: 100 raised to 110 and then lowered ends at 99.
    for (const auto& accessory : GetGameTables().accessories)
        if (accessory) accessory->value += sign * (accessory->value / 10);
}

ShopSite* FindSite(CityDef& city, int index) {
    for (const auto& site : city.GetSites())
        if (site->GetIndex() == index) return site;
    return nullptr;
}

// Preset 2 tries ids 0 to 36 and passes over ids without an item and items above level 3, so gaps
// in the ids do no harm. A preset other than 1 or 2 leaves the stock as it is.
void AddStockPreset(Shop& shop, int preset) {
    if (preset == 1) {
        for (const StockLine& line : kStarterStock) shop.AddStock(line.id, line.quantity);
    } else if (preset == 2) {
        for (int32_t id = 0; id <= kLastStockId; ++id) {
            const StockDef* item = FindStockDef(id);
            if (item && item->level <= kFullStockLevel) shop.AddStock(id, kFullStockQuantity);
        }
    }
}

// Preset 1 installs types 1 and 2 whatever the shop's level, while preset 2 tries each type below
// kShopSlots and installs those whose levelreq the level reaches. A null scene, which the caller's
// cast gives for a view of another kind, gets nothing.
void InstallFacilityPreset(ShopScene* scene, int preset, int32_t level) {
    if (!scene) return;
    if (preset == 1) {
        for (int type : kStarterFacilities) scene->InstallAppliance(FindFacilityByType(type));
    } else if (preset == 2) {
        for (int type = 0; type < kShopSlots; ++type) {
            const FacilityDef* facility = FindFacilityByType(type);
            if (facility && facility->levelreq <= level) scene->InstallAppliance(facility);
        }
    }
}

// Returns the lowest free id, up to and including kGirlNotOffered. The choice rests on the hired
// flag alone, so a caller must hire the girl before asking for the next or it gets the same one
// again.
GirlDef* FirstUnhiredGirl() {
    for (int id = 0; id <= GameTables::kGirlNotOffered; ++id) {
        GirlDef* girl = GetGirlDef(id);
        if (girl && !girl->hired) return girl;
    }
    return nullptr;
}

constexpr int32_t kStarterStaff[] = {212, 213, 214, 215};
constexpr int32_t kGrillDuty = 3;

// Tries the four starter ids in their listed order; null means that each is either hired or not in
// the tables.
StaffDef* FirstUnhiredStaff() {
    for (int32_t id : kStarterStaff) {
        StaffDef* member = FindStaffDef(id);
        if (member && !member->hired) return member;
    }
    return nullptr;
}

// Duties count up from 0, so two girls take duties 0 and 1. When no unhired girl is left the loop
// ends early and the shop has fewer staff. The shop must have a view, which CreateStartingShop
// checks before calling.
void PlaceGirls(Company& company, Shop& shop, int count) {
    const int viewId = shop.GetView()->GetID();
    for (int duty = 0; duty < count; ++duty) {
        GirlDef* girl = FirstUnhiredGirl();
        if (!girl) return;
        // Duty, shop and view go into her record before the company, the organiser and the scene
        // are told, so whatever they look up by her id already shows her placed.
        girl->duty = duty;
        girl->SetShop(&shop);
        girl->viewId = viewId;
        company.Hire(girl->id);
        GetGameServices().organiserAssignDuty(duty, girl->id, viewId);
        shop.GetView()->GetScene()->AddFranchiseStaff(girl->id);
    }
}

// Places one member at most and needs the shop's view, as PlaceGirls does. The fixed duty 3 lies
// beyond duties 0 and 1, the highest the starting tables give to girls, so no two starters share
// one.
void PlaceGeneralStaff(Company& company, Shop& shop) {
    StaffDef* member = FirstUnhiredStaff();
    if (!member) return;
    const int viewId = shop.GetView()->GetID();
    member->duty = kGrillDuty;
    member->shop = &shop;
    member->viewId = viewId;
    company.Hire(member->id);
    GetGameServices().organiserAssignDuty(kGrillDuty, member->id, viewId);
    shop.GetView()->GetScene()->AddGeneralStaff(member->id);
}

// Drops the result, so a row whose site is unknown or already has a shop is passed over and the
// setup goes on.
void Create(SKCity& city, const StartingShop& s) {
    city.CreateStartingShop(s.site, s.level, s.reputation, s.staffGirls, s.generalStaff,
                            s.stockPreset, s.facilityPreset);
}

// The objectives the settings' game is played for, none ticked.
std::vector<ScenarioObjective> ObjectivesOf(const GameSettings& settings) {
    // Stays empty for tutorials and for campaign lengths other than 0 and 1, which then end up
    // with no objectives.
    std::span<const Objective> table;
    if (settings.gameType == GameType::Campaign &&
        (settings.campaignLength == 0 || settings.campaignLength == 1))
        table = CampaignObjectives(settings.difficulty);
    if (settings.gameType == GameType::Scenario)
        table = ScenarioObjectives(settings.scenarioNumber);
    std::vector<ScenarioObjective> objectives;
    const auto add = [&objectives](TextKey text, int32_t kind) {
        objectives.push_back({Unicode::GetText(text), 0, kind});
    };
    for (const Objective& objective : table) add(objective.text, objective.kind);
    const bool scenario2 = settings.gameType == GameType::Scenario && settings.scenarioNumber == 2;
    // The text table has three entries, for difficulties 0 to 2, so other values must leave before
    // the index below. On difficulty 1 scenario 2 gets text 537 with kind 0, then text 539 with
    // kind 4.
    if (!scenario2 || settings.difficulty < Difficulty::Easy ||
        settings.difficulty > Difficulty::Hard)
        return objectives;
    add(kScenario2FirstText[settings.difficulty], 0);
    add(kScenario2Last.text, kScenario2Last.kind);
    return objectives;
}

}  // namespace

// Applies the general setup first, then opens the shop that tutorials 2 and 3 begin with. Tutorial
// 1 gets no shop but has two steps skipped. Without a company nothing happens, not even the
// refresh of the stores.
void SKCity::StartNewGameInCity() {
    Company* company = GetGame().company.get();
    if (!company) return;
    ApplyGameSetup();
    const GameSettings& settings = company->GetSettings();
    if (settings.gameType == GameType::Tutorial) {
        const StartingShop* shop = settings.scenarioNumber == 2   ? &kTutorial2Shop
                                   : settings.scenarioNumber == 3 ? &kTutorial3Shop
                                                                  : nullptr;
        if (shop) Create(*this, *shop);
        if (settings.scenarioNumber == kTutorialSkipping) GetGameServices().tutorialSkipTwoSteps();
    }
    // After the tutorial's shop, so its store stands in the city too.
    districts_.RefreshStores();
}

// Turns the company's settings into the starting state. The cash is worked out in a local across
// the branches and stored once near the end, so the personality's bonus must come after the game
// type has chosen the sum. A missing city only skips the rivals' part here.
void SKCity::ApplyGameSetup() {
    Company* company = GetGame().company.get();
    CityDef* city = company ? company->GetCity() : nullptr;
    if (!company) return;
    const GameSettings& settings = company->GetSettings();
    int32_t cash = kFullCampaignCash;
    // An earlier game's objectives are gone before the starting shops open.
    company->SetOutObjectives({});
    std::span<const StartingShop> shops;
    if (settings.gameType == GameType::Campaign && settings.campaignLength == 0) {
        cash = settings.extraStartingCash + kFullCampaignCash;
    } else if (settings.gameType == GameType::Campaign && settings.campaignLength == 1) {
        shops = kShortCampaignShops;
        cash = settings.extraStartingCash + kShortGameCash;
    } else if (settings.gameType == GameType::Scenario) {
        shops = ScenarioShops(settings.scenarioNumber);
        if (!shops.empty()) cash = kShortGameCash;
    }
    for (const StartingShop& shop : shops) Create(*this, shop);
    if (city && settings.gameType == GameType::Scenario) {
        if (settings.scenarioNumber == 2) TakeOverRivals(*city, kScenario2Rivals);
        if (settings.scenarioNumber == 4) TakeOverRivals(*city, kScenario4Rivals);
        if (settings.scenarioNumber == 3) {
            CloseEveryRival(*city, kScenario3RivalName);
            // Scenario 3 leaves no rival open, so the districts' rival stores are cleared too.
            districts_.ClearRivalStores();
        }
    }
    if (settings.difficulty == Difficulty::Easy) ChangeAccessoryPrices(-1);
    if (settings.difficulty == Difficulty::Hard) ChangeAccessoryPrices(1);
    if (settings.personality == 0) {
        for (const auto& girl : GetGameTables().girls)
            if (girl) girl->SetMorale(kStartingMorale);
    } else if (settings.personality == 1) {
        const auto& accessories = GetGameTables().accessories;
        // These are positions in the table, not ids. A position past the end or an empty slot is
        // skipped, so a shorter table just gives fewer pieces.
        for (size_t position : kStarterClothing)
            if (position < accessories.size() && accessories[position])
                company->AddToWardrobe(accessories[position]->id, 1);
        // Comes on top of the difficulty's change: a price of 100 ends at 81 on Easy, 90 on Normal
        // and 99 on Hard.
        ChangeAccessoryPrices(-1);
    } else if (settings.personality == 2) {
        // Adds a quarter of the whole sum, extra cash included: 400000 becomes 500000 and 1800000
        // becomes 2250000.
        cash += cash / 4;
    }
    company->SetStartingCash(cash);
    // Replaces the empty list set at the start, now that the starting shops are open.
    company->SetOutObjectives(ObjectivesOf(settings));
}

// Opens a shop on the site, then stocks, equips and staffs it. It returns false with nothing
// changed when the company, the city or the site is missing, when the site already has a shop, or
// when no shop view is free.
bool SKCity::CreateStartingShop(int site, int level, float reputation, int staffGirls,
                                bool generalStaff, int stockPreset, int facilityPreset) {
    Company* company = GetGame().company.get();
    CityDef* city = company ? company->GetCity() : nullptr;
    ShopSite* place = city ? FindSite(*city, site) : nullptr;
    // A second shop on a site would lose the first with its view.
    if (!place || place->GetShop()) return false;
    // Asked for before the site is touched, so running out of views leaves no half-opened shop
    // behind.
    const int viewIndex = FreeShopViewIndex();
    if (viewIndex < 0) return false;
    // Must leave a shop on the site, because the next line dereferences it.
    OpenSiteShop(*place, {level, reputation, false}, viewIndex);
    Shop& shop = *place->GetShop();
    if (GameSession* session = GetGame().session.get()) session->Resume();
    prompts_.HoldPurchasePromptOpen(false);
    selectionGroup_ = 0;
    AddStockPreset(shop, stockPreset);
    // Stock belongs to the shop itself, but facilities and staff go in through its view. Without a
    // view the shop still opens, with stock only, and the result is still true.
    if (shop.GetView()) {
        InstallFacilityPreset(dynamic_cast<ShopScene*>(shop.GetView()->GetScene()), facilityPreset,
                              level);
        PlaceGirls(*company, shop, staffGirls);
        if (generalStaff) PlaceGeneralStaff(*company, shop);
    }
    // Cleared last, once the stock, facilities and staff are in place.
    shop.SetClosed(false);
    return true;
}
