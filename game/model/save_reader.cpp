// Reading a save file aside: every field is read into a staging record and
// checked against the tables and the stored city before anything changes.

#include "framework/app/screen_manager.h"
#include "game/model/city_reader.h"
#include "game/model/save_checks_internal.h"
#include "game/model/save_game.h"
#include "game/model/save_records_internal.h"
#include "game/model/stored_bounds.h"
#include "game/model/table_readers.h"

#include <cstring>
#include <string>
#include <utility>

namespace {

// Files before version 21 hold a fixed number of duties without a count.
void ReadDuties(SaveArchive& ar, std::vector<int32_t>& duties, int32_t olderCount) {
    int32_t count = olderCount;
    if (ar.version >= 21) ar.Count(count, 4, StoredBounds::kMostListEntries);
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
        // A record older than version 6 stores no cost factor.
        ShopState stored;
        stored.costFactor = 0.1f;
        SerializeShop(ar, stored, site.shopGirls, site.shopStaff);
        site.shop = std::make_unique<Shop>(stored);
    }
    if (site.hasRival && ar.Ok()) {
        // A rival of the city file lends its icon to an older record.
        RivalState stored;
        if (citySite.GetRival()) stored.icon = citySite.GetRival()->GetIcon();
        SerializeRival(ar, stored);
        // Closed down is the closed style with no reputation left: a rival
        // scenario 3 reopens keeps that style, but not the flag.
        if (stored.style == RivalShop::kClosedDownStyle && stored.reputation == 0.0f)
            stored.closedDown = 1;
        site.rival = std::make_unique<RivalShop>(stored);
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
        ar.Count(extra, 4, StoredBounds::kMostListEntries);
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
    ar.Count(extra, 4, StoredBounds::kMostListEntries);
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
    ar.Count(count, bytesEach, StoredBounds::kMostListEntries);
    items.resize(static_cast<size_t>(count));
    for (size_t i = 0; i < items.size(); ++i) {
        if (!ar.Ok()) return;
        NoteRecord(image, ar, std::string(kind) + " " + std::to_string(i));
        read(items[i]);
    }
}

// A file that ends inside a record, holds what its encoding cannot (a count
// past the bytes left, a flag above 1, a float that is no number) or bytes
// past its last record: named by the last record reached.
SaveResult CutShort(SaveImage& image) {
    image.refused = image.records.back().name + ": cut short, or a value its layout cannot hold";
    return SaveResult::Damaged;
}

}  // namespace

SaveResult ParseSaveGame(const uint8_t* bytes, size_t size, SaveImage& image,
                         const SaveSources& sources) {
    if (size < 4 || std::memcmp(bytes, "PLMR", 4) != 0) {
        image.refused = "not a saved game";
        return SaveResult::Foreign;
    }
    SaveArchive ar(bytes + 4, size - 4);
    image.records.push_back({0, "header"});
    ar.I32(image.version);
    if (!ar.Ok() || image.version < 1) return CutShort(image);
    ar.version = image.version;
    if (ar.Has(2)) ar.WideText(image.description1);
    if (ar.Has(22)) ar.WideText(image.description2);
    ar.I32(image.cityId);
    if (!ar.Ok()) return CutShort(image);

    if (!sources.tables) {
        image.tables = std::make_unique<GameTables>();
        if (!ReadGameTables(*image.tables, image.refused)) return SaveResult::NoTables;
    }
    const GameTables& tables = sources.tables ? *sources.tables : *image.tables;
    if (image.cityId != -1) {
        image.city =
            sources.readCity ? sources.readCity(image.cityId) : ReadCity(kCitiesFile, image.cityId);
        if (!image.city) {
            image.refused = "header: city " + std::to_string(image.cityId) + " cannot be read";
            return SaveResult::Damaged;
        }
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
    ar.Count(siteCount, 2, StoredBounds::kMostListEntries);
    const size_t citySites = image.city ? image.city->GetSites().size() : 0;
    if (!ar.Ok() || static_cast<size_t>(siteCount) != citySites) return CutShort(image);
    image.sites.resize(citySites);
    for (size_t i = 0; i < citySites && ar.Ok(); ++i) {
        NoteRecord(image, ar, "site " + std::to_string(i));
        ReadSavedSite(ar, image.sites[i], *image.city->GetSites()[i]);
    }
    ReadCounted(ar, image, "loan", image.loans, 4, [&](std::unique_ptr<Loan>& loan) {
        loan = std::make_unique<Loan>(-1);
        SerializeLoan(ar, *loan);
    });
    NoteRecord(image, ar, "offered girls");
    ar.IntList(image.offeredGirlIds, StoredBounds::kMostListEntries);
    NoteRecord(image, ar, "offered staff");
    ar.IntList(image.offeredStaffIds, StoredBounds::kMostListEntries);
    ReadCounted(ar, image, "girl", image.girls, 8, [&](SavedGirl& girl) { ReadGirl(ar, girl); });
    if (ar.Has(7)) {
        image.hasStaff = true;
        ReadCounted(ar, image, "staff", image.staff, 21,
                    [&](SavedStaff& member) { ReadStaff(ar, member); });
    }
    NoteRecord(image, ar, "mode and clock");
    ar.I32(image.mode);
    if (image.mode == GameMode::Shop) ar.I32(image.shopSite);
    ar.F32(image.gameTime);
    if (ar.Has(27)) {
        ar.I32(image.dayOfWeek);
        ar.I32(image.dayOfMonth);
        ar.I32(image.month);
    }
    if (ar.Has(31)) {
        // Scenario 3's rivals placed, as the session wrote it; the load
        // derives it from the weeks and the scenario instead, since earlier
        // writers left this byte 0.
        uint8_t rivalsPlaced = 0;
        ar.U8(rivalsPlaced);
    }
    if (!ar.Ok() || (image.version == kCompanyFormat && ar.Left() != 0)) return CutShort(image);
    return CheckSaveImage(tables, image) ? SaveResult::Ok : SaveResult::Damaged;
}
