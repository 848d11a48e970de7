#include <gtest/gtest.h>

#include <png.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "framework/scene/xml_document.h"
#include "game/city/mafia_menu_layout.h"
#include "game/screens/organiser/course_texts.h"
#include "game/screens/organiser/pda_page_ids.h"
#include "tests/support/file_fixture.h"
#include "tools/mkdata/anm_manifest.h"
#include "tools/mkdata/city_icons.h"
#include "tools/mkdata/city_layout.h"
#include "tools/mkdata/context_menu_data.h"
#include "tools/mkdata/data_directory.h"
#include "tools/mkdata/end_of_day_data.h"
#include "tools/mkdata/mafia_room_data.h"
#include "tools/mkdata/pda_advertising_reputation.h"
#include "tools/mkdata/pda_clothing_pages.h"
#include "tools/mkdata/pda_data.h"
#include "tools/mkdata/pda_facilities.h"
#include "tools/mkdata/pda_food_pages.h"
#include "tools/mkdata/pda_main_page.h"
#include "tools/mkdata/pda_money_pages.h"
#include "tools/mkdata/pda_shop_pages.h"
#include "tools/mkdata/pda_staff_clothing.h"
#include "tools/mkdata/pda_staff_list_pages.h"
#include "tools/mkdata/pda_staff_pages.h"
#include "tools/mkdata/radial_menu_data.h"
#include "tools/mkdata/time_menu_data.h"
#include "tools/mkdata/title_items.h"

namespace mkdata_test {
namespace {

namespace fs = std::filesystem;

std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every file below dir with its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), dir).string()] = Contents(entry.path());
    return files;
}

class MkdataTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(folder.root().empty()); }
    test::TempTree folder;
    const fs::path root = folder.root();
};

TEST_F(MkdataTest, SameOutputEveryTimeWithAStampAndTheFilesTheBootReads) {
    ASSERT_TRUE(Mkdata_WriteDataDirectory((root / "a" / "GameData").string()));
    ASSERT_TRUE(Mkdata_WriteDataDirectory((root / "b" / "GameData").string()));
    EXPECT_EQ(Snapshot(root / "a"), Snapshot(root / "b"));

    const fs::path data = root / "a" / "GameData";
    EXPECT_EQ(Contents(data / kMkdataStampFile), std::string(kMkdataStamp) + "\n");
    EXPECT_EQ(Contents(root / "a" / "skorrel.ini"), "[Video]\r\nFullScreen=0\r\n");
    // UTF-16LE lines ending CR LF, no byte-order mark.
    const std::string text = Contents(data / "Misc" / "language.dat");
    ASSERT_GE(text.size(), 4u);
    EXPECT_EQ(text.substr(0, 2), std::string("0\0", 2));
    EXPECT_EQ(text.substr(text.size() - 4), std::string("\r\0\n\0", 4));
    // Each text's number (group and entry) once: a second line would hide the first.
    {
        std::string narrow;
        for (size_t i = 0; i < text.size(); i += 2) narrow += text[i];
        std::istringstream lines(narrow);
        std::map<std::string, int> seen;
        for (std::string line; std::getline(lines, line);) {
            std::istringstream fields(line);
            std::string group, entry;
            fields >> group >> entry;
            EXPECT_EQ(++seen[group + " " + entry], 1) << line;
        }
    }
    // Written by the game's XML writer and read back by its reader.
    {
        XmlDocument guide;
        ASSERT_TRUE(guide.Load((data / "Misc" / "materialstyleguide.xml").string().c_str()));
        XmlNode* scene = guide.GetRoot()->GetFirstChildRaw();
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(scene->GetName(), "scene");
        EXPECT_EQ(scene->GetAttribute("name"),
                  "wld_shop_city1");  // lower case: its pfx entries apply
        std::vector<std::string> kinds;
        for (XmlNode* child = scene->GetFirstChildRaw(); child; child = child->GetNextSibling())
            kinds.push_back(child->GetName());
        EXPECT_EQ(kinds, (std::vector<std::string>{"material", "material", "material", "material",
                                                   "pfx", "glow"}));
    }
    for (const char* guide : {"texturestyleguide", "materialstyleguide"}) {
        XmlDocument document;
        ASSERT_TRUE(
            document.Load((data / "Misc" / (std::string(guide) + ".xml")).string().c_str()));
        ASSERT_NE(document.GetRoot(), nullptr) << guide;
        EXPECT_EQ(document.GetRoot()->GetName(), guide);
    }

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    const std::string cursor = (data / "Misc" / "Textures" / "tx8_curs_cursor1.png").string();
    ASSERT_TRUE(png_image_begin_read_from_file(&image, cursor.c_str()));
    EXPECT_EQ(image.width, 32u);
    EXPECT_EQ(image.height, 32u);
    EXPECT_TRUE(image.format & PNG_FORMAT_FLAG_ALPHA);
    png_image_free(&image);
}

