/*
 * Reads the shared pictures into containers the pages look in, and releases them again. The girl
 * and staff maps are keyed by id; the icon vectors own their textures by position, while the
 * private by-id maps hold second pointers to the same ones. Load expects empty containers: calling
 * it again without Free would append to the vectors and overwrite pointers in the maps. The frame,
 * overlay and font are handed to the menu globals and fetched back from there for release.
 */
#include "game/screens/organiser/pda_textures.h"

#include <string>

#include "engine/core/image/texture.h"
#include "framework/scene/scene_textures.h"
#include "framework/ui/bitmap_font.h"
#include "framework/ui/hover_tip.h"
#include "framework/ui/menu_globals.h"
#include "game/model/company.h"
#include "game/model/game_tables.h"
#include "game/model/girl_def.h"
#include "game/model/table_records.h"

namespace {

// Ids 0 to 36 are tried, so a stock record numbered 37 or higher would get no icon.
constexpr int kStockTries = 37;
// Likewise ids 0 to 170 for accessories.
constexpr int kAccessoryTries = 171;

RwTex* Read(const std::string& name) { return RwTex_Read(name.c_str(), nullptr); }

void ReleaseAll(std::map<int, RwTex*>& textures) {
    for (auto& [id, texture] : textures) ReleaseTexture(texture);
    textures.clear();
}

void ReleaseAll(std::vector<RwTex*>& textures) {
    for (RwTex*& texture : textures) ReleaseTexture(texture);
    textures.clear();
}

template <size_t N>
void ReleaseAll(std::array<RwTex*, N>& textures) {
    // A fixed array keeps its slots, so there is nothing to clear here; the next load overwrites
    // them.
    for (RwTex*& texture : textures) ReleaseTexture(texture);
}

// Uses find and not the index operator, which would insert an empty entry and does not work on a
// const map.
RwTex* Lookup(const std::map<int, RwTex*>& textures, int id) {
    const auto at = textures.find(id);
    return at == textures.end() ? nullptr : at->second;
}

}  // namespace

void PdaTextures::LoadPdaTextures() {
    const GameTables& tables = GetGameTables();
    for (const auto& girl : tables.girls) {
        girlPortraits[girl->id] = Read(girl->portraitName);
        girlButtons[girl->id] = Read(girl->buttonImg);
    }
    for (const auto& member : tables.staff) {
        staffPortraits[member->id] = Read(member->portraitName);
        staffButtons[member->id] = Read(member->buttonImg);
    }
    // The wholesale pages index these arrays by position, so a record's
    // icon is also kept under its id: a gap in the ids shifts positions.
    for (int id = 0; id < kStockTries; ++id)
        if (const StockDef* stock = FindStockDef(id)) {
            // With records 0, 1 and 3 only, the icon of stock 3 lands at position 2 and under id
            // 3. A failed read still takes its position, as null.
            stockIcons.push_back(Read(stock->GetTexturePath()));
            stockById_[id] = stockIcons.back();
        }
    for (int id = 0; id < kAccessoryTries; ++id)
        if (const AccessoryDef* item = GetAccessoryDef(int16_t(id));
            item && !item->iconLargePath.empty()) {
            // A record without an icon path takes no position at all, so later icons move up by
            // one.
            clothingIcons.push_back(Read(item->iconLargePath));
            clothingById_[id] = clothingIcons.back();
        }
    reorderButton = Read("Menus/PDA/WholesaleFood/tex_pdaw_reporder");
    checkoutSelection = Read("Menus/PDA/WholesaleFood/tex_pdaw_fcosel");
    for (size_t shop = 0; shop < checkoutShopButtons.size(); ++shop) {
        // File names count from 1: shop 0 reads shop1-on and shop1a-on, shop 3 reads shop4-on and
        // shop4a-on.
        const std::string number = std::to_string(shop + 1);
        checkoutShopButtons[shop] = Read("Menus/PDA/WholesaleFood/shop" + number + "-on");
        wholesaleShopButtons[shop] = Read("Menus/PDA/WholesaleFood/shop" + number + "a-on");
    }
    SetMenuResources(Read("Misc/Textures/tex_misc_portrait_select"),
                     Read("Misc/Textures/tx8_misc_grayoverlay"),
                     Font_Load("Misc/Textures/tx8_font_arialnarrow11"));
    UpdateUiOrigin();
}

void PdaTextures::FreePdaTextures() {
    ReleaseAll(girlPortraits);
    ReleaseAll(girlButtons);
    ReleaseAll(staffPortraits);
    ReleaseAll(staffButtons);
    ReleaseAll(stockIcons);
    ReleaseAll(clothingIcons);
    // Cleared without a release, since these pointers were already released through the vectors;
    // releasing them here would do it twice.
    stockById_.clear();
    clothingById_.clear();
    ReleaseTexture(reorderButton);
    ReleaseTexture(checkoutSelection);
    ReleaseAll(checkoutShopButtons);
    ReleaseAll(wholesaleShopButtons);
    // Fetched before SetMenuResources clears the globals, which held the only pointers to them.
    RwTex* frame = GetPortraitFrameTexture();
    RwTex* overlay = GetGreyOverlayTexture();
    int font = GetMenuFont();
    ReleaseTexture(frame);
    ReleaseTexture(overlay);
    Font_Release(font);
    SetMenuResources(nullptr, nullptr, 0);
    GetHoverTip().text.clear();
}

RwTex* PdaTextures::StockIcon(int stockId) const { return Lookup(stockById_, stockId); }

RwTex* PdaTextures::ClothingIcon(int accessoryId) const {
    return Lookup(clothingById_, accessoryId);
}

RwTex* PdaTextures::Portrait(int staffId) const {
    // Both kinds share one id range split at kFirstStaffId: 199 is looked up among the girls, 200
    // among the staff.
    return Lookup(staffId < kFirstStaffId ? girlPortraits : staffPortraits, staffId);
}

RwTex* PdaTextures::Button(int staffId) const {
    return Lookup(staffId < kFirstStaffId ? girlButtons : staffButtons, staffId);
}
