/*
 * Builds the display's pictures in memory as solid fills and hands them to PdaPage_WritePicture,
 * first the six fixed ones and then one portrait for each girl id below kMkdataGirlCount. The
 * first write that fails ends the run with false, and files written before it stay on disk.
 */
#include "tools/mkdata/heads_up_data.h"

#include <cstdio>

#include "tools/mkdata/game_table_files.h"
#include "tools/mkdata/loading_pictures.h"
#include "tools/mkdata/pda_page_writer.h"

namespace {

constexpr int32_t kPanelSize = 256;
constexpr char kHeadsUp[] = "Menus/HeadsUp/";
constexpr char kFaces[] = "Menus/ContextMenus/";

// Only the alpha byte is zeroed, so the window keeps the panel's colour underneath. It spans x
// 106..169 and y 8..103, well inside the 256-pixel square.
Picture HeadsUpPanel() {
    Picture panel = PdaPage_Solid(kPanelSize, kPanelSize, kMkdataHudPanelColour);
    for (int32_t y = kMkdataHudWindowY; y < kMkdataHudWindowY + kMkdataHudPortraitHeight; ++y)
        for (int32_t x = kMkdataHudWindowX; x < kMkdataHudWindowX + kMkdataHudPortraitWidth; ++x)
            panel.pixels[size_t(y * kPanelSize + x) * 4 + 3] = 0;
    return panel;
}

}  // namespace

std::string Mkdata_HeadsUpName(int girlId) {
    char name[32];
    std::snprintf(name, sizeof name, "hud_girl%02d", girlId);
    return name;
}

// Red climbs by 10 and blue falls by 8 per girl: girl 0 is (70, 150, 200), girl 13 is (200, 150,
// 96). Ids must stay at 18 or below, as from 19 on red passes 255 and spills out of its byte.
uint32_t Mkdata_HeadsUpPortraitColour(int girlId) {
    return uint32_t(70 + 10 * girlId) << 16 | 150u << 8 | uint32_t(200 - 8 * girlId);
}

bool Mkdata_WriteHeadsUpDisplay(const std::string& dir) {
    const std::string hud = kHeadsUp, faces = kFaces;
    const struct {
        std::string name;
        Picture picture;
    } pictures[] = {
        {hud + "tx8_hud_panel", HeadsUpPanel()},
        {hud + "tx8_hud_counter_icon", PdaPage_Solid(50, 50, kMkdataHudCounterColour)},
        {hud + "tx8_hud_kitchen_icon", PdaPage_Solid(50, 50, kMkdataHudKitchenColour)},
        {faces + "tex_cxm_emoangry", PdaPage_Solid(48, 48, kMkdataAngryFaceColour)},
        {faces + "tex_cxm_emoneutral", PdaPage_Solid(48, 48, kMkdataNeutralFaceColour)},
        {faces + "tex_cxm_emohappy", PdaPage_Solid(48, 48, kMkdataHappyFaceColour)},
    };
    for (const auto& p : pictures)
        if (!PdaPage_WritePicture(dir, p.name, p.picture)) return false;
    for (int id = 0; id < kMkdataGirlCount; ++id)
        if (!PdaPage_WritePicture(dir, hud + Mkdata_HeadsUpName(id),
                                  PdaPage_Solid(kMkdataHudPortraitWidth, kMkdataHudPortraitHeight,
                                                Mkdata_HeadsUpPortraitColour(id))))
            return false;
    return true;
}