// The organiser's pages leave where their buttons are, each page once
// however often it is written, with the way its screen places it.
TEST_F(MkdataTest, TheManifestPlacesEachPagesButtonsOnce) {
    ASSERT_TRUE(Mkdata_WriteDataDirectory((root / "a" / "GameData").string()));
    ASSERT_TRUE(Mkdata_WriteDataDirectory((root / "b" / "GameData").string()));
    size_t accountsButtons = 0;
    for (const MkdataAnmButton& button : Mkdata_AnmManifest())
        accountsButtons += button.page == kMkdataDailyAccountsPage;
    EXPECT_EQ(accountsButtons, 2u);
    const struct {
        const char* page;
        const char* label;
        const char* button;
        float x, y, width, height, pageWidth, pageHeight;
        int32_t anchorMode;
    } cases[] = {
        {kMkdataMainPage, "recruitment", "mm_recruit-btn", 150, 360, 220, 90, 800, 600, 10},
        {kMkdataDailyAccountsPage, "exit", "exit-btn", 60, 520, 200, 50, 800, 600, 1},
        {kMkdataRadialMenu, "options", "options-btn", 40, 10, 40, 40, 170, 185, 6},
        {kMkdataTimeMenu, "x10", "x10_btn", 35, 70, 45, 21, 270, 130, 4},
        {kMkdataTimeMenu, "x100", "x100_btn", 35, 93, 45, 21, 270, 130, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const MkdataAnmButton* button = Mkdata_FindAnmButton(c.page, c.label);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->button, c.button);
        EXPECT_EQ(button->x, c.x);
        EXPECT_EQ(button->y, c.y);
        EXPECT_EQ(button->width, c.width);
        EXPECT_EQ(button->height, c.height);
        EXPECT_EQ(button->pageWidth, c.pageWidth);
        EXPECT_EQ(button->pageHeight, c.pageHeight);
        EXPECT_EQ(button->anchorMode, c.anchorMode);
    }
    EXPECT_EQ(Mkdata_FindAnmButton(kMkdataMainPage, "rRecruitment"), nullptr);  // a roll-over
}

TEST_F(MkdataTest, ThePlayersSettingsAreNeverOverwritten) {
    fs::create_directories(root / "GameData");
    std::ofstream(root / "skorrel.ini") << "[Video]\nFullScreen=1\n";
    ASSERT_TRUE(Mkdata_WriteDataDirectory((root / "GameData").string()));
    EXPECT_EQ(Contents(root / "skorrel.ini"), "[Video]\nFullScreen=1\n");
}

// The image's size and channels through libpng's simple reader, with its
// pixels as RGBA.
struct ReadPicture {
    uint32_t width = 0;
    uint32_t height = 0;
    bool alpha = false;
    std::vector<uint8_t> rgba;
};

ReadPicture ReadPng(const fs::path& path) {
    ReadPicture picture;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.string().c_str())) return picture;
    picture.width = image.width;
    picture.height = image.height;
    picture.alpha = image.format & PNG_FORMAT_FLAG_ALPHA;
    image.format = PNG_FORMAT_RGBA;
    picture.rgba.resize(PNG_IMAGE_SIZE(image));
    png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr);
    return picture;
}

