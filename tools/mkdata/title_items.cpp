/*
 * Holds a constant table of the title pages and answers lookups by page and item number. The item
 * lookups share one bounds check, IsItem, and fall back to a zero box, an empty string or colour
 * 0, so callers may pass numbers out of range. Colours come from the palette by the same two
 * numbers, so reordering pages or items here changes which colour each one gets.
 */
#include "tools/mkdata/title_items.h"

#include <iterator>

#include "tools/mkdata/palette.h"

namespace {

struct Item {
    // Rows of a page may touch but do not overlap: in game_scenarios the first item ends at 133 +
    // 46 = 179, where the second starts.
    MkdataTitleItemBox box;
    const char* caption;
    const char* rollOver;
};

struct PagePicture {
    const char* name;
    // How many of the five entries are in use; the rest hold null strings. game_campaign has 2, so
    // its entries 2 to 4 must not be handed out.
    int32_t items;
    Item entries[5];
};
// The item rectangles of the 800 x 600 page; the difficulties share their
// roll-over look.
constexpr PagePicture kPages[] = {
    {"titlemenu_028",
     4,
     {{{86, 134, 222, 47}, "New game", "titlemenu_003"},
      {{87, 189, 222, 47}, "Load game", "loadgame_on"},
      {{87, 247, 222, 47}, "Options", "titlemenu_011"},
      {{87, 307, 222, 47}, "Credits", "titlemenu_015"}}},
    {"game_gametype",
     3,
     {{{86, 133, 222, 47}, "Campaign", "game_gametype_campon"},
      {{86, 189, 222, 47}, "Scenario", "game_gametype_singleon"},
      {{86, 247, 222, 47}, "Tutorial", "game_gametype_tuton"}}},
    {"game_scenarios",
     5,
     {{{87, 133, 221, 46}, "Open market", "game_scenarios_openon"},
      {{87, 179, 220, 47}, "D-Day", "game_scenarios_ddayon"},
      {{87, 226, 220, 46}, "Vigilante", "game_scenarios_viliganteon"},
      {{87, 272, 220, 48}, "Invasion", "game_scenarios_invasionon"},
      {{87, 320, 220, 47}, "Attrition", "game_scenarios_attritionon"}}},
    {"game_campaign",
     2,
     {{{87, 133, 222, 47}, "Full campaign", "game_campaign_fullon"},
      {{87, 189, 222, 47}, "Quick campaign", "game_campaign_quickon"}}},
    {"game_personality",
     3,
     {{{97, 130, 222, 39}, "Charmer", "gamepersonality_007"},
      {{97, 178, 222, 39}, "Stylist", "gamepersonality_011"},
      {{97, 225, 222, 39}, "Tycoon", "gamepersonality_015"}}},
    {"game_difficulty",
     3,
     {{{110, 134, 167, 51}, "Easy", "game_difficulty_hilight"},
      {{110, 194, 167, 51}, "Normal", "game_difficulty_hilight"},
      {{110, 257, 167, 51}, "Hard", "game_difficulty_hilight"}}},
    {"game_tutorial",
     4,
     {{{87, 133, 222, 47}, "Getting around", "game_tutorial_navon"},
      {{87, 189, 222, 47}, "Your store", "game_tutorial_storeon"},
      {{87, 247, 222, 47}, "Your staff", "game_tutorial_staffon"},
      {{87, 306, 222, 47}, "The controls", "game_tutorial_interfaceon"}}},
};
// Ties the table to the header's count, which the checks below use as their bound.
static_assert(std::size(kPages) == kMkdataTitlePages);

// The page is tested before kPages is indexed with it, so the order of the tests matters.
bool IsItem(int page, int item) {
    return page >= 0 && page < kMkdataTitlePages && item >= 0 && item < kPages[page].items;
}

}  // namespace

MkdataTitleItemBox Mkdata_TitleItemBox(int page, int item) {
    return IsItem(page, item) ? kPages[page].entries[item].box : MkdataTitleItemBox{};
}

const char* Mkdata_TitleItemCaption(int page, int item) {
    return IsItem(page, item) ? kPages[page].entries[item].caption : "";
}

const char* Mkdata_TitleItemRollOver(int page, int item) {
    return IsItem(page, item) ? kPages[page].entries[item].rollOver : "";
}

uint32_t Mkdata_TitleItemColour(int page, int item) {
    return IsItem(page, item) ? mkdata::palette::TitleItem(page, item) : 0;
}

const char* Mkdata_TitlePageName(int page) {
    return page >= 0 && page < kMkdataTitlePages ? kPages[page].name : "";
}
