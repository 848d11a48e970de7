#include "tools/mkdata/country_map_data.h"

#include <filesystem>

#include "tools/mkdata/caption_picture.h"
#include "tools/mkdata/city_table.h"
#include "tools/mkdata/data_directory.h"
#include "tools/mkdata/loading_pictures.h"

namespace {

namespace fs = std::filesystem;

// Half the 800 x 600 design space.
constexpr int32_t kMapWidth = 400;
constexpr int32_t kMapHeight = 300;
constexpr uint32_t kMapColours[3] = {0x3070A0FFu, 0xC08040FFu, 0x708090FFu};
constexpr const char* kMapFiles[3] = {"citymap_seattle.png", "citymap_losangeles.png",
                                      "citymap_newyork.png"};
// Where each city is marked, in map pixels, and the buttons' rings.
struct Spot {
    int32_t x;
    int32_t y;
};
constexpr Spot kCityMarks[3] = {{60, 50}, {80, 230}, {330, 110}};
// Each city's name beside its mark: New York's on its left, clear of the
// buttons.
constexpr CaptionBox kCityLabels[3] = {{72, 38, 110, 24}, {92, 218, 110, 24}, {208, 98, 110, 24}};
// Los Angeles's button above New York's, each with its city's initials.
constexpr Spot kButtonCentres[2] = {{361, 93}, {361, 160}};
constexpr const char* kButtonCaptions[2] = {"LA", "NY"};
constexpr int32_t kMarkRadius = 8;
constexpr int32_t kButtonRadius = 29;
constexpr int32_t kRingWidth = 3;
constexpr uint32_t kMarkRgba = 0xFFFFFFFFu;
constexpr uint32_t kRingRgba = 0x202020FFu;
// OK's frame on the map, so the button shows before the pointer lights it:
// its design-space rectangle (630, 408)-(704, 441) at half size.
constexpr Spot kOkFrameFrom = {315, 204};
constexpr Spot kOkFrameTo = {352, 220};
constexpr int32_t kHighlightSide = 64;
constexpr int32_t kOkWidth = 64;
constexpr int32_t kOkHeight = 32;

void PutPixel(Picture& picture, int32_t x, int32_t y, uint32_t rgba) {
    const size_t at = size_t(y * picture.width + x) * 4;
    for (int c = 0; c < 4; ++c) picture.pixels[at + size_t(c)] = uint8_t(rgba >> (24 - 8 * c));
}

Picture Filled(int32_t width, int32_t height, uint32_t rgba) {
    Picture picture{width, height, 4, std::vector<uint8_t>(size_t(width * height) * 4)};
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) PutPixel(picture, x, y, rgba);
    return picture;
}

// Pixels at a distance from the centre between inner and outer radius.
void DrawRing(Picture& picture, Spot centre, int32_t inner, int32_t outer, uint32_t rgba) {
    for (int32_t y = 0; y < picture.height; ++y)
        for (int32_t x = 0; x < picture.width; ++x) {
            const int32_t dx = x - centre.x;
            const int32_t dy = y - centre.y;
            const int32_t d = dx * dx + dy * dy;
            if (d >= inner * inner && d < outer * outer) PutPixel(picture, x, y, rgba);
        }
}

// A frame kRingWidth thick inside the rectangle from..to (inclusive).
void Frame(Picture& picture, Spot from, Spot to, uint32_t rgba) {
    for (int32_t y = from.y; y <= to.y; ++y)
        for (int32_t x = from.x; x <= to.x; ++x) {
            const bool edge = x < from.x + kRingWidth || x > to.x - kRingWidth ||
                              y < from.y + kRingWidth || y > to.y - kRingWidth;
            if (edge) PutPixel(picture, x, y, rgba);
        }
}

// The box inside a button's ring its caption is centred in.
CaptionBox InsideRing(Spot centre) {
    const int32_t half = kButtonRadius - kRingWidth - 4;
    return {centre.x - half, centre.y - half, 2 * half, 2 * half};
}

// False when a caption does not fit.
bool CityMap(int city, Picture* map) {
    *map = Filled(kMapWidth, kMapHeight, kMapColours[city]);
    for (int b = 0; b < 2; ++b) {
        DrawRing(*map, kButtonCentres[b], kButtonRadius - kRingWidth, kButtonRadius, kRingRgba);
        if (!Mkdata_DrawCaption(*map, InsideRing(kButtonCentres[b]), kButtonCaptions[b]))
            return false;
    }
    Frame(*map, kOkFrameFrom, kOkFrameTo, kRingRgba);
    DrawRing(*map, kCityMarks[city], 0, kMarkRadius, kMarkRgba);
    return Mkdata_DrawCaption(*map, kCityLabels[city], Mkdata_CityName(city)) &&
           Mkdata_DrawCaption(*map,
                              {kOkFrameFrom.x, kOkFrameFrom.y, kOkFrameTo.x - kOkFrameFrom.x + 1,
                               kOkFrameTo.y - kOkFrameFrom.y + 1},
                              "OK");
}

Picture Highlight() {
    Picture disc = Filled(kHighlightSide, kHighlightSide, 0);
    const int32_t half = kHighlightSide / 2;
    DrawRing(disc, {half, half}, 0, half, kMkdataCityHighlightRgba);
    return disc;
}

}  // namespace

uint32_t Mkdata_CountryMapColour(int city) { return kMapColours[city]; }

bool Mkdata_WriteCountryMap(const std::string& dir) {
    const fs::path folder = fs::path(dir) / "Menus" / "CountryMap";
    for (int city = 0; city < 3; ++city) {
        Picture map;
        if (!CityMap(city, &map) || !Mkdata_WritePng((folder / kMapFiles[city]).string(), map))
            return false;
    }
    // OK's lit look wears its word too.
    Picture ok = Filled(kOkWidth, kOkHeight, kMkdataOkButtonRgba);
    return Mkdata_DrawCaption(ok, {0, 0, kOkWidth, kOkHeight}, "OK") &&
           Mkdata_WritePng((folder / "city_hilight.png").string(), Highlight()) &&
           Mkdata_WritePng((folder / "ok-btn_on.png").string(), ok);
}

std::vector<std::string> Mkdata_CountryMapTexts() {
    // "group entry name text", the key being group x 256 + entry.
    return {"4 0 CityPlayed You have played this city already"};
}
