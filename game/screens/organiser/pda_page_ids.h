#pragma once

// The organiser's pages: their ids (written in decimal by scripts) and the
// animation file each plays, in the order the organiser creates them.

#include <array>

namespace PdaPageId {
inline constexpr int Main = 0x8001;
inline constexpr int PlayerReputation = 0x8002;
inline constexpr int CompetitorReputation = 0x8003;
inline constexpr int Accounts = 0x8004;
inline constexpr int Loans = 0x8005;
inline constexpr int Advertising = 0x8006;
inline constexpr int ProductsShopSelection = 0x8007;
inline constexpr int Products = 0x8008;
inline constexpr int Inventory = 0x8009;
inline constexpr int FacilitiesShopSelection = 0x800a;
inline constexpr int Facilities = 0x800b;
inline constexpr int StaffMain = 0x800c;
inline constexpr int StaffRecruitment = 0x800d;
inline constexpr int StaffClothing = 0x800e;
inline constexpr int StaffDevelopment = 0x800f;
inline constexpr int StaffProfile = 0x8010;
inline constexpr int StaffAllocation = 0x8011;
inline constexpr int FoodWholesale = 0x8012;
inline constexpr int FoodEnter = 0x8013;
inline constexpr int FoodCheckout = 0x8014;
inline constexpr int ClothingWholesale = 0x8015;
inline constexpr int ClothingEnter = 0x8016;
inline constexpr int ClothingCheckout = 0x8017;
// The last page with a help topic; the wholesale pages follow it.
inline constexpr int LastWithHelp = StaffAllocation;
}  // namespace PdaPageId

struct PdaPageEntry {
    int id;
    const char* animation;
};

inline constexpr int kPdaPageCount = 23;

// In creation order.
inline constexpr std::array<PdaPageEntry, kPdaPageCount> kPdaPages = {{
    {PdaPageId::Main, "Menus/PDA/Main/Main.anm"},
    {PdaPageId::PlayerReputation, "Menus/PDA/PlayerReputation/PlayerReputation.anm"},
    {PdaPageId::CompetitorReputation, "Menus/PDA/CompetitorReputation/CompetitorReputation.anm"},
    {PdaPageId::Accounts, "Menus/PDA/Accounts/Accounts.anm"},
    {PdaPageId::Loans, "Menus/PDA/Loans/Loans.anm"},
    {PdaPageId::Advertising, "Menus/PDA/Advertising/Advertising.anm"},
    {PdaPageId::ProductsShopSelection, "Menus/PDA/ProductsShopSelection/ProductsShopSelection.anm"},
    {PdaPageId::Products, "Menus/PDA/Products/Products.anm"},
    {PdaPageId::Inventory, "Menus/PDA/Inventory/Inventory.anm"},
    {PdaPageId::FacilitiesShopSelection,
     "Menus/PDA/FacilitiesShopSelection/FacilitiesShopSelection.anm"},
    {PdaPageId::Facilities, "Menus/PDA/Facilities/Facilities.anm"},
    {PdaPageId::StaffMain, "Menus/PDA/StaffMain/StaffMain.anm"},
    {PdaPageId::StaffDevelopment, "Menus/PDA/StaffDevelopment/StaffDevelopment.anm"},
    {PdaPageId::StaffRecruitment, "Menus/PDA/StaffRecruitment/StaffRecruitment.anm"},
    {PdaPageId::StaffClothing, "Menus/PDA/StaffClothing/StaffClothing.anm"},
    {PdaPageId::StaffProfile, "Menus/PDA/StaffProfile/StaffProfile.anm"},
    {PdaPageId::StaffAllocation, "Menus/PDA/StaffAllocation/StaffAllocation.anm"},
    {PdaPageId::FoodEnter, "Menus/PDA/WholesaleFood/food_enterpage.anm"},
    {PdaPageId::FoodWholesale, "Menus/PDA/WholesaleFood/food_page.anm"},
    {PdaPageId::FoodCheckout, "Menus/PDA/WholesaleFood/food_checkout.anm"},
    {PdaPageId::ClothingEnter, "Menus/PDA/WholesaleClothing/clothing_enterpage.anm"},
    {PdaPageId::ClothingWholesale, "Menus/PDA/WholesaleClothing/clothing_page.anm"},
    {PdaPageId::ClothingCheckout, "Menus/PDA/WholesaleClothing/clothing_checkout.anm"},
}};

// The animation of a registered page, null for any other id.
constexpr const char* PdaPage_Animation(int id) {
    for (const PdaPageEntry& entry : kPdaPages)
        if (entry.id == id) return entry.animation;
    return nullptr;
}
inline bool IsWholesalePage(int id) {
    return id >= PdaPageId::FoodWholesale && id <= PdaPageId::ClothingCheckout;
}
