// Loading a slot: the file is read and checked aside (save_reader.cpp); a
// good file is built into a whole Game aside, the running game's shop views
// are taken down and the built game is swapped in at once. The classes
// above the model (views, city view, organiser) are told after the swap.

#include "framework/app/main_framework.h"
#include "framework/app/screen_manager.h"
#include "framework/services/frame_timer.h"
#include "framework/ui/popup_queue.h"
#include "game/model/game.h"
#include "game/model/game_services.h"
#include "game/model/save_game.h"
#include "game/model/save_records_internal.h"
#include "game/model/shop_view.h"
#include "game/model/stored_bounds.h"
#include "game/model/table_readers.h"
#include "platform/win32/path.h"

#include <fstream>
#include <iterator>
#include <new>

namespace {

constexpr int kShopViewBase = 0x2000;

// Experience that lifts a girl to the levels 1 to 4.
constexpr float kLevelExperience[] = {18144.0f, 36288.0f, 72576.0f, 145152.0f};

bool ReadSlot(int slot, std::vector<uint8_t>& bytes) {
    std::ifstream file(win32::ResolvePath(SaveSlotPath(slot).c_str()), std::ios::binary);
    if (!file) return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

void SetMode(int mode) {
    MainFramework* app = GetApplication();
    if (app && app->screens) app->screens->SetMode(mode);
}

uint8_t LevelOf(float experience) {
    uint8_t level = 0;
    for (const float threshold : kLevelExperience) level += experience >= threshold ? 1 : 0;
    return level;
}

// The stored fields of the file over the running company's: the fields an
// older file lacks keep their values, except what a new table set clears.
CompanyState StoredFields(const Game& running, const SaveImage& image,
                          const std::vector<uint8_t>& bytes, int32_t& currentSite) {
    CompanyState stored = running.company ? running.company->GetStored() : CompanyState();
    stored.settings.Clear();
    stored.hiredGirlIds.clear();
    stored.wardrobe.clear();
    // Table C again, over those fields: the same bytes passed the checks.
    SaveArchive ar(bytes.data() + image.companyOffset, bytes.size() - image.companyOffset);
    ar.version = image.version;
    SerializeCompany(ar, stored, currentSite);
    stored.offeredGirlIds = image.offeredGirlIds;
    stored.hiredGirlIds.clear();
    for (const SavedGirl& girl : image.girls) stored.hiredGirlIds.push_back(girl.id);
    return stored;
}

// The company of the file, keeping what the running one holds that no file does.
std::unique_ptr<Company> BuildCompany(const Game& running, const SaveImage& image,
                                      const std::vector<uint8_t>& bytes, int32_t& currentSite) {
    std::unique_ptr<Company> company(new (std::nothrow)
                                         Company(StoredFields(running, image, bytes, currentSite)));
    if (company && running.company) company->KeepUnsavedState(*running.company);
    return company;
}

// The shop of the site stored with the company, when the city has both.
void SetStoredSiteShop(Company& company, int32_t site) {
    if (!company.GetCity() || site < 0 ||
        static_cast<size_t>(site) >= company.GetCity()->GetSites().size())
        return;
    if (Shop* shop = company.GetCity()->GetSites()[static_cast<size_t>(site)]->GetShop())
        company.SetCurrentShop(shop);
}

void SetLandmark(CityDef* city, const SaveImage& image) {
    if (!city || image.version < 16) return;
    city->RestoreCampaign(image.landmarkDays, image.blimpBought != 0);
}

void SetDuties(GameTables& tables, const SaveImage& image) {
    for (size_t i = 0; i < image.girlDuties.size() && i < tables.girls.size(); ++i)
        tables.girls[i]->duty = image.girlDuties[i];
    for (size_t i = 0; i < image.staffDuties.size() && i < tables.staff.size(); ++i)
        tables.staff[i]->duty = image.staffDuties[i];
}

StaffDef* StaffOf(GameTables& tables, int32_t id) {
    for (const auto& member : tables.staff)
        if (member->id == id) return member.get();
    return nullptr;
}

void SetShop(GameTables& tables, ShopSite& site, SavedSite& saved) {
    Shop* shop = saved.shop.get();
    const int viewId = kShopViewBase + saved.viewIndex;
    for (const int32_t id : saved.shopGirls) {
        GirlDef& girl = *tables.girls[static_cast<size_t>(id)];
        girl.shop = shop;
        girl.viewId = viewId;
    }
    for (const int32_t id : saved.shopStaff) {
        StaffDef* member = StaffOf(tables, id);
        member->shop = shop;
        member->viewId = viewId;
    }
    site.PlaceShop(std::move(saved.shop));
}

void SetSites(GameTables& tables, CityDef& city, SaveImage& image) {
    for (size_t i = 0; i < image.sites.size(); ++i) {
        ShopSite& site = *city.GetSites()[i];
        SavedSite& saved = image.sites[i];
        if (image.version >= 16) site.StartBillboardCampaign(saved.billboardDays);
        if (image.version >= 8)
            site.RestoreAdverts(saved.adverts[0], saved.adverts[1], saved.adverts[2]);
        if (saved.hasShop) SetShop(tables, site, saved);
        site.PlaceRival(std::move(saved.rival));
    }
}

void SetGirl(GirlDef& girl, const SavedGirl& saved) {
    girl.outfit = {saved.outfit.begin(), saved.outfit.end()};
    if (saved.hasDetails) {
        girl.SetSalary(saved.salary);
        girl.morale = saved.morale;
        girl.secondGauge = saved.secondGauge;
        girl.experience = saved.experience;
        // The file holds GetLevel's value; the level of experience follows from it.
        girl.experienceLevel = LevelOf(saved.experience);
        girl.hired = saved.hired;
        girl.askingSalary = saved.askingSalary;
        girl.counter1 = saved.counters[0];
        girl.counter2 = saved.counters[1];
    }
    if (saved.hasStats)
        for (int i = 0; i < kGirlStatCount; ++i) girl.SetStat(i, saved.stats[i]);
}

void SetPeople(Company& company, GameTables& tables, SaveImage& image) {
    for (const SavedGirl& girl : image.girls)
        SetGirl(*tables.girls[static_cast<size_t>(girl.id)], girl);
    // A file without the staff leaves none hired.
    std::vector<int32_t> hiredStaff;
    if (image.hasStaff) {
        for (const SavedStaff& saved : image.staff) {
            hiredStaff.push_back(saved.id);
            StaffDef& member = *StaffOf(tables, saved.id);
            member.cooking = saved.cooking;
            member.stamina = saved.stamina;
            member.delivery = saved.delivery;
            member.hired = saved.hired;
        }
    }
    company.RestoreStaffLists(image.offeredStaffIds, std::move(hiredStaff));
}

void SetClock(GameSession& session, const SaveImage& image) {
    session.SetTime(image.gameTime);
    session.SetSpeed(0);
    session.Resume();
    if (image.version < 27) return;
    session.RestoreCalendar(image.dayOfWeek, image.dayOfMonth, image.month);
}

// A session of its own: nothing of the left game's results, boxes, scenario
// questions or intros reaches the loaded one. The hover tips are the
// player's switch, not the game's.
std::unique_ptr<GameSession> BuildSession(const Game& running, const Company& company,
                                          const SaveImage& image) {
    std::unique_ptr<GameSession> session(new (std::nothrow) GameSession());
    if (!session) return nullptr;
    SetClock(*session, image);
    session->RestoreRuleState(company);
    if (running.session && !running.session->AreTipsOn()) session->ToggleTips();
    return session;
}

// The game of a checked image; the running game lends what a file does not
// hold (its cheat flags and the company fields above).
std::unique_ptr<Game> BuildGame(const Game& running, SaveImage& image,
                                const std::vector<uint8_t>& bytes) {
    std::unique_ptr<Game> next = Game::Create();
    if (!next) return nullptr;
    int32_t currentSite = -1;
    next->company = BuildCompany(running, image, bytes, currentSite);
    if (!next->company) return nullptr;
    next->session = BuildSession(running, *next->company, image);
    if (!next->session) return nullptr;
    next->tables = std::move(image.tables);
    next->cheatFlags = running.cheatFlags;
    Company& company = *next->company;
    if (image.cityId != -1) company.SetCity(std::move(image.city));
    SetStoredSiteShop(company, currentSite);
    SetLandmark(company.GetCity(), image);
    SetDuties(*next->tables, image);
    if (CityDef* city = company.GetCity()) SetSites(*next->tables, *city, image);
    company.RestoreLoans(std::move(image.loans));
    SetPeople(company, *next->tables, image);
    return next;
}

void TakeDownViews(Game& running) {
    SetMode(0);
    if (running.company && running.company->GetCity())
        for (const auto& site : running.company->GetCity()->GetSites()) DeleteSiteShop(*site);
}

void TellCity(const Company& company, const SaveImage& image) {
    const GameServices& services = GetGameServices();
    if (image.cityId != -1) {
        services.cityLoad(image.cityId);
        services.landmarkResetState();
        services.cityRefreshDistrictStores();
    }
    services.contactsBookOpen(company.HasMetContacts() ? 1 : 0);
    if (!company.GetCity() || image.version < 16) return;
    if (image.blimpBought) {
        services.landmarkShowBanner();
        services.landmarkLaunchBlimp();
    } else if (image.landmarkDays != 0) {
        services.landmarkShowBanner();
    }
}

void PlaceViews(CityDef& city, const SaveImage& image) {
    for (size_t i = 0; i < image.sites.size(); ++i)
        if (image.sites[i].hasShop)
            OpenShopView(*city.GetSites()[i]->GetShop(), image.sites[i].viewIndex);
    GetGameServices().cityIconsUpdate();
    GetGameServices().cityReconcileCompetitorStores();
}

// The organiser's duties and the shop scenes' staff; the outfits' bonuses
// read the installed accessories. A shop with someone working in it opens
// again: its scene's load closed it.
void TellPeople(const SaveImage& image) {
    const GameServices& services = GetGameServices();
    for (const SavedGirl& saved : image.girls) {
        GirlDef& girl = *GetGirlDef(saved.id);
        if (saved.hasDetails && girl.duty != -1)
            services.organiserAssignDuty(girl.duty, girl.id, girl.viewId);
        girl.RecomputeOutfitBonuses();
        if (!girl.shop) continue;
        if (ShopScreen* view = girl.shop->GetView()) view->GetScene()->AddFranchiseStaff(girl.id);
        girl.shop->SetClosed(false);
    }
    for (const SavedStaff& saved : image.staff) {
        StaffDef& member = *FindStaffDef(saved.id);
        if (member.duty != -1) services.organiserAssignDuty(member.duty, member.id, member.viewId);
        if (!member.shop) continue;
        if (ShopScreen* view = member.shop->GetView()) view->GetScene()->AddGeneralStaff(member.id);
        member.shop->SetClosed(false);
    }
}

void ChooseCurrentShop(Company& company, const SaveImage& image) {
    company.SetCurrentShop(nullptr);
    if (!company.GetCity()) return;
    if (image.mode == GameMode::Shop) {
        company.SetCurrentShop(
            company.GetCity()->GetSites()[static_cast<size_t>(image.shopSite)]->GetShop());
        return;
    }
    for (int view = 0; view < StoredBounds::kShopViews; ++view) {
        if (Shop* shop = company.GetCity()->FindShopByView(view)) {
            company.SetCurrentShop(shop);
            return;
        }
    }
}

// Puts a checked image in place of the running game; false, with the running
// game unchanged, when the next one could not be made.
bool ApplySaveImage(SaveImage& image) {
    std::unique_ptr<Game> next = BuildGame(GetGame(), image, image.bytes);
    if (!next) return false;
    TakeDownViews(GetGame());
    SwapGame(next);
    next.reset();
    Company& company = *GetGame().company;
    TellCity(company, image);
    if (company.GetCity()) PlaceViews(*company.GetCity(), image);
    TellPeople(image);
    ChooseCurrentShop(company, image);
    SetMode(image.mode);
    GetGameServices().cityIconsInit();
    if (PopupQueue* queue = PopupQueue::Current()) queue->Clear();
    MainFramework* app = GetApplication();
    if (app) app->PlayRandomMusic();
    GetGameServices().inGameMenuRefresh();
    if (app && app->frameTimer) app->frameTimer->Elapsed();
    return true;
}

}  // namespace

SaveResult ReadSaveGame(int slot, SaveImage& image) {
    if (slot < 0 || slot >= kSaveSlots) return SaveResult::BadSlot;
    std::vector<uint8_t> bytes;
    if (!ReadSlot(slot, bytes)) {
        image.refused = "the file cannot be read";
        return SaveResult::Missing;
    }
    const SaveResult result = ParseSaveGame(bytes.data(), bytes.size(), image);
    if (result == SaveResult::Ok) image.bytes = std::move(bytes);
    return result;
}

SaveResult ApplySaveGame(SaveImage& image) {
    // An image is applied once: its tables and city move into the game.
    if (image.bytes.size() <= image.companyOffset || !image.tables) return SaveResult::Damaged;
    return ApplySaveImage(image) ? SaveResult::Ok : SaveResult::NoMemory;
}

SaveResult LoadGame(int slot) {
    SaveImage image;
    const SaveResult result = ReadSaveGame(slot, image);
    return result == SaveResult::Ok ? ApplySaveGame(image) : result;
}

bool ProbeSaveSlot(int slot, std::u16string* description1, std::u16string* description2) {
    std::vector<uint8_t> bytes;
    if (slot < 0 || slot >= kSaveSlots || !ReadSlot(slot, bytes)) return false;
    if (bytes.size() < 4 || std::string(bytes.begin(), bytes.begin() + 4) != "PLMR") return false;
    SaveArchive ar(bytes.data() + 4, bytes.size() - 4);
    ar.I32(ar.version);
    std::u16string first;
    std::u16string second;
    if (ar.Has(2)) {
        ar.WideText(first);
        if (ar.Ok() && description1) *description1 = first;
    }
    if (ar.Has(22)) {
        ar.WideText(second);
        if (ar.Ok() && description2) *description2 = second;
    }
    return true;
}
