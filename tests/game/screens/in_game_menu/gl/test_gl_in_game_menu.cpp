// The in-game menu's options drawn by OpenGL in an 800 x 600 window running
// full screen, the music at half volume and the effects at full: the panel
// centred at (144, 108), each thumb's centre where its volume puts it along
// the track, the tick on the full-screen choice and none on the windowed
// one. Expected pixels come from the menu's layout and the generated
// pictures' colours. The frame is written as "in_game_menu_gl.png" beside
// the test program.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/camera.h"
#include "framework/app/sound_interfaces.h"
#include "framework/app/text_table.h"
#include "framework/ui/ui_context.h"
#include "game/fakes/fake_game.h"
#include "game/fakes/fake_services.h"
#include "game/model/game.h"
#include "game/model/game_session.h"
#include "game/screens/in_game_menu.h"
#include "tests/support/gl/gl_engine.h"
#include "tests/support/gl/gl_menu_fixture.h"
#include "tests/support/gl/gl_window.h"
#include "tests/support/ui/recording_sound.h"
#include "tools/mkdata/caption_picture.h"
#include "tools/mkdata/data_directory.h"
#include "tools/mkdata/in_game_menu_data.h"
#include "tools/mkdata/message_box_pictures.h"

namespace {

constexpr int32_t kWidth = 800, kHeight = 600;
// The panel centred in the window.
constexpr float kPanelX = float(kWidth - InGameMenu::kPanelWidth) / 2.0f;
constexpr float kPanelY = float(kHeight - InGameMenu::kPanelHeight) / 2.0f;
// The sliders' tracks and thumbs, from the panel's corner.
constexpr float kTrackX = 150.0f, kMusicTrackY = 59.0f, kSfxTrackY = 86.0f, kThumbSize = 20.0f;
// The full-screen and windowed ticks' places, from the panel's corner.
constexpr float kFullScreenTickX = 125.0f, kWindowedTickX = 348.0f;
constexpr float kTickY = 145.0f, kTickWidth = 30.0f, kTickHeight = 20.0f;
// The thumb picture's inside.
constexpr uint32_t kThumbCentre = 0x96BEF0;
constexpr float kMusic = 0.5f, kSfx = 1.0f;
// Past the day's first second: the pause sign shows.
constexpr float kPinnedTime = 32400.0f + 3600.0f;

int Channel(uint32_t pixel, int shift) { return int(pixel >> shift & 0xFF); }

// A word's white ink, apart from its shadow's blend and the panel; a word
// read from the frame may differ from its lettering in this part of its ink
// at the glyphs' soft edges.
constexpr int kInk = 230;
constexpr int kMostAstrayPart = 10;
bool IsInk(uint32_t pixel) {
    return Channel(pixel, 16) > kInk && Channel(pixel, 8) > kInk && Channel(pixel, 0) > kInk;
}

// The device samples the panel's picture so that a word may stand a pixel
// off its lettered place (the buttons' words sit a row lower).
constexpr int kMostOffset = 1;

// The word on a panel of its own, as the sample data letters it.
Picture Lettered(const CaptionBox& box, const char* word) {
    const uint32_t panel = Mkdata_InGameMenuColour("tx1_igm_optionsMenu");
    Picture picture{InGameMenu::kPanelWidth, InGameMenu::kPanelHeight, 3, {}};
    for (int32_t i = 0; i < picture.width * picture.height; ++i)
        picture.pixels.insert(picture.pixels.end(),
                              {uint8_t(panel >> 16), uint8_t(panel >> 8), uint8_t(panel)});
    EXPECT_TRUE(Mkdata_DrawCaption(picture, box, word));
    return picture;
}

bool InkAt(const Picture& lettered, int x, int y) {
    const uint8_t* rgb = &lettered.pixels[size_t(y * lettered.width + x) * 3];
    return IsInk(uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2]);
}

int Ink(const Picture& lettered, const CaptionBox& box) {
    int ink = 0;
    for (int y = box.y; y < box.y + box.height; ++y)
        for (int x = box.x; x < box.x + box.width; ++x) ink += InkAt(lettered, x, y);
    return ink;
}

// Pixels of the box inked in the lettering and not in the frame, or the
// other way, with the frame's panel moved by (dx, dy).
int Astray(const Picture& lettered, const CaptionBox& box, const std::vector<uint32_t>& frame,
           int dx, int dy) {
    int astray = 0;
    for (int y = box.y; y < box.y + box.height; ++y)
        for (int x = box.x; x < box.x + box.width; ++x) {
            const size_t at = size_t((int(kPanelY) + y + dy) * kWidth + int(kPanelX) + x + dx);
            astray += InkAt(lettered, x, y) != IsInk(frame[at]);
        }
    return astray;
}

// The window runs full screen, so the menu's choice starts there.
class FullScreenVideo : public test::GlWindowVideo {
public:
    using test::GlWindowVideo::GlWindowVideo;
    bool IsFullScreen() override { return true; }
};

class GlInGameMenuTest : public test::GlMenuFixture {
protected:
    GlInGameMenuTest() : GlMenuFixture(kWidth, kHeight) {}
    void SetUp() override {
        ASSERT_TRUE(StartEngine());
        ASSERT_TRUE(Mkdata_WriteInGameMenu(tree.root()));
        ASSERT_TRUE(Mkdata_WriteMessageBox(tree.root()));
        ASSERT_TRUE(Mkdata_WriteFonts(tree.root()));
        ASSERT_TRUE(Mkdata_WriteLanguageTable(tree.root()));
        ASSERT_TRUE(Unicode::Init("Misc/language.dat"));
        ASSERT_TRUE(StartToolkit());
        FakeGame_InstallGameServices();
        sound.musicVolume = kMusic;
        sound.sfxVolume = kSfx;
        gSoundInterface = &sound;
        StartApplication(std::make_unique<FullScreenVideo>(engine.camera, kWidth, kHeight));
        CreateGameSession();
    }
    void TearDown() override {
        menu.reset();
        DestroyGameSession();
        gSoundInterface = nullptr;
        SetGameServices(nullptr);
        GlMenuFixture::TearDown();
    }

