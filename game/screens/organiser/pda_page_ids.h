/*
 * A compile-time table pairs page ids with animation paths, and small helpers answer questions
 * about an id. PdaScreen::Init walks the table from front to back and asks its page factory for a
 * page per entry, so an id left out here is never made there. Lookups go by id and do not depend
 * on the order.
 */
#pragma once

// The organiser's pages: the animation file each plays, in the order the
// organiser creates them.

#include <array>

#include "game/model/page_ids.h"

// The path points at a string literal, so it stays valid for the whole run and is not to be freed.
struct PdaPageEntry {
    int id;
    const char* animation;
};

// Must match the number of entries below. Too small does not compile; too large leaves zeroed
// entries at the end, with id 0 and a null path, which PdaScreen::Init would still offer to the
// factory.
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
// Compares the id values themselves, so it relies on how the ids are numbered and not on the order
// of kPdaPages.
inline bool IsWholesalePage(int id) {
    return id >= PdaPageId::FoodWholesale && id <= PdaPageId::ClothingCheckout;
}
