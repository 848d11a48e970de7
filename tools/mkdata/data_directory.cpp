/*
 * Builds the whole sample data directory by running a long chain of writers, where the first
 * failure ends the run and the stamp is written only after everything else succeeded. Pictures
 * arrive as plain pixel buffers from the drawing code and are encoded here as PNG or JPEG, while
 * the text lines of many pieces are gathered into one UTF-16 language table. The file and PNG
 * writers are also open to the other pieces, which call back into them for their own output. They
 * make missing folders themselves, so the writers need no folder set up beforehand.
 */
#include "tools/mkdata/data_directory.h"

#include "tools/mkdata/black_book_data.h"
#include "tools/mkdata/chopper_data.h"
#include "tools/mkdata/city_icons.h"
#include "tools/mkdata/city_models.h"
#include "tools/mkdata/city_scene.h"
#include "tools/mkdata/city_table.h"
#include "tools/mkdata/context_menu_data.h"
#include "tools/mkdata/counter_games_data.h"
#include "tools/mkdata/country_map_data.h"
#include "tools/mkdata/cursor_picture.h"
#include "tools/mkdata/end_of_day_data.h"
#include "tools/mkdata/font_atlas.h"
#include "tools/mkdata/game_table_files.h"
#include "tools/mkdata/heads_up_data.h"
#include "tools/mkdata/help_data.h"
#include "tools/mkdata/in_game_menu_data.h"
#include "tools/mkdata/loading_pictures.h"
#include "tools/mkdata/mafia_room_data.h"
#include "tools/mkdata/menu_data.h"
#include "tools/mkdata/message_box_pictures.h"
#include "tools/mkdata/mini_games_data.h"
#include "tools/mkdata/pda_advertising_reputation.h"
#include "tools/mkdata/pda_clothing_pages.h"
#include "tools/mkdata/pda_data.h"
#include "tools/mkdata/pda_facilities.h"
#include "tools/mkdata/pda_food_pages.h"
#include "tools/mkdata/pda_money_pages.h"
#include "tools/mkdata/pda_shop_pages.h"
#include "tools/mkdata/pda_staff_clothing.h"
#include "tools/mkdata/pda_staff_list_pages.h"
#include "tools/mkdata/pda_staff_pages.h"
#include "tools/mkdata/radial_menu_data.h"
#include "tools/mkdata/robbery_data.h"
#include "tools/mkdata/scene_files.h"
#include "tools/mkdata/session_texts.h"
#include "tools/mkdata/shop_sound_files.h"
#include "tools/mkdata/shop_view_data.h"
#include "tools/mkdata/sound_files.h"
#include "tools/mkdata/story_data.h"
#include "tools/mkdata/talk_document.h"
#include "tools/mkdata/time_menu_data.h"
#include "tools/mkdata/title_scene_data.h"
#include "tools/mkdata/title_screen_data.h"
#include "tools/mkdata/tutorial_data.h"
#include "tools/mkdata/tutorial_host_data.h"

#include <png.h>
#include <stdio.h>

#include <jpeglib.h>

#include <filesystem>
#include <fstream>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

// UTF-16LE without a byte-order mark, lines ending CR LF.
std::string Utf16Lines(const std::vector<std::string>& lines) {
    // Each char becomes one UTF-16 unit by adding a zero high byte, so "A" turns into the bytes 41
    // 00. That holds for plain ASCII texts only: a character that takes two bytes in UTF-8 would
    // come out as two separate units.
    std::string bytes;
    for (const std::string& line : lines) {
        for (char c : line) {
            bytes += c;
            bytes += '\0';
        }
        // The length of 4 has to be given, since a view made from the bare literal would end at
        // its first zero byte and hold just the CR.
        bytes += std::string_view("\r\0\n\0", 4);
    }
    return bytes;
}

