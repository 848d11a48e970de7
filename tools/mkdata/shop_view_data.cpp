/*
 * Draws two small RGBA pictures in memory, white throughout with their shape held in alpha alone,
 * and writes them with a shared cursor picture as PNG files below Misc/Textures. One tone per
 * district then goes below the Sound folder as a WAV file. Writing stops at the first failure, and
 * files written before it stay. The text lines are handed back to the caller rather than written
 * here.
 */
#include "tools/mkdata/shop_view_data.h"

#include <cstdint>
#include <filesystem>

#include "tools/mkdata/cursor_picture.h"
#include "tools/mkdata/data_directory.h"
#include "tools/mkdata/loading_pictures.h"
#include "tools/mkdata/sound_files.h"

namespace {

namespace fs = std::filesystem;

// Both drawings count on 64: it holds whole star cells of 16 x 32 pixels, and the laser's alpha of
// 8 per pixel peaks at 31 * 8 = 248, which still fits a byte.
constexpr int32_t kSide = 64;

// Soft white specks on a clear ground: four star cells across the top half,
// as the arrival's quads take (0, 0) to (0.25, 0.5).
Picture DrawStars() {
    Picture picture{kSide, kSide, 4, std::vector<uint8_t>(kSide * kSide * 4, 0)};
    for (int32_t y = 0; y < kSide; ++y) {
        for (int32_t x = 0; x < kSide; ++x) {
            // Offsets from the middle of a 16 x 32 cell. Dividing dy squared by 4 makes the speck
            // twice as tall as wide, so it fades out at 8 pixels sideways and 16 up or down.
            const int32_t dx = (x % 16) - 8;
            const int32_t dy = (y % 32) - 16;
            const int32_t d2 = dx * dx + dy * dy / 4;
            uint8_t* p = &picture.pixels[size_t(y * kSide + x) * 4];
            p[0] = p[1] = p[2] = 255;
            // Alpha falls by 4 per unit of d2: 255 in the middle and 3 at d2 = 63. From 64 on the
            // formula would go negative and wrap to opaque in a byte, hence the cut to 0.
            p[3] = static_cast<uint8_t>(d2 >= 64 ? 0 : 255 - d2 * 4);
        }
    }
    return picture;
}

// A ribbon that is brightest along its middle.
Picture DrawLaser() {
    Picture picture{kSide, kSide, 4, std::vector<uint8_t>(kSide * kSide * 4, 0)};
    for (int32_t y = 0; y < kSide; ++y) {
        for (int32_t x = 0; x < kSide; ++x) {
            // Distance to the nearer side: columns 0 and 63 give 0, columns 31 and 32 give 31.
            const int32_t edge = x < kSide / 2 ? x : kSide - 1 - x;
            uint8_t* p = &picture.pixels[size_t(y * kSide + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(edge * 8);
        }
    }
    return picture;
}

}  // namespace

bool Mkdata_WriteShopViewData(const std::string& dir) {
    const fs::path textures = fs::path(dir) / "Misc" / "Textures";
    const Picture cursor{kCursorSize, kCursorSize, 4, DrawCursorArrow()};
    if (!Mkdata_WritePng((textures / "tx8_misc_stars.png").string(), DrawStars()) ||
        !Mkdata_WritePng((textures / "tx8_misc_laser.png").string(), DrawLaser()))
        return false;
    for (const char* name : {"tx8_curs_rotate", "tx8_curs_cursor2", "tx8_curs_cursor3"})
        if (!Mkdata_WritePng((textures / (std::string(name) + ".png")).string(), cursor))
            return false;
    const fs::path ambience = fs::path(dir) / "Sound" / "Druvo" / "Seattle" / "Ambience";
    // Pitch follows the order of the district list: 110, 165, 220 and 275 Hz.
    float frequency = 110.0f;
    for (const char* district : kMkdataAmbienceDistricts) {
        const MkdataTone tone{22050, 1, 16, 2.0f, frequency};
        if (!Mkdata_WriteFile((ambience / (std::string(district) + ".wav")).string(),
                              Mkdata_WaveBytes(tone)))
            return false;
        frequency += 55.0f;
    }
    return true;
}

// The two leading numbers make a text's number as group * 256 + entry: "34 0" is 8704 and "23 26"
// is 5914.
std::vector<std::string> Mkdata_ShopViewTexts() {
    return {"34 0 UfoChopper Send in the chopper ($2,000)",
            "34 1 UfoPay Pay them to leave ($5,000)",
            "34 2 UfoClose Close",
            "34 3 UfoVisit A UFO hovers over the shop and beams up customers one by one. "
            "What will you do?",
            "5 0 EggCash0 You found $1,000!",
            "5 1 EggCash1 You found $2,000!",
            "5 2 EggCash2 You found $3,000!",
            "5 3 EggShoes You found a pair of shoes for the wardrobe!",
            "5 4 EggSwimSuit You found a swimsuit for the wardrobe!",
            "5 5 EggDress You found a dress for the wardrobe!",
            "5 6 EggBracelet You found a piece of jewellery for the wardrobe!",
            "5 7 EggNecklace You found a necklace for the wardrobe!",
            "5 8 EggSunnies You found sunglasses for the wardrobe!",
            "5 9 EggLament Nothing inside but a sad little note.",
            "24 0 CleanUpTooPoor You need $5,000 to clean up the scorch marks.",
            "24 1 CleanUpOffer Clean up the scorch marks for $5,000?",
            "23 0 HenchmanDemand The Don sent me. He wants what you owe him, and he wants it "
            "now. Pay up, and nobody gets hurt.",
            "23 1 HenchmanCharge Deal charge: $%d",
            "23 2 HenchmanProtection Protection: $%d",
            "23 3 HenchmanTotal Total due: $%d",
            "23 4 HenchmanWarning The Don will hear about this. He does not like to wait.",
            "23 5 HenchmanGamble Gamble for it",
            "23 26 HenchmanPay Pay",
            "23 27 HenchmanRefuse Refuse"};
}
