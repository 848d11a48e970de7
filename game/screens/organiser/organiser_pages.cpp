/*
 * Maps a page id to a new object of the class that shows it. Organiser_MakePage compares the id
 * with one constant after another and returns at the first match, so a new page needs an include
 * and a line here besides its id. It keeps no record of what it made: calling it twice with the
 * same id gives two separate pages.
 */
#include "game/screens/organiser/organiser_pages.h"

#include <new>

#include "game/screens/organiser/accounts_page.h"
#include "game/screens/organiser/advertising_page.h"
#include "game/screens/organiser/clothing_browse_page.h"
#include "game/screens/organiser/clothing_checkout_page.h"
#include "game/screens/organiser/clothing_entry_page.h"
#include "game/screens/organiser/facilities_page.h"
#include "game/screens/organiser/food_browse_page.h"
#include "game/screens/organiser/food_checkout_page.h"
#include "game/screens/organiser/food_entry_page.h"
#include "game/screens/organiser/inventory_page.h"
#include "game/screens/organiser/loans_page.h"
#include "game/screens/organiser/main_page.h"
#include "game/screens/organiser/pda_page_ids.h"
#include "game/screens/organiser/products_page.h"
#include "game/screens/organiser/reputation_pages.h"
#include "game/screens/organiser/shop_selection_page.h"
#include "game/screens/organiser/staff_allocation_page.h"
#include "game/screens/organiser/staff_clothing_page.h"
#include "game/screens/organiser/staff_development_page.h"
#include "game/screens/organiser/staff_main_page.h"
#include "game/screens/organiser/staff_profile_page.h"
#include "game/screens/organiser/staff_recruitment_page.h"

// The caller gets a plain pointer and with it the ownership of the page. Nothrow new answers null
// when memory runs out, so null does not prove that the id is unknown; an exception thrown by a
// constructor still passes through.
PdaPage* Organiser_MakePage(int id) {
    if (id == PdaPageId::Main) return new (std::nothrow) MainPage();
    if (id == PdaPageId::Accounts) return new (std::nothrow) AccountsPage();
    // The organiserLoansTyping service finds this page by its id and casts it to LoansPage; with
    // another class here it would answer false.
    if (id == PdaPageId::Loans) return new (std::nothrow) LoansPage();
    // One class serves both shop selections; the argument tells it which.
    if (id == PdaPageId::ProductsShopSelection)
        return new (std::nothrow) ShopSelectionPage(kProductsShopSelection);
    if (id == PdaPageId::FacilitiesShopSelection)
        return new (std::nothrow) ShopSelectionPage(kFacilitiesShopSelection);
    if (id == PdaPageId::Products) return new (std::nothrow) ProductsPage();
    if (id == PdaPageId::Inventory) return new (std::nothrow) InventoryPage();
    // The organiserClearReputationComments service casts the page of this id to
    // PlayerReputationPage and would do nothing with another class.
    if (id == PdaPageId::PlayerReputation) return new (std::nothrow) PlayerReputationPage();
    if (id == PdaPageId::CompetitorReputation) return new (std::nothrow) CompetitorReputationPage();
    if (id == PdaPageId::Advertising) return new (std::nothrow) AdvertisingPage();
    if (id == PdaPageId::StaffMain) return new (std::nothrow) StaffMainPage();
    if (id == PdaPageId::StaffRecruitment) return new (std::nothrow) StaffRecruitmentPage();
    if (id == PdaPageId::StaffProfile) return new (std::nothrow) StaffProfilePage();
    if (id == PdaPageId::StaffAllocation) return new (std::nothrow) StaffAllocationPage();
    if (id == PdaPageId::StaffDevelopment) return new (std::nothrow) StaffDevelopmentPage();
    if (id == PdaPageId::StaffClothing) return new (std::nothrow) StaffClothingPage();
    if (id == PdaPageId::FoodEnter) return new (std::nothrow) FoodEntryPage();
    if (id == PdaPageId::FoodWholesale) return new (std::nothrow) FoodBrowsePage();
    if (id == PdaPageId::FoodCheckout) return new (std::nothrow) FoodCheckoutPage();
    if (id == PdaPageId::Facilities) return new (std::nothrow) FacilitiesPage();
    if (id == PdaPageId::ClothingEnter) return new (std::nothrow) ClothingEntryPage();
    if (id == PdaPageId::ClothingWholesale) return new (std::nothrow) ClothingBrowsePage();
    if (id == PdaPageId::ClothingCheckout) return new (std::nothrow) ClothingCheckoutPage();
    return nullptr;
}