TEST_F(MkdataTest, TheLoadingScreensPictures) {
    const fs::path data = root / "GameData";
    ASSERT_TRUE(Mkdata_WriteDataDirectory(data.string()));
    for (const char* name : {"tex_load_shopscreen1", "tex_load_shopscreen2",
                             "tex_load_seattlescreen", "tex_load_lascreen", "tex_load_nyscreen"}) {
        const std::string jpeg =
            Contents(data / "Misc" / "Textures" / (std::string(name) + ".jpg"));
        ASSERT_GE(jpeg.size(), 4u) << name;
        EXPECT_EQ(jpeg.substr(0, 2), "\xFF\xD8") << name;
    }
    EXPECT_FALSE(fs::exists(data / "Misc" / "Textures" / "tex_load_shopscreen3.jpg"));

    const ReadPicture bar = ReadPng(data / "Menus" / "LoadBar" / "LoadBar.png");
    EXPECT_EQ(bar.width, 278u);
    EXPECT_EQ(bar.height, 152u);
    EXPECT_TRUE(bar.alpha);
    // The load bar's flare is the sun's first ghost; the city's flare, second
    // ghost and boat wake lie beside, and the busy city's loop keeps the
    // percent sign in its file name.
    for (const char* picture :
         {"Misc/Textures/tx8_misc_flare1.png", "Misc/Textures/tx8_misc_flare2.png",
          "Misc/Textures/tx8_misc_sunflare.png", "Cities/Textures/tx8_boat_wake.png"}) {
        EXPECT_TRUE(ReadPng(data / picture).alpha) << picture;
    }
    EXPECT_EQ(Contents(data / "Sound" / "district ambience" / "%city_busy1.wav").substr(0, 4),
              "RIFF");

    size_t figures = 0;
    for (const auto& entry : fs::directory_iterator(data / "Menus" / "LoadBar")) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("LB_", 0) != 0) continue;
        ++figures;
        const ReadPicture figure = ReadPng(entry.path());
        EXPECT_EQ(figure.width % 4, 0u) << name;
        EXPECT_EQ(figure.height % 4, 0u) << name;
        size_t clear = 0;
        size_t opaque = 0;
        for (size_t i = 3; i < figure.rgba.size(); i += 4) {
            clear += figure.rgba[i] == 0;
            opaque += figure.rgba[i] == 255;
        }
        EXPECT_GT(clear, 0u) << name;  // the mask shows the figure's shape
        EXPECT_GT(opaque, 0u) << name;
    }
    EXPECT_EQ(figures, 13u);
}

// The table's texts by key (group x 256 + entry), read back as the game
// reads its lines.
std::map<int, std::string> TextsByKey(const fs::path& table) {
    const std::string bytes = Contents(table);
    std::string narrow;
    for (size_t i = 0; i < bytes.size(); i += 2) narrow += bytes[i];
    std::map<int, std::string> texts;
    std::istringstream lines(narrow);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        int group = 0, entry = 0;
        std::string name, text;
        fields >> group >> entry >> name;
        std::getline(fields >> std::ws, text);
        if (!text.empty() && text.back() == '\r') text.pop_back();
        texts[group * 256 + entry] = text;
    }
    return texts;
}

// Words a player reads: letters, and not one word numbered ("Tip 5").
bool IsWords(const std::string& text) {
    size_t letters = 0;
    for (char c : text) letters += std::isalpha(static_cast<unsigned char>(c)) ? 1 : 0;
    const size_t space = text.find(' ');
    const bool numbered = space != std::string::npos &&
                          text.find(' ', space + 1) == std::string::npos &&
                          text.find_first_not_of("0123456789", space + 1) == std::string::npos;
    return letters >= 3 && !numbered;
}

// Pixels near white inside the box: a caption's glyphs on the stand-in
// colours.
size_t CaptionPixels(const ReadPicture& picture, const MkdataTitleItemBox& box) {
    size_t white = 0;
    for (int32_t y = box.y; y < box.y + box.height && uint32_t(y) < picture.height; ++y)
        for (int32_t x = box.x; x < box.x + box.width && uint32_t(x) < picture.width; ++x) {
            const uint8_t* p = &picture.rgba[(size_t(y) * picture.width + size_t(x)) * 4];
            white += p[0] > 230 && p[1] > 230 && p[2] > 230;
        }
    return white;
}

size_t CaptionPixels(const ReadPicture& picture) {
    return CaptionPixels(picture, {0, 0, int32_t(picture.width), int32_t(picture.height)});
}

