// Writing a slot: the file is built in memory, then replaces the slot at once.

#include "framework/app/main_framework.h"
#include "framework/app/screen_manager.h"
#include "framework/app/text_table.h"
#include "framework/services/system_services.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_session.h"
#include "game/model/game_tables.h"
#include "game/model/save_game.h"
#include "game/model/save_records_internal.h"
#include "game/model/stored_bounds.h"
#include "platform/win32/file_replace.h"

#include <cstdio>

namespace {

// These four bytes go into the buffer before the archive is opened on it, so a save starts with
// them and the format number follows.
constexpr char kMagic[4] = {'P', 'L', 'M', 'R'};
// The save description's lines, in the order they are joined: its opening
// words, the personality (2, 1, any other), the difficulty (any other, 1, 2),
// the cash, the game type, the variant (0 to 4) and the city's summary.
constexpr TextKey kDescriptionOpening{10246};
constexpr TextKey kPersonalityTwoText{10240};
constexpr TextKey kPersonalityOneText{10241};
constexpr TextKey kPersonalityOtherText{10242};
constexpr TextKey kDifficultyOtherText{10243};
constexpr TextKey kDifficultyOneText{10244};
constexpr TextKey kDifficultyTwoText{10245};
constexpr TextKey kCashText{10247};
constexpr TextKey kCampaignText{10248};
constexpr TextKey kScenarioText{10249};
// Indexed directly by the variant, so the keys stay in variant order and not in number order:
// variant 0 reads 10253 and variant 2 reads 10256.
constexpr TextKey kVariantTexts[] = {TextKey{10253}, TextKey{10251}, TextKey{10256}, TextKey{10252},
                                     TextKey{10250}};
constexpr TextKey kSummaryText{10257};
// The game's kind in the first description: a one-city campaign, a longer
// campaign, each scenario by its number (0 to 4).
constexpr TextKey kShortCampaignText{10265};
constexpr TextKey kLongCampaignText{10262};
// Indexed by scenario number in the same way; scenario 1 reads 10261. Reordering the keys would
// label saves with another scenario.
constexpr TextKey kScenarioTexts[] = {TextKey{10264}, TextKey{10261}, TextKey{10266},
                                      TextKey{10263}, TextKey{10260}};
// The first description by difficulty: any other, 1, 2.
constexpr TextKey kFirstDescriptionOther{5636};
constexpr TextKey kFirstDescriptionOne{5637};
constexpr TextKey kFirstDescriptionTwo{5638};

// A campaign length other than 1 counts as the longer kind. A scenario number outside 0 to 4 gives
// an empty text, which also keeps the table from being read past its ends.
std::u16string GameKindText(const GameSettings& settings) {
    if (settings.gameType == GameType::Campaign)
        return Unicode::GetText(settings.campaignLength == 1 ? kShortCampaignText
                                                             : kLongCampaignText);
    if (settings.scenarioNumber < 0 || settings.scenarioNumber > 4) return u"";
    return Unicode::GetText(kScenarioTexts[settings.scenarioNumber]);
}

// Without a city the description is empty, because the text needs the city's name. Cash is held in
// hundredths of the unit shown, so a balance of 1000000 appears as 10000.
std::u16string FirstDescription(const Company& company) {
    if (!company.GetCity()) return u"";
    const int32_t difficulty = company.GetSettings().difficulty;
    const TextKey id = difficulty == 1   ? kFirstDescriptionOne
                       : difficulty == 2 ? kFirstDescriptionTwo
                                         : kFirstDescriptionOther;
    return Unicode::GetText(id, GetDateTimeText(), GameKindText(company.GetSettings()),
                            company.GetCity()->GetName(), company.GetCash() / 100);
}

// A game saved from the organiser records the city as its mode. With no application or no screens
// the mode is 0.
int SavedMode() {
    MainFramework* app = GetApplication();
    const int mode = app && app->screens ? app->screens->GetMode() : 0;
    return mode == GameMode::Organiser ? GameMode::City : mode;
}

// The ids of the girls and general staff working in the shop.
void ShopWorkers(const Shop* shop, std::vector<int32_t>& girls, std::vector<int32_t>& staff) {
    // Workers are matched by the address of the shop they point to, in table order. The ids are
    // appended to what the lists already hold, so the caller passes empty ones.
    const GameTables& tables = GetGameTables();
    for (const auto& girl : tables.girls)
        if (girl->shop == shop) girls.push_back(girl->id);
    for (const auto& member : tables.staff)
        if (member->shop == shop) staff.push_back(member->id);
}

// The two flags go out ahead of the shop and rival blocks because they tell which blocks follow. A
// site with neither takes just the flags and the four advert numbers.
void WriteSite(SaveArchive& ar, const ShopSite& site) {
    uint8_t hasShop = site.GetShop() ? 1 : 0;
    uint8_t hasRival = site.GetRival() ? 1 : 0;
    int32_t values[] = {site.GetBillboardDays(), site.GetActiveAdvertValue(), site.GetAdvertValue(),
                        site.GetRivalAdvertValue()};
    ar.U8(hasShop);
    ar.U8(hasRival);
    for (int32_t& value : values) ar.I32(value);
    if (site.GetShop()) {
        // The view index is not part of the stored shop state, so it goes out on its own before
        // that block.
        int32_t view = site.GetShop()->GetViewIndex();
        ar.I32(view);
        std::vector<int32_t> girls;
        std::vector<int32_t> staff;
        ShopWorkers(site.GetShop(), girls, staff);
        ShopState stored = site.GetShop()->GetStored();
        SerializeShop(ar, stored, girls, staff);
    }
    if (site.GetRival()) {
        RivalState stored = site.GetRival()->GetStored();
        SerializeRival(ar, stored);
    }
}

void WriteGirl(SaveArchive& ar, GirlDef& girl) {
    ar.I32(girl.id);
    // The ordered map puts the outfit's pairs in ascending key order, whatever order the girl
    // holds them in.
    std::map<int32_t, int32_t> outfit(girl.outfit.begin(), girl.outfit.end());
    SerializeIntMap(ar, outfit);
    int32_t level = girl.GetLevel();
    // A fixed 1, independent of the girl, that fills a field after the hired flag. Leaving it out
    // would shift the fields behind it.
    int32_t one = 1;
    ar.I32(girl.salary);
    ar.F32(girl.morale);
    ar.F32(girl.secondGauge);
    ar.F32(girl.experience);
    ar.I32(level);
    ar.U8(girl.hired);
    ar.I32(one);
    ar.I32(girl.askingSalary);
    ar.I32(girl.counter1);
    ar.I32(girl.counter2);
    ar.I32(girl.duty);
    // A stat takes two bytes in the record: its low eight bits, then a constant 100. A stat of 75
    // goes out as 75, 100.
    for (uint32_t stat : girl.stats) {
        uint8_t low = static_cast<uint8_t>(stat);
        uint8_t hundred = 100;
        ar.U8(low);
        ar.U8(hundred);
    }
}

// A shorter record than a girl's, with the same fixed 1 between the hired flag and the duty. The
// order of these calls is the layout on disk.
void WriteStaff(SaveArchive& ar, StaffDef& member) {
    int32_t one = 1;
    ar.I32(member.id);
    ar.I32(member.cooking);
    ar.I32(member.stamina);
    ar.I32(member.delivery);
    ar.U8(member.hired);
    ar.I32(one);
    ar.I32(member.duty);
}

template <class List, class Get>
void WriteCounted(SaveArchive& ar, const List& list, Get get) {
    // The length goes first as a 32-bit number, then get runs once per item in list order and
    // decides alone what bytes that item takes. An empty list still writes its 0.
    int32_t count = static_cast<int32_t>(list.size());
    ar.I32(count);
    for (const auto& item : list) get(item);
}

}  // namespace