    test::RecordingSound sound;
    std::unique_ptr<InGameMenu> menu;
};

TEST_F(GlInGameMenuTest, OptionsShowTheThumbsAtTheirVolumesAndTheFullScreenTick) {
    ASSERT_TRUE(UiContext_Create());
    menu = std::make_unique<InGameMenu>();
    ASSERT_TRUE(menu->Init());
    ASSERT_EQ(menu->OptionsX(), int(kPanelX));
    ASSERT_EQ(menu->OptionsY(), int(kPanelY));
    menu->active = true;
    menu->GoToState(InGameMenu::MenuState::Index);
    menu->OpenOptions();
    GetGame().session->SetTime(kPinnedTime);
    RwCamera_Clear(engine.camera, &test::kFrameClear, RW_CLEAR_FRAME_BUFFER | RW_CLEAR_DEPTH);
    ASSERT_TRUE(menu->Render());
    const std::vector<uint32_t> frame = engine.ReadFrame();
    ASSERT_EQ(frame.size(), size_t(kWidth * kHeight));
    EXPECT_TRUE(
        test::WriteFramePng((previous / "in_game_menu_gl.png").string(), frame, kWidth, kHeight));

    const uint32_t panel = Mkdata_InGameMenuColour("tx1_igm_optionsMenu");
    const uint32_t tick = Mkdata_InGameMenuColour("tx1_igm_optionsMenuTick");
    const float musicThumbX = kPanelX + kTrackX + kMusic * InGameMenu::kTrackLength;
    const float sfxThumbX = kPanelX + kTrackX + kSfx * InGameMenu::kTrackLength;
    const float half = kThumbSize / 2.0f;
    const struct {
        const char* what;
        float x, y;
        uint32_t rgb;
    } cases[] = {
        {"panel inside its corner", kPanelX + 2.0f, kPanelY + 2.0f, panel},
        {"left of the panel", kPanelX - 2.0f, kPanelY + 2.0f, test::kFrameClearRgb},
        {"above the panel, beside the pause sign", kPanelX + 2.0f, kPanelY - 2.0f,
         test::kFrameClearRgb},
        {"music thumb's centre", musicThumbX + half, kPanelY + kMusicTrackY + half, kThumbCentre},
        {"music track left of its thumb", musicThumbX - half, kPanelY + kMusicTrackY + half, panel},
        {"sfx thumb's centre", sfxThumbX + half, kPanelY + kSfxTrackY + half, kThumbCentre},
        {"sfx track left of its thumb", sfxThumbX - half, kPanelY + kSfxTrackY + half, panel},
        {"full-screen tick", kPanelX + kFullScreenTickX + kTickWidth / 2.0f,
         kPanelY + kTickY + kTickHeight / 2.0f, tick},
        {"no windowed tick", kPanelX + kWindowedTickX + kTickWidth / 2.0f,
         kPanelY + kTickY + kTickHeight / 2.0f, panel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t pixel = frame[size_t(int32_t(c.y) * kWidth + int32_t(c.x))];
        for (int shift : {16, 8, 0})
            EXPECT_NEAR(Channel(pixel, shift), Channel(c.rgb, shift), 2) << shift;
    }
}

// Each control of the options says what it is: at the title, left of each
// slider's track and each choice's tick, and on the three buttons, the
// frame's white ink is the ink of that word as the sample data letters it
// in that box, so a wrong, missing or swapped word fails.
TEST_F(GlInGameMenuTest, EveryOptionShowsItsWords) {
    ASSERT_TRUE(UiContext_Create());
    menu = std::make_unique<InGameMenu>();
    ASSERT_TRUE(menu->Init());
    menu->active = true;
    menu->GoToState(InGameMenu::MenuState::Index);
    menu->OpenOptions();
    RwCamera_Clear(engine.camera, &test::kFrameClear, RW_CLEAR_FRAME_BUFFER | RW_CLEAR_DEPTH);
    ASSERT_TRUE(menu->Render());
    const std::vector<uint32_t> frame = engine.ReadFrame();
    ASSERT_EQ(frame.size(), size_t(kWidth * kHeight));
    // The word and its box from the panel's corner.
    const struct {
        const char* word;
        CaptionBox box;
    } words[] = {
        {"Options", {20, 10, 472, 36}},       {"Music", {20, 56, 125, 26}},
        {"Sound effects", {20, 83, 125, 26}}, {"Full screen", {20, 140, 100, 30}},
        {"Window", {245, 140, 100, 30}},      {"Reset", {402, 232, 90, 40}},
        {"Accept", {402, 280, 90, 25}},       {"Back", {402, 341, 90, 25}},
    };
    for (const auto& w : words) {
        SCOPED_TRACE(w.word);
        const Picture lettered = Lettered(w.box, w.word);
        const int ink = Ink(lettered, w.box);
        ASSERT_GT(ink, 0);
        int fewest = ink;
        for (int dy = -kMostOffset; dy <= kMostOffset; ++dy)
            for (int dx = -kMostOffset; dx <= kMostOffset; ++dx)
                fewest = std::min(fewest, Astray(lettered, w.box, frame, dx, dy));
        EXPECT_LE(fewest, ink / kMostAstrayPart) << "of " << ink << " inked pixels";
    }
}

}  // namespace
