/*
 * Builds the time menu's page in memory and writes it out with its pictures and roll-over sound.
 * Mkdata_TimeMenuPage hands out one shared page, which Mkdata_WriteTimeMenu writes before the
 * rest; the chain stops at the first file that fails and leaves those already written. The text
 * lines are returned, not written.
 */
#include "tools/mkdata/time_menu_data.h"

#include <filesystem>

#include "tools/mkdata/data_directory.h"
#include "tools/mkdata/loading_pictures.h"
#include "tools/mkdata/scene_engine.h"
#include "tools/mkdata/sound_files.h"

namespace fs = std::filesystem;

namespace {

// A speed button under its speed icon (the icons sit where the page
// framework draws them, from the window's bottom-left corner).
PdaButtonSpec SpeedButton(const char* name, float x, float y, float w, float h, uint32_t rgb,
                          const char* label, const char* tip) {
    return {name, x, y, w, h, PdaPage_Colour(rgb), {label}, {"rollover", tip}, true};
}

PdaPageSpec TimeMenuPage() {
    PdaPageSpec page;
    page.path = kMkdataTimeMenu;
    page.width = 270.0f;
    page.height = 130.0f;
    page.anchorMode = kPdaPageBottomLeft;
    // Clear: the bar, the cash and the pop-ups show through.
    page.colour = {0, 0, 0, 0};
    // x10 and x100 share a column from x 35 to 80. The first ends at 70 + 21 = 91 and the second
    // starts at 93, so they do not overlap; x1 ends at x 32, left of both.
    page.buttons = {
        SpeedButton("x1_btn", 0, 73, 32, 35, mkdata::palette::kTimeNormalButton, "x1",
                    "TReturn to Normal Game Speed"),
        SpeedButton("x10_btn", 35, 70, 45, 21, mkdata::palette::kTimeFasterButton, "x10",
                    "TIncrease Game Speed by 10"),
        SpeedButton("x100_btn", 35, 93, 45, 21, mkdata::palette::kTimeFastestButton, "x100",
                    "TIncrease Game Speed by 100"),
    };
    return page;
}

Picture SolidTimePicture(int32_t width, int32_t height, std::array<uint8_t, 3> rgb) {
    Picture picture{width, height, 4, {}};
    // Each pass appends one opaque pixel, so the buffer ends at width * height * 4 bytes: 36864
    // for the 96 x 96 dial.
    for (int32_t i = 0; i < width * height; ++i)
        picture.pixels.insert(picture.pixels.end(), {rgb[0], rgb[1], rgb[2], 255});
    return picture;
}

}  // namespace

const PdaPageSpec& Mkdata_TimeMenuPage() {
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const PdaPageSpec page = TimeMenuPage();
    return page;
}

bool Mkdata_WriteTimeMenu(const std::string& dir) {
    // Comes first and lives to the end of the function, because the page writer needs a running
    // engine.
    const mkdata::SceneEngine engine;
    if (!engine.Started()) return false;
    const fs::path root(dir);
    const fs::path time = root / "Menus" / "TimeMenu";
    return Mkdata_WritePdaPage(dir, Mkdata_TimeMenuPage()) &&
           Mkdata_WritePng((time / "tx8_time_timeOfDay.png").string(),
                           SolidTimePicture(kMkdataDialSize, kMkdataDialSize, kMkdataDialColour)) &&
           Mkdata_WritePng((time / "tx1_repBackground.png").string(),
                           SolidTimePicture(32, 8, kMkdataRepBackgroundColour)) &&
           Mkdata_WritePng(
               (root / "Misc" / "Textures" / "rep_low.png").string(),
               SolidTimePicture(8, 8, Mkdata_RgbBytes(mkdata::palette::kReputationLow))) &&
           Mkdata_WriteFile((root / "Sound" / "MenuSounds" / "RollOver1.wav").string(),
                            Mkdata_WaveBytes({22050, 1, 16, 0.1f, 1100.0f}));
}

std::vector<std::string> Mkdata_TimeMenuTexts() {
    // The day line takes a number and then a string, in that order. Entries 19 to 25 run from
    // Monday to Sunday without a gap.
    return {"38 19 WeekdayMonday Monday",       "38 20 WeekdayTuesday Tuesday",
            "38 21 WeekdayWednesday Wednesday", "38 22 WeekdayThursday Thursday",
            "38 23 WeekdayFriday Friday",       "38 24 WeekdaySaturday Saturday",
            "38 25 WeekdaySunday Sunday",       "73 0 TimeMenuDay Day %d, %s"};
}
