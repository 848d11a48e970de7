/*
 * Describes the radial menu page as data and writes it out together with its pictures and sounds.
 * RadialMenuPage fills the spec once, Mkdata_RadialMenuPage hands out that single copy, and
 * Mkdata_WriteRadialMenu passes it to the page writer while an engine is running. The writes form
 * one chain, so the first failure ends the run and gives false.
 */
#include "tools/mkdata/radial_menu_data.h"

#include <filesystem>

#include "tools/mkdata/data_directory.h"
#include "tools/mkdata/loading_pictures.h"
#include "tools/mkdata/scene_engine.h"
#include "tools/mkdata/sound_files.h"

namespace fs = std::filesystem;
namespace palette = mkdata::palette;

namespace {

constexpr char kRadialMenuFolder[] = "Menus/RadialMenu/";

// Its caption is a short word: the buttons are small.
PdaButtonSpec RadialButton(const char* name, float x, float y, float size, uint32_t rgb,
                           const char* label, const char* tip, const char* caption) {
    // The one size fills both width and height, so a button is square, and the label and the tip
    // each become a list of one entry.
    return {name, x, y, size, size, PdaPage_Colour(rgb), {label}, {tip}, false, {}, caption};
}

PdaPageSpec RadialMenuPage() {
    PdaPageSpec page;
    page.path = kMkdataRadialMenu;
    page.width = 170.0f;
    page.height = 185.0f;
    page.anchorMode = kPdaPageBottomRight;
    // Clear: the view shows round the buttons and takes the clicks there.
    page.colour = {0, 0, 0, 0};
    // The buttons have to stay inside the 170 x 185 page: the display button reaches x = 123 + 42
    // = 165 and the kitchen button y = 147 + 35 = 182.
    page.buttons = {
        RadialButton("cityshop-btn", 2, 65, 42, palette::kRadialCityButton, "city",
                     "TCity / Shop view", "View"),
        RadialButton("pda-btn", 78, 73, 42, palette::kRadialOrganiserButton, "pda", "TPDA", "PDA"),
        RadialButton("hud-btn", 123, 1, 42, palette::kRadialDisplayButton, "hud",
                     "THead Up Display", "HUD"),
        RadialButton("kitchen-btn", 76, 147, 35, palette::kRadialKitchenButton, "kitchen",
                     "TKitchen Camera", "Cook"),
        RadialButton("camera-btn", 128, 108, 38, palette::kRadialCameraButton, "camera",
                     "TMove Camera", "Cam"),
        RadialButton("options-btn", 40, 10, 40, palette::kRadialOptionsButton, "options",
                     "TOptions / Settings", "Menu"),
    };
    return page;
}

Picture GreyOut() {
    Picture picture = PdaPage_Solid(42, 42, kMkdataGreyOutColour);
    // Every pixel takes four bytes with alpha last, so starting at 3 and stepping by 4 sets the
    // alpha and leaves the colour bytes as PdaPage_Solid made them.
    for (size_t i = 3; i < picture.pixels.size(); i += 4) picture.pixels[i] = kMkdataGreyOutAlpha;
    return picture;
}

bool WriteSound(const fs::path& sound, const char* name, MkdataTone tone) {
    return Mkdata_WriteFile((sound / (std::string(name) + ".wav")).string(),
                            Mkdata_WaveBytes(tone));
}

}  // namespace

const PdaPageSpec& Mkdata_RadialMenuPage() {
    static const PdaPageSpec page = RadialMenuPage();
    return page;
}

bool Mkdata_WriteRadialMenu(const std::string& dir) {
    // Declared before the writes so that the engine lasts until the whole chain has been
    // evaluated.
    const mkdata::SceneEngine engine;
    if (!engine.Started()) return false;
    const std::string folder = kRadialMenuFolder;
    const fs::path sound = fs::path(dir) / "Sound";
    return Mkdata_WritePdaPage(dir, Mkdata_RadialMenuPage()) &&
           PdaPage_WritePicture(dir, folder + "RadialMenu_kitchen-select",
                                PdaPage_Solid(35, 35, kMkdataKitchenSelectColour)) &&
           PdaPage_WritePicture(dir, folder + "RadialMenu_kitchen-hilight",
                                PdaPage_Solid(35, 35, kMkdataKitchenHighlightColour)) &&
           PdaPage_WritePicture(dir, folder + "tx8_rmn_greyout", GreyOut()) &&
           WriteSound(sound, "Druvo/Button Events/Radial Menu/Click",
                      {22050, 1, 16, 0.1f, 1500.0f}) &&
           WriteSound(sound, "Druvo/Radial Menu/Click", {22050, 1, 16, 0.1f, 1500.0f}) &&
           WriteSound(sound, "Druvo/Radial Menu/Roll Over", {22050, 1, 16, 0.2f, 660.0f});
}