bool WritePng(const fs::path& path, const Picture& picture) {
    // The error code overload keeps a failed folder from throwing. The code is not looked at,
    // because a missing folder shows up as a failed write further down.
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    // libpng's simplified interface needs the struct zeroed and its version set before the first
    // call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    // Four channels are written as RGBA and any other count as RGB. The row stride of 0 passed
    // below means rows without padding, so the buffer must hold width x height x channels bytes.
    image.format = picture.channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    const bool written =
        png_image_write_to_file(&image, path.c_str(), 0, picture.pixels.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return written;
}

// Three-channel pictures at a fixed quality, so the bytes never change.
bool WriteJpeg(const fs::path& path, const Picture& picture) {
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // The error handler goes in before jpeg_create_compress, which already reports through it.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(picture.width);
    info.image_height = static_cast<JDIMENSION>(picture.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set first, and the quality comes
    // after because the defaults would reset it.
    jpeg_set_defaults(&info);
    // TRUE keeps the quantisation values within the range a baseline JPEG allows.
    jpeg_set_quality(&info, 85, TRUE);
    jpeg_start_compress(&info, TRUE);
    // The library expects exactly image_height rows before jpeg_finish_compress, so the loop hands
    // over one row at a time, top first.
    for (int32_t y = 0; y < picture.height; ++y) {
        // Rows are packed at 3 bytes a pixel: in a picture 800 wide, row 2 starts at byte 4800.
        // The cast only drops const for the C interface, which reads the row when compressing.
        JSAMPROW row = const_cast<JSAMPLE*>(picture.pixels.data() + size_t(y) * picture.width * 3);
        jpeg_write_scanlines(&info, &row, 1);
    }
    // Finishing writes the remaining compressed data through the open file, so it has to come
    // before the close.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Closing flushes what stdio still buffers, and a write error that appears only then also
    // gives false.
    return std::fclose(file) == 0;
}

// The position is the link between name and drawing: entry i names the file that holds
// DrawFigure(i), so reordering the list would put the pictures under other names.
constexpr const char* kFigures[] = {
    "LB_AusGirl",    "LB_BrazilGirl", "LB_ChinaGirl", "LB_FranceGirl", "LB_JapanGirl",
    "LB_KoreanGirl", "LB_SAGirl",     "LB_SofiaGirl", "LB_SpainGirl",  "LB_TaiwanGirl",
    "LB_TurkeyGirl", "LB_UKGirl",     "LB_USAGirl"};

}  // namespace

// Replaces an existing file completely. A stream that failed to open stays in its failed state
// through the write, so the one check at the end covers opening and writing alike.
bool Mkdata_WriteFile(const std::string& path, std::string_view bytes) {
    std::error_code error;
    fs::create_directories(fs::path(path).parent_path(), error);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The flush pushes the buffered bytes out before the state is read. Without it an error could
    // surface in the destructor, after true had been returned.
    return static_cast<bool>(out.flush());
}

bool Mkdata_WritePng(const std::string& path, const Picture& picture) {
    return WritePng(path, picture);
}

bool Mkdata_WritePalettePng(const std::string& path, int32_t width, int32_t height,
                            const std::vector<uint8_t>& indices,
                            const std::vector<uint32_t>& palette) {
    std::error_code error;
    fs::create_directories(fs::path(path).parent_path(), error);
    // The palette must be full and there must be one index for each pixel, since libpng gets bare
    // pointers and cannot check the sizes. A mismatch returns false before the file is touched,
    // though its folders have been made by then.
    if (palette.size() != 256 || indices.size() != size_t(width) * size_t(height)) return false;
    std::vector<uint8_t> colours;
    // Entries are packed as 0xRRGGBBAA and split from the top byte down, with shifts of 24, 16, 8
    // and 0. 0x2040A0FF becomes the bytes 20 40 A0 FF, whatever the machine's byte order.
    for (uint32_t rgba : palette)
        for (int c = 0; c < 4; ++c) colours.push_back(uint8_t(rgba >> (24 - 8 * c)));
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    // More than 16 entries keeps the file at 8 bits a pixel.
    image.format = PNG_FORMAT_RGBA_COLORMAP;
    image.colormap_entries = 256;
    const bool written =
        png_image_write_to_file(&image, path.c_str(), 0, indices.data(), 0, colours.data()) != 0;
    png_image_free(&image);
    return written;
}

bool Mkdata_WriteLoadingScreen(const std::string& dir) {
    const fs::path textures = fs::path(dir) / "Misc" / "Textures";
    const fs::path loadBar = fs::path(dir) / "Menus" / "LoadBar";
    // Two shop pictures only: the boot counts them.
    const struct {
        const char* name;
        // Handed to DrawBackdrop, with a fixed and different number for each picture.
        uint32_t seed;
    } backdrops[] = {{"tex_load_shopscreen1.jpg", 1},
                     {"tex_load_shopscreen2.jpg", 2},
                     {"tex_load_seattlescreen.jpg", 3},
                     {"tex_load_lascreen.jpg", 4},
                     {"tex_load_nyscreen.jpg", 5}};
    for (const auto& backdrop : backdrops)
        if (!WriteJpeg(textures / backdrop.name, DrawBackdrop(backdrop.seed))) return false;
    if (!WritePng(loadBar / "LoadBar.png", DrawLoadBar()) ||
        !WritePng(textures / "tx8_misc_flare1.png", DrawFlare()))
        return false;
    // The 13 is the length of kFigures and has to change together with it.
    for (int32_t i = 0; i < 13; ++i)
        if (!WritePng(loadBar / (std::string(kFigures[i]) + ".png"), DrawFigure(i))) return false;
    return true;
}

bool Mkdata_WriteLanguageTable(const std::string& dir) {
    // "group entry name text".
    std::vector<std::string> lines = {"0 0 GameTitle Velloran",
                                      "0 1 Loading Loading...",
                                      "3 40 FontSampleXml The quick brown fox",
                                      "3 41 ShopCountXml %s owns %d shops",
                                      "32 6 PopupRowSample Sample line for row height",
                                      "72 1 TextBoxSample Sample line for the text box"};
    // The lines of the other pieces join the same table in the same "group entry name text" form.
    // A piece with texts of its own has to be added to this run, or its lines do not reach
    // language.dat.
    for (const std::string& line : Mkdata_MenuTexts()) lines.push_back(line);
    for (const std::string& line : Mkdata_SessionTextLines()) lines.push_back(line);
    for (const std::string& line : Mkdata_ShopViewTexts()) lines.push_back(line);
    for (const std::string& line : Mkdata_CityTexts()) lines.push_back(line);
    for (const std::string& line : Mkdata_CountryMapTexts()) lines.push_back(line);
    for (const std::string& line : Mkdata_CityIconTexts()) lines.push_back(line);
    for (const std::string& line : Mkdata_CityAdvertTexts()) lines.push_back(line);
    for (const std::string& line : Mkdata_MafiaRoomTexts()) lines.push_back(line);
    for (const std::string& line : Mkdata_BlackBookTexts()) lines.push_back(line);
    for (const std::string& line : Mkdata_TutorialTexts()) lines.push_back(line);
    for (const std::string& line : Mkdata_HelpTexts()) lines.push_back(line);
    for (const std::string& line : Mkdata_TimeMenuTexts()) lines.push_back(line);
    for (const std::string& line : Mkdata_InGameMenuTexts()) lines.push_back(line);
    for (const std::string& line : Mkdata_ContextMenuTexts()) lines.push_back(line);
    for (const std::string& line : Mkdata_MoneyPageTexts()) lines.push_back(line);
    for (const std::string& line : Mkdata_ShopPageTexts()) lines.push_back(line);
    for (const std::string& line : Mkdata_AdvertisingReputationTexts()) lines.push_back(line);
    for (const std::string& line : Mkdata_TitleScreenTexts()) lines.push_back(line);
    for (const std::string& line : Mkdata_MiniGameTexts()) lines.push_back(line);
    for (const std::string& line : Mkdata_RobberyTexts()) lines.push_back(line);
    for (const std::string& line : Mkdata_ChopperTexts()) lines.push_back(line);
    for (const std::string& line : Mkdata_CounterGameTexts()) lines.push_back(line);
    for (const std::string& line : Mkdata_StaffListPageTexts()) lines.push_back(line);
    for (const std::string& line : Mkdata_StaffPageTexts()) lines.push_back(line);
    for (const std::string& line : Mkdata_FoodPageTexts()) lines.push_back(line);
    for (const std::string& line : Mkdata_StaffClothingTexts()) lines.push_back(line);
    for (const std::string& line : Mkdata_ClothingPageTexts()) lines.push_back(line);
    for (const std::string& line : Mkdata_FacilitiesTexts()) lines.push_back(line);
    for (const std::string& line : Mkdata_EndOfDayTexts()) lines.push_back(line);
    for (const std::string& line : Mkdata_StoryTexts()) lines.push_back(line);
    return Mkdata_WriteFile((fs::path(dir) / "Misc" / "language.dat").string(), Utf16Lines(lines));
}

bool Mkdata_WriteFonts(const std::string& dir) {
    const fs::path textures = fs::path(dir) / "Misc" / "Textures";
    // Each style gives two files of one base name, the atlas as .png and the metrics as .dat, both
    // from a single DrawFont call so that they belong together.
    for (const FontStyle& style : kSampleFonts) {
        const FontFiles files = DrawFont(style);
        if (!WritePng(textures / (std::string(style.name) + ".png"), files.atlas) ||
            !Mkdata_WriteFile((textures / (std::string(style.name) + ".dat")).string(),
                              files.metrics))
            return false;
    }
    return true;
}

bool Mkdata_WriteStyleGuides(const std::string& dir) {
    return Mkdata_WriteTextureStyleGuide(dir) && Mkdata_WriteMaterialStyleGuide(dir);
}

bool Mkdata_WriteCursor(const std::string& dir) {
    return WritePng(fs::path(dir) / "Misc" / "Textures" / "tx8_curs_cursor1.png",
                    {kCursorSize, kCursorSize, 4, DrawCursorArrow()});
}

bool Mkdata_WriteFirstSettings(const std::string& dir) {
    // The settings live next to the data directory, not in it: for "game/data" the file is
    // "game/skorrel.ini".
    const fs::path path = fs::path(dir) / ".." / "skorrel.ini";
    // A file already there counts as success, so the chain in Mkdata_WriteDataDirectory goes on.
    if (fs::exists(path)) return true;
    // A first run is windowed.
    return Mkdata_WriteFile(path.string(), "[Video]\r\nFullScreen=0\r\n");
}

// The && runs the writers strictly from left to right. A failure leaves the files made so far in
// place but writes no new stamp, so an older stamp keeps its lower number: a directory marked 41
// still counts as behind 42. A new writer belongs before the stamp, and changed content needs a
// higher number in kMkdataStamp.
bool Mkdata_WriteDataDirectory(const std::string& dir) {
    return Mkdata_WriteScenes(dir) && Mkdata_WriteLanguageTable(dir) &&
           Mkdata_WriteStyleGuides(dir) && Mkdata_WriteCursor(dir) &&
           Mkdata_WriteLoadingScreen(dir) && Mkdata_WriteFonts(dir) &&
           Mkdata_WriteFirstSettings(dir) && Mkdata_WriteSounds(dir) &&
           Mkdata_WriteStaffPageSounds(dir) && Mkdata_WriteCities(dir) &&
           Mkdata_WriteGameTables(dir) && Mkdata_WriteTalkDocument(dir) &&
           Mkdata_WriteMessageBox(dir) && Mkdata_WriteMenuTextures(dir) &&
           Mkdata_WriteShopViewData(dir) && Mkdata_WriteShopSounds(dir) &&
           Mkdata_WriteCountryMap(dir) && Mkdata_WriteCityIcons(dir) &&
           Mkdata_WriteBlackBook(dir) && Mkdata_WritePdaTextures(dir) &&
           Mkdata_WriteTutorialDocuments(dir) && Mkdata_WriteHelpDocument(dir) &&
           Mkdata_WriteTutorialHost(dir) && Mkdata_WriteTimeMenu(dir) &&
           Mkdata_WriteInGameMenu(dir) && Mkdata_WriteContextMenuData(dir) &&
           Mkdata_WriteTitleScene(dir) && Mkdata_WriteTitleScreen(dir) &&
           Mkdata_WriteMiniGameData(dir) && Mkdata_WriteObjectivesPictures(dir) &&
           Mkdata_WriteHeadsUpDisplay(dir) && Mkdata_WriteRadialMenu(dir) &&
           Mkdata_WriteRobberyData(dir) && Mkdata_WriteChopperData(dir) &&
           Mkdata_WriteStoryData(dir) && Mkdata_WriteCounterGameData(dir) &&
           Mkdata_WriteFile((fs::path(dir) / kMkdataStampFile).string(),
                            std::string(kMkdataStamp) + "\n");
}