// The objectives, the organiser's menu buttons and their hover tips say
// what they are in words, and each button's picture wears its caption.
TEST_F(MkdataTest, TheFirstScreensTextsAreWordsAndTheButtonsWearTheirCaptions) {
    const fs::path data = root / "GameData";
    ASSERT_TRUE(Mkdata_WriteDataDirectory(data.string()));
    const std::map<int, std::string> texts = TextsByKey(data / "Misc" / "language.dat");
    for (int key = kMkdataFirstObjectiveText; key <= kMkdataLastObjectiveText; ++key) {
        ASSERT_EQ(texts.count(key), 1u) << key;
        EXPECT_TRUE(IsWords(texts.at(key))) << key << ": " << texts.at(key);
    }
    size_t tips = 0;
    for (const auto& [key, text] : texts) {
        if (key / 256 != 41) continue;
        ++tips;
        EXPECT_TRUE(IsWords(text)) << key << ": " << text;
    }
    EXPECT_GT(tips, 50u);

    const fs::path mainFolder = data / fs::path(kMkdataMainPage).parent_path();
    for (const PdaButtonSpec& b : Mkdata_MainPage().buttons) {
        SCOPED_TRACE(b.name);
        EXPECT_TRUE(IsWords(b.caption)) << b.caption;
        const ReadPicture picture = ReadPng(mainFolder / (PdaPage_CaptionTexture(b) + ".png"));
        ASSERT_EQ(picture.width, uint32_t(b.width));
        ASSERT_EQ(picture.height, uint32_t(b.height));
        // The button's colour in the corner, the caption's white inside.
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(picture.rgba[size_t(c)], uint8_t(b.colour[size_t(c)]));
        EXPECT_GT(CaptionPixels(picture), 40u);
    }
    // The stand-in pages' buttons, the title's items, the in-game menu's
    // index and the objectives list's heading and base (which names the key
    // that hides the list) too.
    for (const mkdata::PdaButton& b : mkdata::PdaPageButtons()) EXPECT_FALSE(b.caption.empty());
    const ReadPicture title =
        ReadPng(data / "Menus" / "TitleScreen" / (std::string(Mkdata_TitlePageName(0)) + ".png"));
    for (int item = 0; Mkdata_TitleItemBox(0, item).width > 0; ++item)
        EXPECT_GT(CaptionPixels(title, Mkdata_TitleItemBox(0, item)), 40u) << "item " << item;
    EXPECT_GT(CaptionPixels(ReadPng(data / "Menus" / "InGameMenu" / "tx1_igm_index.png")), 200u);
    for (const ObjectivesPicture& picture :
         {kMkdataObjectivesPictures[0], kMkdataObjectivesPictures[1]})
        EXPECT_GT(CaptionPixels(ReadPng(data / (std::string(picture.name) + ".png"))), 40u)
            << picture.name;
}

// The organiser's pages and the day's report, each written by its own writer.
std::vector<const PdaPageSpec*> OrganiserPages() {
    std::vector<const PdaPageSpec*> pages = {
        &Mkdata_MainPage(),          &Mkdata_StaffMainPage(),       &Mkdata_StaffRecruitmentPage(),
        &Mkdata_StaffProfilePage(),  &Mkdata_StaffAllocationPage(), &Mkdata_StaffDevelopmentPage(),
        &Mkdata_StaffClothingPage(), &Mkdata_AccountsPage(),        &Mkdata_LoansPage(),
        &Mkdata_FacilitiesPage(),    &Mkdata_DailyAccountsPage(),   &Mkdata_HottestProductPage()};
    for (int id : {PdaPageId::ProductsShopSelection, PdaPageId::FacilitiesShopSelection,
                   PdaPageId::Products, PdaPageId::Inventory})
        pages.push_back(Mkdata_ShopPage(id));
    for (int id : {PdaPageId::FoodEnter, PdaPageId::FoodWholesale, PdaPageId::FoodCheckout})
        pages.push_back(Mkdata_FoodPage(id));
    for (int id :
         {PdaPageId::ClothingEnter, PdaPageId::ClothingWholesale, PdaPageId::ClothingCheckout})
        pages.push_back(Mkdata_ClothingPage(id));
    for (int id :
         {PdaPageId::Advertising, PdaPageId::PlayerReputation, PdaPageId::CompetitorReputation})
        pages.push_back(Mkdata_AdvertisingReputationPage(id));
    return pages;
}

