// Reading a save file aside: every field is read into a staging record and
// checked against the tables and the stored city before anything changes.

#include "game/model/city_reader.h"
#include "game/model/save_game.h"
#include "game/model/save_records_internal.h"
#include "game/model/table_readers.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <utility>

namespace {

constexpr int32_t kMostMode = 9;
constexpr int32_t kShopMode = 2;

bool IsGirl(const GameTables& tables, int32_t id) {
    return id >= 0 && static_cast<size_t>(id) < tables.girls.size();
}

bool IsStaff(const GameTables& tables, int32_t id) {
    return std::any_of(tables.staff.begin(), tables.staff.end(),
                       [id](const auto& member) { return member->id == id; });
}

bool IsAccessory(const GameTables& tables, int32_t id) {
    return id == -1 || (id >= 0 && static_cast<size_t>(id) < tables.accessories.size());
}

template <class Test>
bool All(const std::vector<int32_t>& ids, Test test) {
    return std::all_of(ids.begin(), ids.end(), test);
}

// Files before version 21 hold a fixed number of duties without a count.
void ReadDuties(SaveArchive& ar, std::vector<int32_t>& duties, int32_t olderCount) {
    int32_t count = olderCount;
    if (ar.version >= 21) ar.Count(count, 4, kMostListEntries);
    if (static_cast<size_t>(count) > ar.Left() / 4) ar.Fail();
    if (!ar.Ok()) return;
    duties.assign(static_cast<size_t>(count), -1);
    for (int32_t& duty : duties) ar.I32(duty);
}

void ReadSavedSite(SaveArchive& ar, SavedSite& site, const ShopSite& citySite) {
    ar.Flag(site.hasShop);
    ar.Flag(site.hasRival);
    if (ar.Has(16)) ar.I32(site.billboardDays);
    if (ar.Has(8))
        for (int32_t& value : site.adverts) ar.I32(value);
    if (!ar.Ok()) return;
    if (site.hasShop) {
        ar.I32(site.viewIndex);
        site.shop = std::make_unique<Shop>();
        site.shop->costFactor = 0.1f;
        SerializeShop(ar, *site.shop, site.shopGirls, site.shopStaff);
    }
    if (site.hasRival && ar.Ok()) {
        // A rival of the city file lends its icon to an older record.
        const std::string icon = citySite.rival ? citySite.rival->icon : std::string();
        site.rival = std::make_unique<RivalShop>(0, u"", icon, 1, 0.0f, 0, -1);
        RivalShop& rival = *site.rival;
        rival.district = -1;
        rival.baseValue = 300;
        rival.closedDown = 0;
        rival.acted = 0;
        rival.style = 0;
        rival.lastEffect = 0;
        rival.aggression = 0.5f;
        rival.icon = icon;
        SerializeRival(ar, rival);
        if (rival.style == RivalShop::kClosedDownStyle) rival.closedDown = 1;
    }
}

void ReadGirl(SaveArchive& ar, SavedGirl& girl) {
    ar.I32(girl.id);
    SerializeIntMap(ar, girl.outfit);
    if (ar.Has(5)) {
        girl.hasDetails = true;
        ar.I32(girl.salary);
        ar.F32(girl.morale);
        ar.F32(girl.secondGauge);
        ar.F32(girl.experience);
        ar.I32(girl.level);
        ar.U8(girl.hired);
        int32_t extra = 0;
        ar.Count(extra, 4, kMostListEntries);
        if (ar.Has(12)) ar.I32(girl.askingSalary);
        if (ar.Has(30)) {
            ar.I32(girl.counters[0]);
            ar.I32(girl.counters[1]);
        }
        ar.Skip(static_cast<size_t>(extra) * 4);
    }
    if (ar.Has(13)) {
        girl.hasStats = true;
        for (uint8_t& stat : girl.stats) {
            uint8_t ignored = 0;
            ar.U8(stat);
            ar.U8(ignored);
        }
    }
}

void ReadStaff(SaveArchive& ar, SavedStaff& member) {
    ar.I32(member.id);
    ar.I32(member.cooking);
    ar.I32(member.stamina);
    ar.I32(member.delivery);
    ar.U8(member.hired);
    int32_t extra = 0;
    ar.Count(extra, 4, kMostListEntries);
    ar.Skip(static_cast<size_t>(extra) * 4);
}

// Only the records the file reaches; its magic comes before the archive's
// bytes.
void NoteRecord(SaveImage& image, const SaveArchive& ar, std::string name) {
    if (ar.Ok()) image.records.push_back({4 + ar.Offset(), std::move(name)});
}

// Each item is a record of its own, named by the kind and its index.
template <class Item, class Read>
void ReadCounted(SaveArchive& ar, SaveImage& image, const char* kind, std::vector<Item>& items,
                 size_t bytesEach, Read read) {
    int32_t count = 0;
    ar.Count(count, bytesEach, kMostListEntries);
    items.resize(static_cast<size_t>(count));
    for (size_t i = 0; i < items.size(); ++i) {
        if (!ar.Ok()) return;
        NoteRecord(image, ar, std::string(kind) + " " + std::to_string(i));
        read(items[i]);
    }
}

// Sums of money lie within this, far beyond any game's takings: the session
// adds and compares them in 32 bits.
constexpr int32_t kMostMoney = 1000000000;
constexpr int32_t kMostSlotDamage = 360;
// The products page raises a price only while its mark-up is below 500%.
constexpr int64_t kMostMarkUp = 6;
constexpr int32_t kPriceStep = 10;

bool InRange(int64_t value, int64_t least, int64_t most) { return value >= least && value <= most; }
bool IsMoney(int32_t value) { return InRange(value, -kMostMoney, kMostMoney); }
bool IsCount(int32_t value) { return InRange(value, 0, kMostStock); }

// Every entry names a stock item and holds a quantity up to most.
bool StockIsValid(const GameTables& tables, const std::map<int32_t, int32_t>& map, int32_t most) {
    return std::all_of(map.begin(), map.end(), [&](const auto& entry) {
        return tables.stock.count(entry.first) != 0 && InRange(entry.second, 0, most);
    });
}

bool PricesAreValid(const GameTables& tables, const std::map<int32_t, int32_t>& prices) {
    return std::all_of(prices.begin(), prices.end(), [&](const auto& entry) {
        const auto product = tables.products.find(entry.first);
        if (product == tables.products.end()) return false;
        const int64_t base = product->second->GetBasePrice();
        return InRange(entry.second, 1, std::max<int64_t>(base, 0) * kMostMarkUp + kPriceStep);
    });
}

bool ShopAmountsAreValid(const GameTables& tables, const Shop& shop) {
    const bool counts =
        IsCount(shop.serviceSetback) &&
        std::all_of(shop.eventCounts.begin(), shop.eventCounts.end(), IsCount) &&
        std::all_of(shop.slotDamage.begin(), shop.slotDamage.end(),
                    [](int32_t damage) { return InRange(damage, 0, kMostSlotDamage); });
    return counts && IsMoney(shop.costsToday) && IsMoney(shop.costsMonth) &&
           IsMoney(shop.takingsToday) && StockIsValid(tables, shop.stock, kMostStock) &&
           StockIsValid(tables, shop.orders, kMostOrder) && PricesAreValid(tables, shop.prices);
}

bool ShopIsValid(const GameTables& tables, const SavedSite& site) {
    const Shop& shop = *site.shop;
    return shop.level >= 1 && shop.level <= kShopLevels && site.viewIndex >= 0 &&
           site.viewIndex < kShopViews && ShopAmountsAreValid(tables, shop) &&
           All(site.shopGirls, [&](int32_t id) { return IsGirl(tables, id); }) &&
           All(site.shopStaff, [&](int32_t id) { return IsStaff(tables, id); });
}

// A shop taken over gets its rival's level, so rivals keep to the shop levels.
bool RivalIsValid(const RivalShop& rival) {
    return rival.level >= 1 && rival.level <= kShopLevels &&
           InRange(rival.setback, -kMostStock, kMostStock);
}

bool SiteAmountsAreValid(const SavedSite& site) {
    return IsCount(site.billboardDays) &&
           std::all_of(std::begin(site.adverts), std::end(site.adverts), IsMoney) &&
           (!site.rival || RivalIsValid(*site.rival));
}

bool SitesAreValid(const GameTables& tables, const SaveImage& image) {
    std::set<int32_t> views;
    for (const SavedSite& site : image.sites) {
        if (!SiteAmountsAreValid(site)) return false;
        if (!site.hasShop) continue;
        if (!ShopIsValid(tables, site) || !views.insert(site.viewIndex).second) return false;
    }
    return true;
}

// What the four loan sizes can leave: nothing owed or paid beyond the sum lent.
bool LoanIsValid(const Loan& loan) {
    const Loan largest(kLoanKinds - 1);
    return InRange(loan.type, 0, kLoanKinds - 1) && InRange(loan.amount, 0, largest.amount) &&
           InRange(loan.balance, 0, loan.amount) && InRange(loan.repaid, 0, loan.amount) &&
           InRange(loan.instalment, 0, loan.amount) &&
           InRange(loan.instalmentsTotal, 0, largest.instalmentsTotal) &&
           InRange(loan.instalmentsLeft, 0, loan.instalmentsTotal);
}

// A salary above the most is ignored by the load; one below 0 no page sets.
bool GirlAmountsAreValid(const SavedGirl& girl) {
    return girl.salary >= 0 && InRange(girl.askingSalary, 0, kMostMoney) &&
           IsCount(girl.counters[0]) && IsCount(girl.counters[1]);
}

bool AmountsAreValid(const SaveImage& image) {
    const CompanyState& c = image.company;
    const int32_t sums[] = {
        c.cash,           c.lastMonthTakings, c.monthTakings, c.monthCosts, c.dayStartTakings,
        c.objectiveSales, c.donDealCharge,    c.tillPool,     c.tillAmount, c.advertBase};
    return std::all_of(std::begin(sums), std::end(sums), IsMoney) &&
           std::all_of(c.wardrobe.begin(), c.wardrobe.end(),
                       [](const auto& entry) { return IsCount(entry.second); }) &&
           image.loans.size() <= static_cast<size_t>(kMostLoans) &&
           std::all_of(image.loans.begin(), image.loans.end(),
                       [](const auto& loan) { return LoanIsValid(*loan); }) &&
           std::all_of(image.girls.begin(), image.girls.end(), GirlAmountsAreValid);
}

bool PeopleAreValid(const GameTables& tables, const SaveImage& image) {
    const auto girl = [&](int32_t id) { return IsGirl(tables, id); };
    const auto staff = [&](int32_t id) { return IsStaff(tables, id); };
    const CompanyState& company = image.company;
    if (!All(company.offeredGirlIds, girl) || !All(company.hiredGirlIds, girl) ||
        !All(image.offeredGirlIds, girl) || !All(image.offeredStaffIds, staff))
        return false;
    for (const auto& entry : company.wardrobe)
        if (entry.first == -1 || !IsAccessory(tables, entry.first)) return false;
    for (const SavedGirl& saved : image.girls) {
        if (!IsGirl(tables, saved.id)) return false;
        for (const auto& entry : saved.outfit)
            if (!IsAccessory(tables, entry.second)) return false;
    }
    return std::all_of(image.staff.begin(), image.staff.end(),
                       [&](const SavedStaff& member) { return IsStaff(tables, member.id); });
}

bool ModeIsValid(const SaveImage& image) {
    if (image.mode < 0 || image.mode > kMostMode) return false;
    if (image.mode != kShopMode) return true;
    return image.shopSite >= 0 && static_cast<size_t>(image.shopSite) < image.sites.size() &&
           image.sites[static_cast<size_t>(image.shopSite)].hasShop;
}

}  // namespace

