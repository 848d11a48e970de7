#pragma once

// The end-of-day report's two pages (800 x 600: the day's money with its
// "exit" and "inventorySales" buttons and their two tips, the best seller
// with its "exit"), the objectives list's five pictures, and the texts
// both screens print.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/mkdata/pda_page_writer.h"

inline constexpr char kMkdataDailyAccountsPage[] = "Menus/PDA/DailyAccounts/AccountsEndOfDay.anm";
inline constexpr char kMkdataHottestProductPage[] = "Menus/PDA/DailyAccounts/AccountsInventory.anm";

const PdaPageSpec& Mkdata_DailyAccountsPage();
const PdaPageSpec& Mkdata_HottestProductPage();
// Both pages; an engine must be running.
bool Mkdata_WriteEndOfDayPages(const std::string& dir);

// The objectives list's pictures: one colour each, all as wide as the
// heading, which carries the list's title. The list swallows every click
// while it shows, so its base tells the player the key that puts it away.
struct ObjectivesPicture {
    const char* name;
    int32_t height;
    uint32_t rgb;
    const char* caption;
};
inline constexpr int32_t kMkdataObjectivesWidth = 400;
inline constexpr ObjectivesPicture kMkdataObjectivesPictures[] = {
    {"Menus/ObjectivesMenu/obj_heading", 48, 0x284878, "Objectives"},
    {"Menus/ObjectivesMenu/obj_base", 24, 0x203860, "Esc hides this list"},
    {"Menus/ObjectivesMenu/obj_taskheading", 28, 0x3A5A8A, ""},
    {"Menus/ObjectivesMenu/obj_pending", 36, 0x8A6A2A, ""},
    {"Menus/ObjectivesMenu/obj_complete", 36, 0x2A8A4A, ""},
};
bool Mkdata_WriteObjectivesPictures(const std::string& dir);

// The objectives' texts, 520 to 540: what the campaigns' and scenarios'
// goals ask of the player, as the game checks them.
inline constexpr int kMkdataFirstObjectiveText = 520;
inline constexpr int kMkdataLastObjectiveText = 540;

// Lines of the text table ("group entry name text"): the objectives, 12544
// and 12800.
std::vector<std::string> Mkdata_EndOfDayTexts();