// The zero in the name is literal text and not padding: slot 3 gives Saved/game03.dat. Even the
// longest int fits, since the fixed parts take 15 characters and the number at most 11, which with
// the end mark makes 27 of 32.
std::string SaveSlotPath(int slot) {
    char path[32];
    std::snprintf(path, sizeof path, "%sgame0%d.dat", "Saved/", slot);
    return path;
}

std::vector<uint8_t> BuildSaveBytes() {
    const Company& company = *GetGame().company;
    const CityDef* city = company.GetCity();
    GameTables& tables = GetGameTables();
    std::vector<uint8_t> out(kMagic, kMagic + 4);
    SaveArchive ar(out);
    // The archive gets the format number before any serializer uses it, and the same number is
    // written as the first field.
    ar.version = kCompanyFormat;
    int32_t version = kCompanyFormat;
    ar.I32(version);
    std::u16string description1 = FirstDescription(company);
    std::u16string description2 = BuildSaveDescription();
    ar.WideText(description1);
    ar.WideText(description2);
    int32_t cityId = city ? city->GetId() : -1;
    ar.I32(cityId);
    // The current shop is stored as a site index, since an address means nothing in a later run;
    // -1 stands for no current shop. The index is used again at the end of the file.
    int32_t currentSite = company.GetCurrentShop() ? company.GetCurrentShop()->GetSiteIndex() : -1;
    // The archive reads and writes through the same calls: it writes a copy.
    CompanyState stored = company.GetStored();
    SerializeCompany(ar, stored, currentSite);
    uint8_t blimp = city && city->IsBlimpFlying() ? 1 : 0;
    int32_t landmarkDays = city ? city->GetLandmarkDays() : 0;
    ar.U8(blimp);
    ar.I32(landmarkDays);
    // These two lists cover the whole tables, hired or not, and carry no ids, so a duty belongs to
    // its person by position alone.
    WriteCounted(ar, tables.girls, [&](const auto& girl) { ar.I32(girl->duty); });
    WriteCounted(ar, tables.staff, [&](const auto& member) { ar.I32(member->duty); });
    // Without a city an empty list is passed, so that a count of 0 is still written in this place.
    WriteCounted(ar, city ? city->GetSites() : SiteList<const ShopSite>::None(),
                 [&](const ShopSite* site) { WriteSite(ar, *site); });
    WriteCounted(ar, company.GetLoans(), [&](const auto& loan) { SerializeLoan(ar, *loan); });
    std::vector<int32_t> offeredGirls = company.GetAvailableGirlIds();
    std::vector<int32_t> offeredStaff = company.GetAvailableStaffIds();
    ar.IntList(offeredGirls, StoredBounds::kMostListEntries);
    ar.IntList(offeredStaff, StoredBounds::kMostListEntries);
    // The company's hired lists hold ids, so the full record is fetched from the tables. A hired
    // girl's duty therefore appears twice in the file: here and in the list of duties above.
    WriteCounted(ar, company.GetHiredGirlIds(), [&](int32_t id) {
        if (GirlDef* girl = GetGirlDef(id)) WriteGirl(ar, *girl);
    });
    WriteCounted(ar, company.GetHiredStaffIds(), [&](int32_t id) {
        if (StaffDef* member = FindStaffDef(id)) WriteStaff(ar, *member);
    });
    int32_t mode = SavedMode();
    ar.I32(mode);
    // This number exists in the file only when the mode is Shop, so the mode has to be read before
    // it.
    if (mode == GameMode::Shop) ar.I32(currentSite);
    const GameSession* session = GetGame().session.get();
    // With no session the file says morning and zeros for the calendar, the values
    // GameSession::ResetClock also sets.
    float time = session ? session->GetTime() : GameClock::kMorning;
    int32_t calendar[3] = {session ? session->GetDayOfWeek() : 0,
                           session ? session->GetDayOfMonth() : 0,
                           session ? session->GetMonth() : 0};
    ar.F32(time);
    for (int32_t& value : calendar) ar.I32(value);
    uint8_t rivalsPlaced = session && session->AreRivalsPlaced() ? 1 : 0;
    ar.U8(rivalsPlaced);
    return out;
}

