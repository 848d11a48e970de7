#include "tools/mkdata/title_items.h"

#include <iterator>

#include "tools/mkdata/palette.h"

namespace {

struct PagePicture {
    const char* name;
    int32_t items;
    MkdataTitleItemBox boxes[5];
};
// The item rectangles of the 800 x 600 page.
constexpr PagePicture kPages[] = {
    {"titlemenu_028",
     4,
     {{86, 134, 222, 47}, {87, 189, 222, 47}, {87, 247, 222, 47}, {87, 307, 222, 47}}},
    {"game_gametype", 3, {{86, 133, 222, 47}, {86, 189, 222, 47}, {86, 247, 222, 47}}},
    {"game_scenarios",
     5,
     {{87, 133, 221, 46},
      {87, 179, 220, 47},
      {87, 226, 220, 46},
      {87, 272, 220, 48},
      {87, 320, 220, 47}}},
    {"game_campaign", 2, {{87, 133, 222, 47}, {87, 189, 222, 47}}},
    {"game_personality", 3, {{97, 130, 222, 39}, {97, 178, 222, 39}, {97, 225, 222, 39}}},
    {"game_difficulty", 3, {{110, 134, 167, 51}, {110, 194, 167, 51}, {110, 257, 167, 51}}},
    {"game_tutorial",
     4,
     {{87, 133, 222, 47}, {87, 189, 222, 47}, {87, 247, 222, 47}, {87, 306, 222, 47}}},
};
static_assert(std::size(kPages) == kMkdataTitlePages);

bool IsItem(int page, int item) {
    return page >= 0 && page < kMkdataTitlePages && item >= 0 && item < kPages[page].items;
}

}  // namespace

MkdataTitleItemBox Mkdata_TitleItemBox(int page, int item) {
    return IsItem(page, item) ? kPages[page].boxes[item] : MkdataTitleItemBox{};
}

uint32_t Mkdata_TitleItemColour(int page, int item) {
    return IsItem(page, item) ? mkdata::palette::TitleItem(page, item) : 0;
}

const char* Mkdata_TitlePageName(int page) {
    return page >= 0 && page < kMkdataTitlePages ? kPages[page].name : "";
}
