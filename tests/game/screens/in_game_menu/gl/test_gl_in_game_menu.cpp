// The in-game menu's options drawn by OpenGL in an 800 x 600 window running
// full screen, the music at half volume and the effects at full: the panel
// centred at (144, 108), each thumb's centre where its volume puts it along
// the track, the tick on the full-screen choice and none on the windowed
// one. Expected pixels come from the menu's layout and the generated
// pictures' colours. The frame is written as "in_game_menu_gl.png" beside
// the test program.

#include <gtest/gtest.h>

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

// Each control of the options says what it is: white words at the title,
// left of each slider's track and each choice's tick, and on the three
// buttons.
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
    // From the panel's corner: x, y, width, height.
    const struct {
        const char* what;
        int x, y, w, h;
    } places[] = {
        {"title", 0, 0, InGameMenu::kPanelWidth, 50},
        {"music", 0, int(kMusicTrackY) - 3, int(kTrackX), 26},
        {"effects", 0, int(kSfxTrackY), int(kTrackX), 26},
        {"full screen", 0, int(kTickY) - 5, int(kFullScreenTickX), 30},
        {"window", int(kFullScreenTickX + kTickWidth), int(kTickY) - 5,
         int(kWindowedTickX - kFullScreenTickX - kTickWidth), 30},
        {"reset", 402, 232, 90, 40},
        {"accept", 402, 280, 90, 25},
        {"back", 402, 341, 90, 25},
    };
    for (const auto& place : places) {
        int white = 0;
        for (int y = place.y; y < place.y + place.h; ++y)
            for (int x = place.x; x < place.x + place.w; ++x) {
                const uint32_t pixel =
                    frame[size_t((int(kPanelY) + y) * kWidth + int(kPanelX) + x)];
                white +=
                    Channel(pixel, 16) > 230 && Channel(pixel, 8) > 230 && Channel(pixel, 0) > 230;
            }
        EXPECT_GT(white, 20) << place.what;
    }
}

}  // namespace