// Buttons the pages draw their own pictures or lines over: portraits (the
// staff rows' and the duty slots'), order lines, clothes, the facility
// preview, the lock lamps.
bool DrawnOver(const std::string& name) {
    for (const char* start :
         {"employee",  "staffProfile", "staff1",    "staff2",        "staff3",
          "staff4",    "counter1",     "counter2",  "upkeep",        "cooking",
          "pane",      "clothing1",    "clothing2", "clothing3",     "clothing4",
          "clothing5", "clothing6",    "clothing7", "clothing8",     "item1",
          "item2",     "item3",        "item4",     "itemsLeft-btn", "itemsRight-btn",
          "picture",   "previewArea",  "lock",      "rotate"})
        if (name.rfind(start, 0) == 0) return true;
    return false;
}

// What a button, a figure's name or a mark says shows as white glyphs in its
// picture; the figures the report and the accounts print have their names.
TEST_F(MkdataTest, EveryOrganiserButtonAndFigureRowWearsItsWords) {
    const fs::path data = root / "GameData";
    ASSERT_TRUE(Mkdata_WriteDataDirectory(data.string()));
    size_t captioned = 0;
    for (const PdaPageSpec* page : OrganiserPages()) {
        ASSERT_NE(page, nullptr);
        SCOPED_TRACE(page->path);
        const fs::path pageFolder = data / fs::path(page->path).parent_path();
        std::vector<PdaButtonSpec> faces = page->buttons;
        for (const PdaPageWords& words : page->words)
            faces.push_back(PdaPage_WordsFace(*page, words));
        for (const PdaButtonSpec& b : faces) {
            if (b.caption.empty()) {
                EXPECT_TRUE(DrawnOver(b.name)) << b.name << " shows no words";
                continue;
            }
            ++captioned;
            const ReadPicture picture = ReadPng(pageFolder / (PdaPage_CaptionTexture(b) + ".png"));
            // A small button's sign shows a few white pixels, a word many.
            EXPECT_GT(CaptionPixels(picture), 2 * b.caption.size()) << b.name << ": " << b.caption;
        }
    }
    EXPECT_GT(captioned, 150u);
    EXPECT_EQ(Mkdata_AccountsPage().words.size(), 6u);
    EXPECT_EQ(Mkdata_DailyAccountsPage().words.size(), 6u);
    EXPECT_EQ(Mkdata_HottestProductPage().words.size(), 4u);
    // Each column of the products' rows has a head between the group tabs
    // (to y 190) and the first row (from y 228): the name from x 80, the
    // prices, mark-up and portions centred on their x.
    for (const float column : {80.0f, 238.0f, 300.0f, 362.0f, 418.0f}) {
        const std::vector<PdaPageWords>& heads = Mkdata_ShopPage(PdaPageId::Products)->words;
        EXPECT_EQ(std::count_if(heads.begin(), heads.end(),
                                [column](const PdaPageWords& w) {
                                    return w.x <= column && column < w.x + w.width && w.y >= 190 &&
                                           w.y + w.height <= 228;
                                }),
                  1)
            << column;
    }

    // The map's two city buttons, OK on it and OK's lit look.
    const fs::path map = data / "Menus" / "CountryMap";
    const ReadPicture seattle = ReadPng(map / "citymap_seattle.png");
    for (const MkdataTitleItemBox& button :
         {MkdataTitleItemBox{339, 71, 44, 44}, {339, 138, 44, 44}, {315, 204, 38, 17}})
        EXPECT_GT(CaptionPixels(seattle, button), 4u) << button.x << ", " << button.y;
    EXPECT_GT(CaptionPixels(ReadPng(map / "ok-btn_on.png")), 8u);
    // Each map names its city beside its mark: Seattle's and Los Angeles's
    // right of it, New York's left of it, clear of the buttons.
    const struct {
        const char* file;
        MkdataTitleItemBox name;
    } cities[] = {{"citymap_seattle.png", {72, 38, 110, 24}},
                  {"citymap_losangeles.png", {92, 218, 110, 24}},
                  {"citymap_newyork.png", {208, 98, 110, 24}}};
    for (const auto& city : cities)
        EXPECT_GT(CaptionPixels(ReadPng(map / city.file), city.name), 40u) << city.file;

    // A hired row's mark says so and leaves her portrait showing above it;
    // the selected row's frame, drawn over both, is clear in its middle.
    const ReadPicture hired = ReadPng(data / "Misc" / "Textures" / "tex_misc_portrait_hired.png");
    EXPECT_GT(CaptionPixels(hired), 20u);
    EXPECT_EQ(hired.rgba[3], 0u);
    const ReadPicture frame = ReadPng(data / "Misc" / "Textures" / "tex_misc_portrait_select.png");
    const size_t middle = (size_t(frame.height / 2) * frame.width + frame.width / 2) * 4;
    EXPECT_EQ(frame.rgba[middle + 3], 0u);
}

