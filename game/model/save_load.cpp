// Loading a slot: the file is read and checked aside (save_reader.cpp); only
// a good file takes the running game down and puts the saved one in place.

#include "framework/app/main_framework.h"
#include "framework/app/screen_manager.h"
#include "framework/services/frame_timer.h"
#include "framework/ui/popup_queue.h"
#include "game/fakes/game_services.h"
#include "game/fakes/shop_view.h"
#include "game/model/company.h"
#include "game/model/game_session.h"
#include "game/model/save_game.h"
#include "game/model/table_readers.h"
#include "platform/win32/path.h"

#include <fstream>
#include <iterator>
#include <new>

namespace {

constexpr int kShopViewBase = 0x2000;
constexpr int kShopLoadingPicture = 2;
constexpr int kShopViews = 4;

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

void InstallTables(Company& company, SaveImage& image) {
    company.ClearGameTables();
    company.offeredGirlIds.clear();
    company.offeredStaffIds.clear();
    company.ClearHiredLists();
    company.wardrobe.clear();
    ListOfferedStaff(*image.tables, company.offeredGirlIds, company.offeredStaffIds);
    InstallGameTables(std::move(image.tables));
}

void InstallCity(Company& company, SaveImage& image) {
    if (image.cityId == -1) return;
    company.SetCurrentShop(nullptr);
    company.SetCity(std::move(image.city));
    City_Load(image.cityId);
    Landmark_ResetState();
    City_RefreshDistrictStores();
}

void RestoreLandmark(CityDef* city, const SaveImage& image) {
    if (!city || image.version < 16) return;
    if (image.blimpBought) {
        // The campaign was paid for when it was bought.
        city->landmarkDays = image.landmarkDays;
        city->blimpBought = 1;
        Landmark_ShowBanner();
        Landmark_LaunchBlimp();
    } else if (image.landmarkDays != 0) {
        city->landmarkDays = image.landmarkDays;
        Landmark_ShowBanner();
    }
}

void RestoreDuties(const SaveImage& image) {
    GameTables& tables = GetGameTables();
    for (size_t i = 0; i < image.girlDuties.size() && i < tables.girls.size(); ++i)
        tables.girls[i]->duty = image.girlDuties[i];
    for (size_t i = 0; i < image.staffDuties.size() && i < tables.staff.size(); ++i)
        tables.staff[i]->duty = image.staffDuties[i];
}

void PlaceShop(ShopSite& site, SavedSite& saved) {
    Shop* shop = saved.shop.get();
    const int viewId = kShopViewBase + saved.viewIndex;
    shop->view->Init();
    for (const int32_t id : saved.shopGirls) {
        GirlDef* girl = GetGirlDef(id);
        girl->shop = shop;
        girl->viewId = viewId;
    }
    for (const int32_t id : saved.shopStaff) {
        StaffDef* member = FindStaffDef(id);
        member->shop = shop;
        member->viewId = viewId;
    }
    site.shop = std::move(saved.shop);
    MainFramework* app = GetApplication();
    if (app && app->screens) app->screens->AddChild(shop->view);
    if (app) app->ShowLoadingScreen(0.0f, kShopLoadingPicture);
    shop->view->GetScene()->Load(shop->level, false);
    if (gSession) gSession->halted = 0;
}

void RestoreSites(CityDef& city, SaveImage& image) {
    for (size_t i = 0; i < image.sites.size(); ++i) {
        ShopSite& site = *city.sites[i];
        SavedSite& saved = image.sites[i];
        if (image.version >= 16) site.billboardDays = saved.billboardDays;
        if (image.version >= 8) {
            site.activeAdvertValue = saved.adverts[0];
            site.advertValue = saved.adverts[1];
            site.rivalAdvertValue = saved.adverts[2];
        }
        if (saved.hasShop) PlaceShop(site, saved);
        site.rival = std::move(saved.rival);
    }
    CityIcons_Update();
    City_ReconcileCompetitorStores();
}

void RestoreGirl(const SavedGirl& saved) {
    GirlDef& girl = *GetGirlDef(saved.id);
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
        if (girl.duty != -1) Organiser_AssignDuty(girl.duty, girl.id, girl.viewId);
    }
    if (saved.hasStats)
        for (int i = 0; i < kGirlStatCount; ++i) girl.SetStat(i, saved.stats[i]);
    girl.RecomputeOutfitBonuses();
    if (girl.shop) {
        if (girl.shop->view) girl.shop->view->GetScene()->AddFranchiseStaff(girl.id);
        girl.shop->closed = 0;
    }
}

void RestoreStaff(const SavedStaff& saved) {
    StaffDef& member = *FindStaffDef(saved.id);
    member.cooking = saved.cooking;
    member.stamina = saved.stamina;
    member.delivery = saved.delivery;
    member.hired = saved.hired;
    if (member.duty != -1) Organiser_AssignDuty(member.duty, member.id, member.viewId);
    if (member.shop) {
        if (member.shop->view) member.shop->view->GetScene()->AddGeneralStaff(member.id);
        member.shop->closed = 0;
    }
}

