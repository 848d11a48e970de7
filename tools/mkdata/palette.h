#pragma once
// The flat colours the generated title, cities, shops and menus are painted
// in, named by what they paint, as 0xRRGGBB. The writers draw from this
// table alone, and tests that read a frame back look up here what should
// show where: each surface is one colour, drawn unlit where it matters, so
// a pixel inside it shows its colour exactly.

#include <cstdint>

namespace mkdata::palette {

// 0xRRGGBBAA, as textures and prelit vertices take them.
constexpr uint32_t WithAlpha(uint32_t rgb, uint8_t alpha) { return rgb << 8 | alpha; }
constexpr uint32_t Opaque(uint32_t rgb) { return WithAlpha(rgb, 0xFF); }

// The fonts' glyphs: white, tinted by the text's colour as they are drawn.
inline constexpr uint32_t kGlyph = 0xFFFFFF;

// --- The title ---

// Item `item` of page `page` on the title's page backgrounds, apart in every
// channel from each other and from the roll-overs. The main page's "new
// game" item is TitleItem(0, 0).
constexpr uint32_t TitleItem(int page, int item) {
    const uint32_t red = 0x20u + uint32_t(page) * 0x14u + uint32_t(item) * 0x0Cu;
    const uint32_t green = 0x30u + uint32_t(page) * 0x10u + uint32_t(item) * 0x18u;
    const uint32_t blue = 0x40u + uint32_t(page) * 0x08u + uint32_t(item) * 0x20u;
    return red << 16 | green << 8 | blue;
}
// The main page's roll-over over "new game".
inline constexpr uint32_t kTitleNewGameRollOver = 0xE04040;

// The title's roll-over looks, buttons, hint box and credits' backdrop, by
// picture name.
struct PictureColour {
    const char* picture;
    uint32_t rgb;
};
inline constexpr PictureColour kTitleLooks[] = {
    {"titlemenu_003", kTitleNewGameRollOver},
    {"loadgame_on", 0xE06040},
    {"titlemenu_011", 0xE08040},
    {"titlemenu_015", 0xE0A040},
    {"game_gametype_campon", 0xC04080},
    {"game_gametype_singleon", 0xC060A0},
    {"game_gametype_tuton", 0xC080C0},
    {"game_scenarios_openon", 0x40C040},
    {"game_scenarios_ddayon", 0x40C060},
    {"game_scenarios_viliganteon", 0x40C080},
    {"game_scenarios_invasionon", 0x40C0A0},
    {"game_scenarios_attritionon", 0x40C0C0},
    {"game_campaign_fullon", 0x4080E0},
    {"game_campaign_quickon", 0x40A0E0},
    {"gamepersonality_007", 0xA0E040},
    {"gamepersonality_011", 0xA0E060},
    {"gamepersonality_015", 0xA0E080},
    {"game_difficulty_hilight", 0xE0E060},
    {"game_tutorial_navon", 0x60E0E0},
    {"game_tutorial_storeon", 0x80E0E0},
    {"game_tutorial_staffon", 0xA0E0E0},
    {"game_tutorial_interfaceon", 0xC0E0E0},
    {"tx1_title_exitbtn_rollover", 0xF02020},
    {"tx1_title_backbtn", 0x6060A0},
    {"tx1_title_backbtn_rollover", 0x8080F0},
    {"game_help_top", 0x283848},
    {"game_help_bot", 0x283848},
    {"game_help_arrow", 0x283848},
    {"titlemenu_credits_bckground", 0x101820},
};
inline constexpr uint32_t kTitleLogo = 0xF0A030;
// The beach scene behind the title's pages.
inline constexpr uint32_t kTitleSky = 0x78B4F0;
inline constexpr uint32_t kTitleSand = 0xE0C890;

// --- The cities ---

// District i's ground, also its entry in the district map's palette.
inline constexpr uint32_t kDistrictGround[6] = {0xB43C3C, 0x3CA03C, 0x3C5ABE,
                                                0xC8AA32, 0x9646AA, 0x32AAAA};
// The streets between the districts, under the home view's target.
inline constexpr uint32_t kStreet = 0x5A5A5A;
// The player's store models (the free sites' ones translucent) and the
// rivals'.
inline constexpr uint32_t kPlayerStore = 0xE6E6F0;
inline constexpr uint32_t kRivalStore = 0x781414;
inline constexpr uint32_t kBillboard = 0xF0E68C;
inline constexpr uint32_t kLandmarkAdvert = 0xFF7F50;
// Each city's sky texture, Seattle first.
inline constexpr uint32_t kCitySky[3] = {0x96B4D2, 0xD2B48C, 0x7882A0};

// --- The shops ---

inline constexpr uint32_t kShopFloor = 0x9C8C70;  // "mat_floor_tiles"
inline constexpr uint32_t kShopWall = 0xE8E0D0;   // "mat_wall"
inline constexpr uint32_t kShopCounter = 0x804020;
inline constexpr uint32_t kCashRegister = 0x303030;
inline constexpr uint32_t kMenuBoard = 0x206020;
inline constexpr uint32_t kShopShelf = 0xD0D0D8;
inline constexpr uint32_t kShopTable = 0xA07040;
inline constexpr uint32_t kShopFan = 0x808080;
inline constexpr uint32_t kShopDoor = 0x3050C0;
inline constexpr uint32_t kShopTrim = 0xB0B8C0;  // the reflective strip atop the back wall
// What the cameras see round the shop: the street at the floor's level and
// the sky over it.
inline constexpr uint32_t kShopStreet = 0x6E6E6E;
inline constexpr uint32_t kShopSky = 0xA8C8E8;
// The style guide's sample textures: tiles, glass, a board, water, the
// chrome's environment.
inline constexpr uint32_t kShopTiles = 0x8C6A4A;
inline constexpr uint32_t kShopGlass = 0xA0D0F0;
inline constexpr uint8_t kShopGlassAlpha = 0x80;
inline constexpr uint32_t kShopBoard = 0xE0D8C0;
inline constexpr uint32_t kShopWater = 0x2050A0;
inline constexpr uint8_t kShopWaterAlpha = 0xC0;
inline constexpr uint32_t kShopEnvironment = 0xC0C8D0;
// Girl `id`'s body, darker by the id.
constexpr uint32_t GirlBody(int id) { return 0xD0B090u - (uint32_t(id) << 1); }
// Customer type `type`'s body: the red steps by 0x10 a type, wrapping; the
// green and blue keep every customer apart from the counter and the floor.
constexpr uint32_t CustomerBody(int type) {
    return ((0x80u + 0x10u * uint32_t(type)) & 0xFFu) << 16 | 0x6040u;
}
// The customers' head and fists, the same for every type.
inline constexpr uint32_t kCustomerHead = 0xF0B4A0;
inline constexpr uint32_t kCustomerFists = 0x1838D0;
// The robbers' body.
inline constexpr uint32_t kRobberBody = 0x202020;
// The products' icons, on the frenzy's console, in the customers' wish
// bubbles and on the menus: far apart in hue or lightness, and none the
// bubbles' magenta, so that a player matches a wish to its slot at a glance.
inline constexpr uint32_t kProductIcons[] = {0xD03030, 0xF08020, 0xF0E020, 0x90E040,
                                             0x208020, 0x20B0A0, 0x40E0F0, 0x3070F0,
                                             0x2020A0, 0x8030C0, 0x805020, 0xF0F0F0};
constexpr uint32_t ProductIcon(int id) {
    return kProductIcons[uint32_t(id) % (sizeof kProductIcons / sizeof kProductIcons[0])];
}

// --- The menus ---

// The radial menu's buttons, bottom right.
inline constexpr uint32_t kRadialCityButton = 0x46965A;
inline constexpr uint32_t kRadialOrganiserButton = 0x465AAA;
inline constexpr uint32_t kRadialDisplayButton = 0xAA5096;
inline constexpr uint32_t kRadialKitchenButton = 0xBE7832;
inline constexpr uint32_t kRadialCameraButton = 0x3C96A0;
inline constexpr uint32_t kRadialOptionsButton = 0x96963C;
inline constexpr uint32_t kKitchenSelect = 0xF0DC3C;
inline constexpr uint32_t kKitchenHighlight = 0xFFFFFF;
// The square over the buttons a mode leaves out, and its alpha.
inline constexpr uint32_t kGreyOut = 0x808080;
inline constexpr uint8_t kGreyOutAlpha = 160;

// The time menu's speed buttons, bottom left, its dial top left and its
// reputation bar's background and low mark.
inline constexpr uint32_t kTimeNormalButton = 0x3C5A96;
inline constexpr uint32_t kTimeFasterButton = 0x3C7896;
inline constexpr uint32_t kTimeFastestButton = 0x3C9696;
inline constexpr uint32_t kTimeDial = 0xE6C85A;
inline constexpr uint32_t kReputationBackground = 0x28283C;
inline constexpr uint32_t kReputationLow = 0xC82828;

// The heads-up display's panel and icons and the context menus' faces.
inline constexpr uint32_t kHudPanel = 0x283C6E;
inline constexpr uint32_t kHudCounter = 0x3C78DC;
inline constexpr uint32_t kHudKitchen = 0xE6821E;
inline constexpr uint32_t kAngryFace = 0xC81E78;
inline constexpr uint32_t kNeutralFace = 0xDCC828;
inline constexpr uint32_t kHappyFace = 0x5AC8E6;

// The band across a hired staff row's foot.
inline constexpr uint32_t kHiredBand = 0x20A040;

}  // namespace mkdata::palette
