#pragma once

// The context menu's sample data: the icon file naming icons 0-27 (some
// inside groups), each icon a picture of its own solid colour wearing a
// short word for what it does, and the labels 9984-10012. The highlight and
// the order cursors come with the city and the shop view.

#include <cstdint>
#include <string>
#include <vector>

inline constexpr int kMkdataContextIcons = 28;
// The size the menu draws an icon at, so that its word shows pixel for pixel.
inline constexpr int32_t kMkdataContextIconSide = 48;

// Icon k's colour as 0xRRGGBBAA, opaque; the red byte alone tells them apart.
constexpr uint32_t Mkdata_ContextIconRgba(int icon) {
    return uint32_t(icon * 53 % 256) << 24 | uint32_t(60 + icon * 7) << 16 |
           uint32_t(200 - icon * 5) << 8 | 0xFFu;
}
// The girl's menu sends her on a break with this icon.
inline constexpr int kMkdataBreakIcon = 3;
// The word icon k wears: "Buy" for buying a free site.
const char* Mkdata_ContextIconWord(int icon);
// "Menus/ContextMenus/tex_cxm_07" for icon 7.
std::string Mkdata_ContextIconPath(int icon);

bool Mkdata_WriteContextMenuData(const std::string& dir);
// "group entry name text" lines of texts 9984 to 10012.
std::vector<std::string> Mkdata_ContextMenuTexts();
