// The options: volumes, the video choice and the settings they write.

#include "framework/app/text_key.h"
#include "tests/game/screens/in_game_menu/in_game_menu_fixture.h"
#include "tests/support/in_game_menu_test_seam.h"

#include "engine/core/kernel.h"
#include "framework/app/mouse_device.h"
#include "framework/app/video_subsystem.h"

namespace in_game_menu_test {
namespace {

// Covers the options page from slider and list input down to the settings file. SetUp stacks the
// page on the index, so a single step back lands there. The tests then drag, accept, reset or
// press Escape, and compare the sound fakes, the menu's state and the file. Its absence counts as
// proof that nothing was written, so it is removed before the action under test.
class OptionsTest : public InGameMenuTest {
protected:
    void SetUp() override {
        InGameMenuTest::SetUp();
        menu->GoToState(InGameMenu::MenuState::Index);
        menu->OpenOptions();
        // Removed last, after the page is open, so a file found later comes from the test's own
        // action.
        RemoveSettings();
    }
    // Presses the slider's thumb and moves the pointer by dx, a frame each.
    void Grab(ScrollSlider& slider) {
        // Ten pixels in from the corner puts the press on the thumb itself. The slider takes the
        // press in the frame that follows, so a drag has to come after this.
        driver->PointAt(int(slider.thumb.x) + 10, int(slider.thumb.y) + 10);
        driver->LeftDown();
        Frame();
    }
    // The pointer moved by dx in a frame of its own.
    void Drag(int dx) {
        driver->Move(dx, 0);
        Frame();
    }
    // Cuts off the fraction instead of rounding: 0.996 gives 99.
    static int Percent(const ScrollSlider& slider) {
        return int(slider.GetHorizontalFraction() * 100.0f);
    }
};

// One-pixel steps are fine enough that some leave the whole percent as it was. The file is deleted
// before each step, so its presence afterwards means that this very step wrote it.
TEST_F(OptionsTest, ADragWritesTheVolumeOnlyWhenTheWholePercentChanges) {
    ScrollSlider& slider = menu->MusicSlider();
    Grab(slider);
    // Equal to no percentage, so the first step is expected to write.
    int written = -1;
    int kept = 0;
    int changed = 0;
    for (int step = 0; step < 8; ++step) {
        RemoveSettings();
        Drag(-1);
        ASSERT_TRUE(slider.dragging);
        const int now = Percent(slider);
        // The sound and the music follow the thumb in each step, also in those that write nothing.
        EXPECT_FLOAT_EQ(sound.musicVolume, slider.GetHorizontalFraction());
        EXPECT_FLOAT_EQ(music.volume, slider.GetHorizontalFraction());
        if (now == written) {
            EXPECT_FALSE(SettingsExist()) << step;
            ++kept;
        } else {
            EXPECT_EQ(Setting("Sound", "Music"), now) << step;
            ++changed;
        }
        written = now;
    }
    // Both branches must have run, or the loop would have shown half of the rule.
    EXPECT_GT(kept, 0);
    EXPECT_GT(changed, 0);
    // -1 is the fallback for a missing key: dragging the music leaves the other volume unwritten.
    EXPECT_EQ(Setting("Sound", "Sfx"), -1);
    driver->LeftUp();
}

TEST_F(OptionsTest, EscapeRestoresAndWritesTheOpeningVolumes) {
    sound.sfxVolume = 0.6f;
    menu->SyncSliders();
    // The volumes to restore are those found when the page opens. SetUp opened it before the 0.6
    // was set, so it is closed and opened again.
    menu->GoToState(InGameMenu::StackPop::One);
    menu->OpenOptions();  // the opening volumes are these
    Grab(menu->MusicSlider());
    for (int i = 0; i < 20; ++i) Drag(-2);
    driver->LeftUp();
    // Makes sure that the 40 pixels really lowered the volume; otherwise the restore below would
    // prove nothing.
    ASSERT_LT(sound.musicVolume, 0.95f);
    ASSERT_TRUE(Escape());
    EXPECT_FLOAT_EQ(sound.musicVolume, 1.0f);
    EXPECT_FLOAT_EQ(music.volume, 1.0f);
    EXPECT_NEAR(sound.sfxVolume, 0.6f, 1e-6f);
    // The file holds whole percents: 1.0 becomes 100 and 0.6 becomes 60. Both are written, though
    // one slider was moved.
    EXPECT_EQ(Setting("Sound", "Music"), 100);
    EXPECT_EQ(Setting("Sound", "Sfx"), 60);
    EXPECT_EQ(menu->State(), InGameMenu::MenuState::Index);
}

TEST_F(OptionsTest, AcceptOnTheCurrentModeClosesAndKeepsTheDraggedVolumes) {
    // Running windowed with the toggle off means that the choice equals the current mode, so
    // accept has nothing to ask and closes the page at once.
    ASSERT_FALSE(app->video->IsFullScreen());
    menu->SetFullScreenToggle(false);
    Grab(menu->SfxSlider());
    for (int i = 0; i < 10; ++i) Drag(-3);
    driver->LeftUp();
    const float dragged = sound.sfxVolume;
    ASSERT_LT(dragged, 1.0f);
    menu->ApplyVideoMode();
    EXPECT_EQ(menu->State(), InGameMenu::MenuState::Index);
    EXPECT_FLOAT_EQ(sound.sfxVolume, dragged);
    EXPECT_EQ(queue->Count(), 0);
}

TEST_F(OptionsTest, OnlyModesOfAtLeast800By600And16BitsAreListed) {
    menu->SetFullScreenToggle(true);
    const int32_t count = RwKernel_GetVideoModeCount();
    size_t listed = 0;
    // Starts at 1 because mode 0 is the windowed one and is not offered in the list.
    for (int32_t index = 1; index < count; ++index) {
        RwVideoMode mode{};
        ASSERT_TRUE(RwKernel_GetVideoModeInfo(&mode, index));
        // The limits are inclusive at 800, 600 and 16: 800x600 at 16 bits is listed, 800x600 at 8
        // bits is not.
        const bool big = mode.width > 799 && mode.height > 599 && mode.depth > 15;
        const std::u16string name =
            Text_Format(u"%dx%d %d bit", mode.width, mode.height, mode.depth);
        EXPECT_EQ(menu->ModeIndexByName().count(name) != 0, big) << index;
        // Modes with the same name share one entry. If two indices both read "1024x768 32 bit",
        // the one stored in the map counts and the other adds 0, so the sum equals the number of
        // rows.
        listed += big && menu->ModeIndexByName().at(name) == index ? 1 : 0;
    }
    EXPECT_EQ(listed, menu->ModeNames().size());
    ASSERT_FALSE(menu->ModeNames().empty()) << "the recording adapter offers full-screen modes";
}

// Accept decides by the toggle: the first full-screen row is full screen;
// windowed (asked while the run is full screen) writes only the flag.
TEST_F(OptionsTest, AConfirmedChoiceWritesTheVideoSettingsByTheToggle) {
    struct Case {
        bool toggle;
        int runningMode;  // the engine's mode the run is switched to first
        TextKey text;
        InGameMenu::MenuState state;
        int fullScreen;
    };
    // Each case asks for the opposite of the running mode: full screen from mode 0, windowed from
    // mode 1. A choice equal to the running mode would close the page without a question.
    const Case cases[] = {
        {true, 0, TextKey{4615}, InGameMenu::MenuState::FullScreenConfirm, 1},
        {false, 1, TextKey{4610}, InGameMenu::MenuState::WindowedConfirm, 0},
    };
    for (const Case& c : cases) {
        RemoveSettings();
        ASSERT_TRUE(app->video->SwitchVideoMode(c.runningMode, c.runningMode != 0));
        menu->GoToState(InGameMenu::MenuState::Index);
        menu->OpenOptions();
        menu->SetFullScreenToggle(c.toggle);
        ASSERT_FALSE(menu->ModeNames().empty());
        InGameMenuTestSeam::PickRow(*menu, 0);
        // The row's name leads back to the engine's index, which gives the size and depth expected
        // in the file.
        const int index = menu->ModeIndexByName().at(menu->ModeNames()[0]);
        RwVideoMode mode{};
        ASSERT_TRUE(RwKernel_GetVideoModeInfo(&mode, index));
        menu->ApplyVideoMode();
        EXPECT_EQ(menu->State(), c.state) << static_cast<int32_t>(c.text);
        EXPECT_EQ(BoxText(), Text(c.text));
        // The cross comes first: it returns to the options with no file written. The same accept
        // is then repeated and confirmed.
        ASSERT_TRUE(Answer(false));
        EXPECT_EQ(menu->State(), InGameMenu::MenuState::Options) << static_cast<int32_t>(c.text);
        EXPECT_FALSE(SettingsExist()) << static_cast<int32_t>(c.text);
        menu->ApplyVideoMode();
        ASSERT_TRUE(Answer(true));
        EXPECT_FALSE(menu->visible) << static_cast<int32_t>(c.text);
        EXPECT_EQ(Setting("Video", "FullScreen"), c.fullScreen);
        // The windowed choice leaves width, height and depth out of the file, so they read as the
        // fallback -1.
        EXPECT_EQ(Setting("Video", "Width"), c.toggle ? mode.width : -1)
            << static_cast<int32_t>(c.text);
        EXPECT_EQ(Setting("Video", "Height"), c.toggle ? mode.height : -1)
            << static_cast<int32_t>(c.text);
        EXPECT_EQ(Setting("Video", "Depth"), c.toggle ? mode.depth : -1)
            << static_cast<int32_t>(c.text);
    }
}

TEST_F(OptionsTest, AcceptWithAnEmptyListWritesNothing) {
    // With no row to pick, accept leaves the page open, unlike accept on the current mode, which
    // closes it.
    InGameMenuTestSeam::ListNoModes(*menu);
    menu->ApplyVideoMode();
    EXPECT_EQ(menu->State(), InGameMenu::MenuState::Options);
    EXPECT_EQ(queue->Count(), 0);
    EXPECT_FALSE(SettingsExist());
}

TEST_F(OptionsTest, ResetPutsTheCurrentRowAndDefaultVolumesAndWritesNothing) {
    menu->SetFullScreenToggle(true);
    // The last row, full screen and the volumes 0.2 and 0.3 move the page off its defaults, so the
    // reset has something to put back.
    InGameMenuTestSeam::PickRow(*menu, int(menu->ModeNames().size()) - 1);
    sound.musicVolume = 0.2f;
    sound.sfxVolume = 0.3f;
    menu->ResetOptions();
    EXPECT_FALSE(menu->FullScreenChosen());  // running windowed
    EXPECT_EQ(menu->SelectedRow(), menu->CurrentRow());
    EXPECT_FLOAT_EQ(sound.musicVolume, 0.5f);
    EXPECT_FLOAT_EQ(music.volume, 0.5f);
    EXPECT_FLOAT_EQ(sound.sfxVolume, 1.0f);
    EXPECT_FLOAT_EQ(menu->MusicSlider().GetHorizontalFraction(), 0.5f);
    EXPECT_FLOAT_EQ(menu->SfxSlider().GetHorizontalFraction(), 1.0f);
    EXPECT_FALSE(SettingsExist());
}

TEST_F(OptionsTest, APressInTheListSelectsTheRowsItIsDraggedOver) {
    menu->SetFullScreenToggle(true);
    ASSERT_GE(menu->ModeNames().size(), 2u);
    const float rowHeight = menu->ModeList().rowHeight;
    ASSERT_GT(rowHeight, 0.0f);
    const int x = int(menu->ListLeft()) + 20;
    const int top = int(menu->ListTop());
    // One and a half rows down is the middle of the second row: with a height of 16 that is 24,
    // inside 16 to 32, so row 1.
    driver->PointAt(x, top + int(rowHeight * 1.5f));
    driver->LeftDown();
    Frame();
    EXPECT_EQ(menu->SelectedRow(), 1);
    EXPECT_EQ(menu->ModeList().selectedRow, 1);
    driver->LeftUp();
    // The release gets a frame of its own, so that the next press counts as a new one.
    Frame();
    // A press outside the list drags no selection in.
    driver->PointAt(x, top - 30);
    driver->LeftDown();
    Frame();
    Drag(0);
    driver->PointAt(x, top + int(rowHeight * 0.5f));
    Drag(0);
    // The button is still held over row 0, so the selection stays at 1 because of where the press
    // began, not because it ended.
    ASSERT_TRUE(app->input->GetMouse()->IsLeftDown());
    EXPECT_EQ(menu->SelectedRow(), 1);
    driver->LeftUp();
}

}  // namespace
}  // namespace in_game_menu_test