// Each context menu icon says in a word what it does, and each icon of the
// city's strip where it leads: white over its colour, which still shows at
// its corner.
TEST_F(MkdataTest, EveryContextMenuAndCityIconWearsItsWord) {
    const fs::path data = root / "GameData";
    ASSERT_TRUE(Mkdata_WriteDataDirectory(data.string()));
    for (int icon = 0; icon < kMkdataContextIcons; ++icon) {
        const std::string word = Mkdata_ContextIconWord(icon);
        SCOPED_TRACE(word);
        EXPECT_TRUE(IsWords(word));
        const ReadPicture picture = ReadPng(data / (Mkdata_ContextIconPath(icon) + ".png"));
        ASSERT_EQ(picture.width, uint32_t(kMkdataContextIconSide));
        ASSERT_EQ(picture.height, uint32_t(kMkdataContextIconSide));
        const uint32_t rgba = Mkdata_ContextIconRgba(icon);
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(picture.rgba[size_t(c)], uint8_t(rgba >> (24 - 8 * c))) << "channel " << c;
        EXPECT_GT(CaptionPixels(picture), 4 * word.size());
    }
    const std::vector<std::string> cityIcons = Mkdata_CityIconNames();
    EXPECT_GT(cityIcons.size(), 20u);
    for (const std::string& name : cityIcons) {
        SCOPED_TRACE(name);
        const ReadPicture picture = ReadPng(data / "Menus" / "City" / (name + ".png"));
        ASSERT_GT(picture.width, 0u);
        const uint32_t rgb = Mkdata_CityIconColour(name);
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(picture.rgba[size_t(c)], uint8_t(rgb >> (16 - 8 * c))) << "channel " << c;
        // A rival's number in a small size shows the fewest.
        EXPECT_GT(CaptionPixels(picture), 20u);
    }
    // The district name labels the city floats over a hovered district: each
    // band, about a quarter of its atlas, prints its district's word.
    for (int label = 0; label < mkdata::city::kDistrictLabels; ++label) {
        if (!*mkdata::city::kDistrictWords[label]) continue;
        SCOPED_TRACE(mkdata::city::kDistrictWords[label]);
        const ReadPicture atlas =
            ReadPng(data / "Cities" / "Textures" /
                    ("tx8_dist_districts" + std::to_string(label / 4 + 1) + ".png"));
        EXPECT_GT(CaptionPixels(atlas, {0, label % 4 * 64 + 8, int32_t(atlas.width), 48}), 40u);
    }
}

// The Don's topic menu names each topic where its button lies, so a
// newcomer sees where the loan is; the tutorial box's paging buttons say
// which way they turn.
TEST_F(MkdataTest, TheDonsTopicsAndTheTutorialsPagingButtonsWearTheirWords) {
    const fs::path data = root / "GameData";
    ASSERT_TRUE(Mkdata_WriteDataDirectory(data.string()));
    const ReadPicture menu = ReadPng(data / "Menus" / "Mafia GUI" / "tex_mafia_menu.png");
    ASSERT_EQ(menu.width, uint32_t(kMafiaMenuWidth));
    ASSERT_EQ(menu.height, uint32_t(kMafiaMenuHeight));
    for (int topic = 0; topic < kMafiaTopics; ++topic) {
        const std::string word = kMkdataMafiaTopicWords[topic];
        SCOPED_TRACE(word);
        const CaptionBox b = Mkdata_MafiaTopicBox(topic);
        EXPECT_GT(CaptionPixels(menu, {b.x, b.y, b.width, b.height}), 4 * word.size());
    }
    for (const char* name :
         {"tex_menu_next", "tex_menu_next_rollover", "tex_menu_back", "tex_menu_back_rollover"}) {
        SCOPED_TRACE(name);
        EXPECT_GT(
            CaptionPixels(ReadPng(data / "Menus" / "MessageBox" / (std::string(name) + ".png"))),
            16u);
    }
}