SaveResult ParseSaveGame(const uint8_t* bytes, size_t size, SaveImage& image,
                         const SaveSources& sources) {
    if (size < 4 || std::memcmp(bytes, "PLMR", 4) != 0) return SaveResult::Foreign;
    SaveArchive ar(bytes + 4, size - 4);
    image.records.push_back({0, "header"});
    ar.I32(image.version);
    if (!ar.Ok() || image.version < 1) return SaveResult::Damaged;
    ar.version = image.version;
    if (ar.Has(2)) ar.WideText(image.description1);
    if (ar.Has(22)) ar.WideText(image.description2);
    ar.I32(image.cityId);
    if (!ar.Ok()) return SaveResult::Damaged;

    if (!sources.tables) {
        image.tables = std::make_unique<GameTables>();
        std::string failure;
        if (!ReadGameTables(*image.tables, failure)) return SaveResult::NoTables;
    }
    const GameTables& tables = sources.tables ? *sources.tables : *image.tables;
    if (image.cityId != -1) {
        image.city =
            sources.readCity ? sources.readCity(image.cityId) : ReadCity(kCitiesFile, image.cityId);
        if (!image.city) return SaveResult::Damaged;
    }

    image.companyOffset = 4 + ar.Offset();
    NoteRecord(image, ar, "company");
    SerializeCompany(ar, image.company, image.companySite);
    if (ar.Has(16)) {
        NoteRecord(image, ar, "city extras");
        ar.U8(image.blimpBought);
        ar.I32(image.landmarkDays);
    }
    NoteRecord(image, ar, "girl duties");
    ReadDuties(ar, image.girlDuties, ar.version < 10 ? 7 : 13);
    NoteRecord(image, ar, "staff duties");
    ReadDuties(ar, image.staffDuties, ar.version < 11 ? 2 : 16);
    int32_t siteCount = 0;
    ar.Count(siteCount, 2, kMostListEntries);
    const size_t citySites = image.city ? image.city->sites.size() : 0;
    if (!ar.Ok() || static_cast<size_t>(siteCount) != citySites) return SaveResult::Damaged;
    image.sites.resize(citySites);
    for (size_t i = 0; i < citySites && ar.Ok(); ++i) {
        NoteRecord(image, ar, "site " + std::to_string(i));
        ReadSavedSite(ar, image.sites[i], *image.city->sites[i]);
    }
    ReadCounted(ar, image, "loan", image.loans, 4, [&](std::unique_ptr<Loan>& loan) {
        loan = std::make_unique<Loan>(-1);
        SerializeLoan(ar, *loan);
    });
    NoteRecord(image, ar, "offered girls");
    ar.IntList(image.offeredGirlIds, kMostListEntries);
    NoteRecord(image, ar, "offered staff");
    ar.IntList(image.offeredStaffIds, kMostListEntries);
    ReadCounted(ar, image, "girl", image.girls, 8, [&](SavedGirl& girl) { ReadGirl(ar, girl); });
    if (ar.Has(7)) {
        image.hasStaff = true;
        ReadCounted(ar, image, "staff", image.staff, 21,
                    [&](SavedStaff& member) { ReadStaff(ar, member); });
    }
    NoteRecord(image, ar, "mode and clock");
    ar.I32(image.mode);
    if (image.mode == kShopMode) ar.I32(image.shopSite);
    ar.F32(image.gameTime);
    if (ar.Has(27)) {
        ar.I32(image.dayOfWeek);
        ar.I32(image.dayOfMonth);
        ar.I32(image.month);
    }
    if (ar.Has(31)) {
        uint8_t firstEventFlag = 0;
        ar.U8(firstEventFlag);
    }
    if (!ar.Ok() || (image.version == kCompanyFormat && ar.Left() != 0)) return SaveResult::Damaged;
    if (!SitesAreValid(tables, image) || !PeopleAreValid(tables, image) || !ModeIsValid(image) ||
        !AmountsAreValid(image))
        return SaveResult::Damaged;
    return SaveResult::Ok;
}
