#pragma once
// The ids of the organiser's pages and of the end-of-day report's pages, in
// one place for every layer that opens or checks one (scripts write them in
// decimal). The screens themselves are ScreenId's.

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

namespace EndOfDayPageId {
inline constexpr int HottestProduct = 0x8019;
inline constexpr int DailyAccounts = 0x801a;
}  // namespace EndOfDayPageId