void RestorePeople(Company& company, SaveImage& image) {
    company.offeredGirlIds = image.offeredGirlIds;
    company.offeredStaffIds = image.offeredStaffIds;
    company.hiredGirlIds.clear();
    for (const SavedGirl& girl : image.girls) {
        company.hiredGirlIds.push_back(girl.id);
        RestoreGirl(girl);
    }
    if (!image.hasStaff) return;
    company.hiredStaffIds.clear();
    for (const SavedStaff& member : image.staff) {
        company.hiredStaffIds.push_back(member.id);
        RestoreStaff(member);
    }
}

// The shop of the site stored with the company, when the city has both.
void RestoreStoredSiteShop(Company& company, int32_t site) {
    if (!company.city || site < 0 || static_cast<size_t>(site) >= company.city->sites.size()) return;
    if (Shop* shop = company.city->sites[static_cast<size_t>(site)]->shop.get())
        company.SetCurrentShop(shop);
}

void RestoreCurrentShop(Company& company, const SaveImage& image) {
    company.SetCurrentShop(nullptr);
    if (!company.city) return;
    if (image.mode == GameMode::Shop) {
        company.SetCurrentShop(company.city->sites[static_cast<size_t>(image.shopSite)]->shop.get());
        return;
    }
    for (int view = 0; view < kShopViews; ++view) {
        if (Shop* shop = company.city->FindShopByView(view)) {
            company.SetCurrentShop(shop);
            return;
        }
    }
}

void RestoreClock(const SaveImage& image) {
    GameSession& session = *gSession;
    session.SetTime(image.gameTime);
    session.SetSpeed(0);
    session.halted = 0;
    if (image.version < 27) return;
    session.dayOfWeek = image.dayOfWeek;
    session.dayOfMonth = image.dayOfMonth;
    session.month = image.month;
}

// Views are screens that whoever deletes a shop deletes: made before the game
// changes, so running out of memory leaves it whole.
bool MakeShopViews(SaveImage& image) {
    for (SavedSite& saved : image.sites) {
        if (!saved.hasShop) continue;
        saved.shop->view = new (std::nothrow) ShopView(saved.viewIndex);
        if (saved.shop->view) continue;
        for (SavedSite& made : image.sites) {
            if (!made.shop) continue;
            delete made.shop->view;
            made.shop->view = nullptr;
        }
        return false;
    }
    return true;
}

// Puts a checked image in place of the running game.
void ApplySaveImage(SaveImage& image, const std::vector<uint8_t>& bytes) {
    Company& company = *gCompany;
    SetMode(0);
    if (company.city)
        for (const auto& site : company.city->sites) DeleteSiteShop(*site);
    InstallTables(company, image);
    InstallCity(company, image);
    // Table C again, onto the company: the same bytes passed the checks.
    SaveArchive ar(bytes.data() + image.companyOffset, bytes.size() - image.companyOffset);
    ar.version = image.version;
    int32_t currentSite = -1;
    SerializeCompany(ar, company, currentSite);
    RestoreStoredSiteShop(company, currentSite);
    ContactsBook_Open(company.contactsMet ? 1 : 0);
    RestoreLandmark(company.city.get(), image);
    RestoreDuties(image);
    if (company.city) RestoreSites(*company.city, image);
    company.loans = std::move(image.loans);
    RestorePeople(company, image);
    RestoreCurrentShop(company, image);
    SetMode(image.mode);
    CityIcons_Init();
    if (gSession) RestoreClock(image);
    if (PopupQueue* queue = PopupQueue::Current()) queue->Clear();
    MainFramework* app = GetApplication();
    if (app) app->PlayRandomMusic();
    InGameMenu_Refresh();
    if (app && app->frameTimer) app->frameTimer->Elapsed();
}

}  // namespace

SaveResult LoadGame(int slot) {
    if (slot < 0 || slot >= kSaveSlots) return SaveResult::BadSlot;
    std::vector<uint8_t> bytes;
    if (!ReadSlot(slot, bytes)) return SaveResult::Missing;
    SaveImage image;
    const SaveResult result = ParseSaveGame(bytes.data(), bytes.size(), image);
    if (result != SaveResult::Ok) return result;
    if (!MakeShopViews(image)) return SaveResult::NoMemory;
    ApplySaveImage(image, bytes);
    return SaveResult::Ok;
}

bool ProbeSaveSlot(int slot, std::u16string* description1, std::u16string* description2) {
    std::vector<uint8_t> bytes;
    if (slot < 0 || slot >= kSaveSlots || !ReadSlot(slot, bytes)) return false;
    if (bytes.size() < 4 || std::string(bytes.begin(), bytes.begin() + 4) != "PLMR") return false;
    SaveArchive ar(bytes.data() + 4, bytes.size() - 4);
    ar.I32(ar.version);
    std::u16string first;
    std::u16string second;
    if (ar.Has(2)) ar.WideText(first);
    if (ar.Has(22)) ar.WideText(second);
    if (description1) *description1 = first;
    if (description2) *description2 = second;
    return true;
}