// The grey laid over the options' selected video mode is stretched along
// the row: any shape in it would lie over the mode's words as a bar.
TEST_F(MkdataTest, TheGreyOverlayIsOneGrey) {
    const fs::path data = root / "GameData";
    ASSERT_TRUE(Mkdata_WriteDataDirectory(data.string()));
    const ReadPicture grey = ReadPng(data / (std::string(kMkdataGreyOverlay) + ".png"));
    ASSERT_GT(grey.rgba.size(), 4u);
    size_t odd = 0;
    for (size_t i = 0; i < grey.rgba.size(); ++i) odd += grey.rgba[i] != grey.rgba[i % 4];
    EXPECT_EQ(odd, 0u);
}

// A saved game's two lines and the kinds of game they name read as words.
TEST_F(MkdataTest, TheSaveDescriptionsTextsAreWords) {
    const fs::path data = root / "GameData";
    ASSERT_TRUE(Mkdata_WriteDataDirectory(data.string()));
    const std::map<int, std::string> texts = TextsByKey(data / "Misc" / "language.dat");
    std::vector<int> keys = {5636, 5637, 5638};
    for (int key = 10240; key <= 10266; ++key) keys.push_back(key);
    for (int key : keys) {
        ASSERT_EQ(texts.count(key), 1u) << key;
        // The second line's pieces end in the space before the next.
        std::string text = texts.at(key);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        EXPECT_TRUE(IsWords(text)) << key << ": " << text;
        EXPECT_EQ(text.find("detail"), std::string::npos) << key;
    }
    EXPECT_EQ(texts.at(10262), "Full campaign");
}

// The development page shows a course's title and description by its
// place in the training table, whose type is the statistic it trains.
TEST_F(MkdataTest, EachCourseNamesTheStatisticItTrains) {
    const fs::path data = root / "GameData";
    ASSERT_TRUE(Mkdata_WriteDataDirectory(data.string()));
    const std::map<int, std::string> texts = TextsByKey(data / "Misc" / "language.dat");
    XmlDocument gifts;
    ASSERT_TRUE(gifts.Load((data / "Girls" / "gifts.xml").string().c_str()));
    int course = 0;
    for (XmlNode* node = gifts.FindNode("training", true); node;
         node = node->GetNextSibling(), ++course) {
        ASSERT_LT(course, kCourseTextCount);
        const std::string stat = Mkdata_StatName(std::stoi(node->GetAttribute("type")));
        SCOPED_TRACE("course " + std::to_string(course) + ", " + stat);
        EXPECT_NE(texts.at(static_cast<int>(kFirstCourseTitleText + course)).find(stat),
                  std::string::npos);
        EXPECT_NE(texts.at(static_cast<int>(kCourseAboutText[course])).find(stat),
                  std::string::npos);
    }
    EXPECT_EQ(course, kCourseTextCount);
}

// A girl's tiredness and walk-out notices and the customers' comments show
// in a shop's first days.
TEST_F(MkdataTest, TheShopsNoticesAndCommentsAreWords) {
    const fs::path data = root / "GameData";
    ASSERT_TRUE(Mkdata_WriteDataDirectory(data.string()));
    const std::map<int, std::string> texts = TextsByKey(data / "Misc" / "language.dat");
    std::vector<int> keys = {13316, 13334};
    for (int key = 5894; key <= 5913; ++key) keys.push_back(key);
    for (int key : keys) {
        ASSERT_EQ(texts.count(key), 1u) << key;
        EXPECT_TRUE(IsWords(texts.at(key))) << key << ": " << texts.at(key);
    }
    EXPECT_NE(texts.at(13334).find("%s"), std::string::npos);
}

// A girl worked without a break tires out and then loses heart until she
// walks out: both notices tell a newcomer the way back, by the word on the
// break icon of her menu.
TEST_F(MkdataTest, AGirlsTiredAndWalkOutNoticesNameHerMenusBreak) {
    const fs::path data = root / "GameData";
    ASSERT_TRUE(Mkdata_WriteDataDirectory(data.string()));
    const std::map<int, std::string> texts = TextsByKey(data / "Misc" / "language.dat");
    const std::string word = Mkdata_ContextIconWord(kMkdataBreakIcon);
    for (int key : {13316, 13334}) {
        ASSERT_EQ(texts.count(key), 1u) << key;
        EXPECT_NE(texts.at(key).find(word), std::string::npos) << key << ": " << texts.at(key);
    }
}

}  // namespace
}  // namespace mkdata_test
