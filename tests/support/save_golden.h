/*
 * Turns a GoldenGame description into the bytes of a save file. GoldenSaveBytes is the entry
 * point: it appends the header, company table, duty tables, sites with their shop and rival
 * records, loans, people and clock to one ByteBuilder. The order of the appends is the file
 * layout, so moving a line shifts what follows. Shop and rival records carry version numbers of
 * their own; the other version checks use the game's. Values written through Field or FloatField
 * can be replaced by name, while the rest are fixed or come straight from the description.
 */
#pragma once
// Save files written byte by byte from a small description of a game, apart
// from the game's own writer: the layouts of the stored versions as the tests
// expect them, for golden comparisons, old versions and fuzz seeds.

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tests/support/byte_builder.h"

namespace test {

// UTF-16 units and a 0 unit; bytes and a 0 byte.
inline void WideText(ByteBuilder& out, const std::u16string& text) {
    for (char16_t unit : text) out.u16(unit);
    out.u16(0);
}
inline void ByteText(ByteBuilder& out, const std::string& text) { out.text(text).u8(0); }

// The record version is set per shop, apart from the game's: a version 31 game can hold a version
// 1 shop. Orders reach the file only from record version 8, and viewIndex is written by
// GoldenSaveBytes just before the record.
struct GoldenShop {
    int32_t version = 10;
    int32_t viewIndex = 0;
    int32_t level = 1;
    float reputation = 50.0f;
    std::map<int32_t, int32_t> stock;
    std::map<int32_t, int32_t> prices;
    std::map<int32_t, int32_t> orders;
    std::vector<int32_t> girls;
    std::vector<int32_t> slots;  // installed slot numbers
};

// The id goes into the record and is separate from the site that keys the rival. Style, icon and
// district need record versions 4, 5 and 6; older records drop them.
struct GoldenRival {
    int32_t version = 7;
    int32_t id = 1;
    std::u16string name = u"Rival";
    int32_t level = 2;
    float reputation = 80.0f;
    int32_t style = 1;
    std::string icon = "logo";
    int32_t district = 3;
};

// A loan record of version 3 as the loans page leaves it.
struct GoldenLoan {
    int32_t amount = 560000;
    int16_t instalmentsLeft = 10;
    int32_t balance = 560000;
    int32_t repaid = 0;
    int32_t type = 0;
};

// A duty lands in the file twice: in the duty table at the position of her id, and from game
// version 5 in her own record. Experience also needs version 5, and stats need 13.
struct GoldenGirl {
    int32_t id = 0;
    std::map<int32_t, int32_t> outfit;
    float experience = 0.0f;
    int32_t duty = -1;
    uint8_t stats[6] = {};
};

// Shops and rivals are keyed by site, and one site may hold both; keys outside 0 to sites - 1 are
// not written. The girls and staff counts take effect only from version 21.
struct GoldenGame {
    int32_t version = 31;
    std::u16string description1;
    std::u16string description2;
    int32_t cityId = 0;
    std::u16string name = u"Test company";
    int32_t cash = 3000000;
    int32_t sites = 6;
    std::map<int, GoldenShop> shops;
    std::map<int, GoldenRival> rivals;
    std::vector<GoldenLoan> loans;
    int32_t girls = 14;
    int32_t staff = 16;
    std::vector<int32_t> offeredGirls;
    std::vector<int32_t> offeredStaff;
    std::vector<GoldenGirl> hiredGirls;
    // Their ids, each written with no skills.
    std::vector<int32_t> hiredStaff;
    int32_t advertBase = 0;
    int32_t mode = 0;
    int32_t shopSite = -1;
    float time = 32400.0f;
    // Stored ints and floats (their bits) by field name, written in place of
    // what the description gives: a file with some fields changed. The names
    // are those the reader refuses them by (game/model/stored_bounds.h), the
    // settings' own for the others; a name written in every site, shop, rival
    // or girl changes each of them.
    std::map<std::string, uint32_t> changed;
};

// Copies the bits rather than converting the number: 0.5f gives 0x3F000000, where a cast would
// give 0. A changed entry for a float field has to hold such bits.
inline uint32_t FloatBits(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The field as the game describes it, or as changed.
inline void Field(ByteBuilder& out, const GoldenGame& g, const char* name, int32_t value) {
    // A replacement goes out as its raw 32 bits, whatever the field's type. Without one, a
    // negative value keeps its bit pattern, so -1 becomes 0xFFFFFFFF.
    const auto changed = g.changed.find(name);
    out.u32(changed == g.changed.end() ? uint32_t(value) : changed->second);
}
inline void FloatField(ByteBuilder& out, const GoldenGame& g, const char* name, float value) {
    Field(out, g, name, int32_t(FloatBits(value)));
}

inline void IntList(ByteBuilder& out, const std::vector<int32_t>& values) {
    out.i32(int32_t(values.size()));
    for (int32_t v : values) out.i32(v);
}

inline void IntMap(ByteBuilder& out, const std::map<int32_t, int32_t>& map) {
    out.i32(int32_t(map.size()));
    for (const auto& entry : map) out.i32(entry.first).i32(entry.second);
}

inline void GoldenShopRecord(ByteBuilder& out, const GoldenGame& g, const GoldenShop& s,
                             int32_t site) {
    const int32_t v = s.version;
    out.i32(v);
    if (v >= 3) out.i32(site);
    WideText(out, u"Shop");
    out.i32(s.level).i32(250).i32(0).i32(0).f32(s.reputation).f32(0.0f);
    Field(out, g, "shop's costs today", 0);
    out.i32(0).u8(0);
    out.i32(0).i32(0).i32(0);
    if (v >= 5) out.i32(0);
    if (v >= 6) out.f32(0.1f);
    if (v >= 7) Field(out, g, "service setback", 0);
    if (v >= 10) out.u8(0);
    if (v < 4) out.i32(77);
    IntMap(out, s.stock);
    IntMap(out, s.prices);
    if (v >= 8) IntMap(out, s.orders);
    IntList(out, s.girls);
    IntList(out, {});
    // From record version 2 the slots are a fixed table of 33 entries of 12 bytes, 396 in all,
    // with a 1 for each listed slot. Numbers outside 0 to 32 vanish there and duplicates count
    // once. Version 1 stores the list as given, after its count.
    if (v >= 2) {
        for (int slot = 0; slot < 33; ++slot) {
            bool installed = false;
            for (int32_t n : s.slots) installed |= n == slot;
            out.i32(installed ? 1 : 0).f32(0.0f).i32(0);
        }
    } else {
        IntList(out, s.slots);
    }
    if (v >= 9)
        for (int level = 0; level < 5; ++level) out.i32(0);
}

inline void GoldenRivalRecord(ByteBuilder& out, const GoldenGame& g, const GoldenRival& r) {
    const int32_t v = r.version;
    out.i32(v).i32(r.id);
    WideText(out, r.name);
    out.i32(r.level).f32(r.reputation).f32(0.0f);
    Field(out, g, "rival setback", 0);
    if (v >= 2) {
        out.u8(0);
        Field(out, g, "rival's last effect", 0);
    }
    if (v >= 3) out.f32(0.5f);
    if (v >= 4) Field(out, g, "rival style", r.style);
    if (v >= 5) ByteText(out, r.icon);
    if (v >= 6) out.i32(r.district);
}

// Table C of a fresh company with the game's name, cash and advertising.
inline void GoldenCompany(ByteBuilder& out, const GoldenGame& g) {
    const int32_t v = g.version;
    WideText(out, g.name);
    out.u8(0);
    Field(out, g, "cash", g.cash);
    out.i32(0).i32(0).i32(0);
    out.i32(0).i32(0).i32(0).i32(0);
    if (v >= 25) out.i32(0);
    if (v >= 28) out.u8(0);
    if (v >= 29) out.u8(0).u8(0).u8(0).u8(0);
    // These two fillers belong to one version each: 18 has 12 bytes here, 19 has 8, and 17 or 20
    // have none. A >= check would shift everything after them.
    if (v == 18) out.zeros(12);
    if (v == 19) out.zeros(8);
    if (v >= 8) {
        FloatField(out, g, "the Don's disposition", 0.5f);
        out.i32(0).i32(0).u8(0);
        Field(out, g, "give-aways left", 0);
    }
    if (v >= 15) out.i32(0);
    if (v >= 8) {
        out.u8(0).u8(0);
        Field(out, g, "the Don's hit", -1);
        for (int i = 0; i < 6; ++i) out.i32(0);
    }
    if (v >= 9) Field(out, g, "newspaper story", 0);
    if (v >= 14) out.u8(0);
    if (v >= 21) {
        out.i32(0).u8(0).i32(0).u8(0);
        Field(out, g, "weeks counted", 0);
        Field(out, g, "days played", 0);
        Field(out, g, "campaign length", -1);
        Field(out, g, "campaign city", 0);
        for (const char* setting : {"difficulty", "game type", "personality", "variant"})
            Field(out, g, setting, -1);
        Field(out, g, "scenario", -1);
    }
    if (v >= 26) out.i32(0);
    if (v >= 21) out.i32(0).i32(0);
    out.i32(g.shopSite);
    out.i32(int32_t(g.offeredGirls.size())).i32(int32_t(g.hiredGirls.size()));
    for (int32_t id : g.offeredGirls) out.i32(id);
    for (const GoldenGirl& girl : g.hiredGirls) out.i32(girl.id);
    out.i32(0);  // wardrobe
    if (v >= 24) {
        Field(out, g, "advertising budget", g.advertBase);
        for (int i = 0; i < 6; ++i) {
            FloatField(out, g, "advertising share", 0.0f);
            out.u8(0);
        }
    }
}

inline void GoldenGirlRecord(ByteBuilder& out, const GoldenGame& g, const GoldenGirl& girl) {
    const int32_t v = g.version;
    out.i32(girl.id);
    IntMap(out, girl.outfit);
    if (v >= 5) {
        out.i32(25000);
        FloatField(out, g, "morale", 150.0f);
        out.f32(150.0f).f32(girl.experience).i32(1).u8(1).i32(1);
        if (v >= 12) out.i32(25000);
        if (v >= 30) {
            Field(out, g, "day's pay sum", 0);
            out.i32(0);
        }
        out.i32(girl.duty);
    }
    if (v >= 13)
        for (uint8_t stat : girl.stats) out.u8(stat).u8(100);
}

inline std::vector<uint8_t> GoldenSaveBytes(const GoldenGame& g) {
    const int32_t v = g.version;
    ByteBuilder out;
    out.text("PLMR").i32(v);
    if (v >= 2) WideText(out, g.description1);
    if (v >= 22) WideText(out, g.description2);
    out.i32(g.cityId);
    GoldenCompany(out, g);
    if (v >= 16) {
        out.u8(0);
        Field(out, g, "landmark days", 0);
    }
    // Before version 21 the tables have fixed lengths and no count in front: 7 girls up to version
    // 9 and 13 after, 2 staff up to version 10 and 16 after. From 21 the lengths come from the
    // description and are written first. A hired girl whose id is beyond the length gets no entry.
    const int32_t girlDuties = v >= 21 ? g.girls : v < 10 ? 7 : 13;
    const int32_t staffDuties = v >= 21 ? g.staff : v < 11 ? 2 : 16;
    if (v >= 21) out.i32(girlDuties);
    for (int32_t i = 0; i < girlDuties; ++i) {
        int32_t duty = -1;
        // The table is indexed by girl id, and -1 stays for a girl who is not hired. If two
        // entries share an id, the later one wins.
        for (const GoldenGirl& girl : g.hiredGirls)
            if (girl.id == i) duty = girl.duty;
        out.i32(duty);
    }
    if (v >= 21) out.i32(staffDuties);
    for (int32_t i = 0; i < staffDuties; ++i) out.i32(-1);
    out.i32(g.sites);
    for (int32_t i = 0; i < g.sites; ++i) {
        const auto shop = g.shops.find(i);
        const auto rival = g.rivals.find(i);
        out.u8(shop != g.shops.end()).u8(rival != g.rivals.end());
        if (v >= 16) Field(out, g, "billboard days", 0);
        if (v >= 8) {
            out.i32(0);
            Field(out, g, "site advertising", 0);
            out.i32(0);
        }
        if (shop != g.shops.end()) {
            out.i32(shop->second.viewIndex);
            GoldenShopRecord(out, g, shop->second, i);
        }
        if (rival != g.rivals.end()) GoldenRivalRecord(out, g, rival->second);
    }
    out.i32(int32_t(g.loans.size()));
    for (const GoldenLoan& loan : g.loans) {
        // instalmentsLeft is narrowed to 16 bits, so -1 would be stored as 65535. The amount is
        // divided by 10 as an integer: 560000 gives 56000, and 25 would give 2.
        out.i32(3).u16(0).i32(loan.amount).f32(1.12f).u16(10).u16(uint16_t(loan.instalmentsLeft));
        out.i32(loan.amount / 10).i32(loan.balance).i32(loan.repaid).i32(loan.type);
    }
    IntList(out, g.offeredGirls);
    IntList(out, g.offeredStaff);
    out.i32(int32_t(g.hiredGirls.size()));
    for (const GoldenGirl& girl : g.hiredGirls) GoldenGirlRecord(out, g, girl);
    if (v >= 7) {
        out.i32(int32_t(g.hiredStaff.size()));
        for (int32_t id : g.hiredStaff) out.i32(id).i32(0).i32(0).i32(0).u8(1).i32(0);
    }
    out.i32(g.mode);
    // The site is repeated here only in mode 2; the company table holds it in every mode.
    if (g.mode == 2) out.i32(g.shopSite);
    FloatField(out, g, "game time", g.time);
    if (v >= 27) {
        Field(out, g, "day of week", 0);
        Field(out, g, "day of month", 0);
        Field(out, g, "month", 0);
    }
    if (v >= 31) out.u8(0);
    return out.bytes();
}

}  // namespace test
