#pragma once
// The title's pages as mkdata draws them: each page's background picture
// and its items' rectangles, colours, captions and roll-over looks. Apart
// from the writer, so a reader of the screen links these alone.

#include <cstdint>

// The page backgrounds, one per title page.
inline constexpr int kMkdataTitlePages = 7;
// Item `item`'s rectangle in a page's 800 x 600 design; all 0 for none.
struct MkdataTitleItemBox {
    int32_t x, y, width, height;
};
MkdataTitleItemBox Mkdata_TitleItemBox(int page, int item);
// The colour (0xRRGGBB) of item `item` on a page's background; 0 for none.
uint32_t Mkdata_TitleItemColour(int page, int item);
// The words item `item` of a page wears; empty for none.
const char* Mkdata_TitleItemCaption(int page, int item);
// The picture name of the item's roll-over look ("titlemenu_003"); empty
// for none.
const char* Mkdata_TitleItemRollOver(int page, int item);
// The page's background picture name ("titlemenu_028"); empty for none.
const char* Mkdata_TitlePageName(int page);