// Slots run from 0 to kSaveSlots - 1. The checks come first because building the bytes
// dereferences the company. The disk is not touched until the whole file is in memory, and a
// failed replacement is reported as NotWritten.
SaveResult SaveGame(int slot) {
    if (slot < 0 || slot >= kSaveSlots) return SaveResult::BadSlot;
    if (!GetGame().company || !GetGame().company->GetCity()) return SaveResult::NoCity;
    const std::vector<uint8_t> bytes = BuildSaveBytes();
    CreateFolder("Saved/");
    const std::string path = SaveSlotPath(slot);
    if (!win32::ReplaceFileContents(path.c_str(), bytes.data(), bytes.size(), ".tmp"))
        return SaveResult::NotWritten;
    return SaveResult::Ok;
}

// Needs a company but not a city: without one the name is empty and the shop, rival and reputation
// figures are 0. The pieces are joined with no separator added here.
std::u16string BuildSaveDescription() {
    const Company& company = *GetGame().company;
    const GameSettings& settings = company.GetSettings();
    std::u16string text = Unicode::GetText(kDescriptionOpening);
    text += Unicode::GetText(settings.personality == 2   ? kPersonalityTwoText
                             : settings.personality == 1 ? kPersonalityOneText
                                                         : kPersonalityOtherText);
    text += Unicode::GetText(settings.difficulty == 1   ? kDifficultyOneText
                             : settings.difficulty == 2 ? kDifficultyTwoText
                                                        : kDifficultyOtherText);
    text += Unicode::GetText(kCashText, company.GetCash() / 100);
    text +=
        Unicode::GetText(settings.gameType == GameType::Campaign ? kCampaignText : kScenarioText);
    // A variant outside 0 to 4 adds no text and does not reach the table.
    if (settings.variant >= 0 && settings.variant <= 4)
        text += Unicode::GetText(kVariantTexts[settings.variant]);
    int32_t shops = 0;
    double reputation = 0.0;
    int32_t rivals = 0;
    std::u16string cityName;
    if (company.GetCity()) {
        cityName = company.GetCity()->GetName();
        const auto& sites = company.GetCity()->GetSites();
        // Cities hold six sites or more; a shorter one is walked to its end.
        for (size_t i = 0; i < sites.size() && i < 6; ++i) {
            if (sites[i]->GetShop()) {
                ++shops;
                // Reputation is a sum and not an average: shops at 40 and 60 give 100.
                reputation += sites[i]->GetShop()->GetReputation();
            }
            rivals += sites[i]->GetRival() ? 1 : 0;
        }
    }
    int32_t girls = 0;
    int32_t staff = 0;
    // Staff numbers come from the hired flags in the tables, not from the company's hired lists.
    for (const auto& girl : GetGameTables().girls) girls += girl->hired ? 1 : 0;
    for (const auto& member : GetGameTables().staff) staff += member->hired ? 1 : 0;
    text += Unicode::GetText(kSummaryText, cityName, shops, reputation, rivals, girls, staff);
    return text;
}
