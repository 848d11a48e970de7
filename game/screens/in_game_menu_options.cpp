// The in-game menu's options: the two volume sliders, the windowed or
// full-screen choice and the video mode list. A mode chosen here is written
// to the settings file and taken at the program's next start.

#include "engine/core/image/texture.h"
#include "engine/core/kernel.h"
#include "framework/app/main_framework.h"
#include "framework/app/mouse_device.h"
#include "framework/app/sound_interfaces.h"
#include "framework/app/text_format.h"
#include "framework/app/text_table.h"
#include "framework/app/video_subsystem.h"
#include "framework/services/settings.h"
#include "framework/ui/bitmap_font.h"
#include "framework/ui/draw_2d.h"
#include "framework/ui/nine_panel.h"
#include "framework/ui/text_print.h"
#include "framework/ui/text_state.h"
#include "framework/ui/ui_application.h"
#include "game/screens/in_game_menu.h"

#include <algorithm>

namespace {

constexpr char kSlider[] = "Misc/Textures/tex_misc_slider";
constexpr char kSound[] = "Sound";
constexpr char kVideo[] = "Video";
constexpr TextKey kWindowedQuestion{4610};
constexpr TextKey kFullScreenQuestion{4615};
constexpr TextKey kVolumeText{9746};
constexpr float kThumbSize = 20.0f;
constexpr float kTrackHeight = 50.0f;
// The slider tracks and the list, from the options panel's corner.
constexpr float kTrackX = 150.0f;
constexpr float kMusicTrackY = 59.0f;
constexpr float kSfxTrackY = 86.0f;
constexpr float kOptionsListX = 20.0f;
constexpr float kOptionsListY = 180.0f;
constexpr float kOptionsListWidth = 325.0f;
constexpr float kOptionsListHeight = 180.0f;
const RwColour32 kListGrey{0x86, 0x86, 0x86, 255};

// Gives null when there is no application or it has no video subsystem, so callers test the result
// before using it.
VideoSubsystem* Video() {
    const MainFramework* app = GetApplication();
    return app ? app->video : nullptr;
}

// Without a sound interface both volumes read as 1.0, which puts the thumbs at the right end of
// their tracks.
float MusicVolume() { return gSoundInterface ? gSoundInterface->GetMusicVolume() : 1.0f; }
float SfxVolume() { return gSoundInterface ? gSoundInterface->GetSfxVolume() : 1.0f; }

// Cuts off rather than rounds: 0.756 gives 75. DragVolumes compares these whole numbers to decide
// when to write the settings.
int Percent(float volume) { return static_cast<int>(volume * 100.0f); }

// A mode the list offers: at least 800 x 600 and 16 bits.
bool Listed(const RwVideoMode& mode) {
    return mode.width > 799 && mode.height > 599 && mode.depth > 15;
}

// The result, such as "1024x768 32 bit", is more than a caption: it is the key of
// modeIndexByName_, and RefreshModes finds the running mode by comparing it. All uses must keep to
// this one format.
std::u16string ModeName(int width, int height, int depth) {
    return Text_Format(u"%dx%d %d bit", width, height, depth);
}

// Two dark passes, one pixel to the right and one pixel right and down, go under the white one.
// The text colour is left white afterwards.
void PrintShadowed(float x, float y, const std::u16string& text) {
    const int count = static_cast<int>(text.size());
    Text_SetColour(60, 60, 60, 255);
    Text_PrintN(x + 1.0f, y, text.c_str(), count);
    Text_PrintN(x + 1.0f, y + 1.0f, text.c_str(), count);
    Text_SetColour(255, 255, 255, 255);
    Text_PrintN(x, y, text.c_str(), count);
}

}  // namespace

void InGameMenu::BuildSliders() {
    const float x = static_cast<float>(OptionsX()) + kTrackX;
    const float y = static_cast<float>(OptionsY());
    musicSlider_ = std::make_unique<ScrollSlider>(false, true, nullptr);
    sfxSlider_ = std::make_unique<ScrollSlider>(false, true, nullptr);
    musicSlider_->Setup(kSlider, x + MusicVolume() * kTrackLength, y + kMusicTrackY, kThumbSize,
                        kThumbSize, x, y + kMusicTrackY, kTrackLength, kTrackHeight, false);
    sfxSlider_->Setup(kSlider, x + SfxVolume() * kTrackLength, y + kSfxTrackY, kThumbSize,
                      kThumbSize, x, y + kSfxTrackY, kTrackLength, kTrackHeight, false);
}

// Moves the thumbs to the volumes the sound interface reports and changes no volume itself, so new
// volumes must be set before this is called.
void InGameMenu::SyncSliders() {
    if (!musicSlider_ || !sfxSlider_) return;
    musicSlider_->SetThumbX(musicSlider_->track.x + MusicVolume() * kTrackLength);
    sfxSlider_->SetThumbX(sfxSlider_->track.x + SfxVolume() * kTrackLength);
}

void InGameMenu::BuildModeList() {
    // Left, top, width and height. UpdateListDrag tests the pointer against this same rectangle,
    // so the drawn list and its clickable area stay together.
    listRect_[0] = static_cast<float>(OptionsX()) + kOptionsListX;
    listRect_[1] = static_cast<float>(OptionsY()) + kOptionsListY;
    listRect_[2] = kOptionsListWidth;
    listRect_[3] = kOptionsListHeight;
    modeList_ = std::make_unique<TextPanel>(false, false, camera_.get());
    modeList_->SetupList(true, listRect_, narrowFont_, false, 10.0f, true, &kListGrey);
}

// Rebuilds the names, the name-to-index map and the selected row together, since SelectedModeIndex
// goes from row to name to mode index and needs all three to agree.
void InGameMenu::RefreshModes() {
    modeNames_.clear();
    modeIndexByName_.clear();
    const int32_t count = RwKernel_GetVideoModeCount();
    // Windowed offers only mode 0, full screen all the later ones: with 12 modes that is 0 to 0 or
    // 1 to 11. With no modes the last index is -1 and the loop does not run.
    const int first = fullScreenToggle_ ? 1 : 0;
    const int last = fullScreenToggle_ ? count - 1 : std::min(count - 1, 0);
    for (int index = first; index <= last; ++index) {
        RwVideoMode mode{};
        if (!RwKernel_GetVideoModeInfo(&mode, index) || !Listed(mode)) continue;
        const std::u16string name = ModeName(mode.width, mode.height, mode.depth);
        // Modes that differ only in something the name leaves out would give equal rows. The first
        // index found is kept, so each name stands for exactly one mode.
        if (modeIndexByName_.count(name)) continue;
        modeIndexByName_[name] = index;
        modeNames_.push_back(name);
    }
    // Row 0 is the fallback when windowed, when there is no video subsystem, or when the running
    // mode is not in the list.
    selectedRow_ = 0;
    currentRow_ = 0;
    VideoSubsystem* video = Video();
    if (fullScreenToggle_ && video) {
        const std::u16string current =
            ModeName(video->GetWidth(), video->GetHeight(), video->GetDepth());
        for (size_t row = 0; row < modeNames_.size(); ++row) {
            if (modeNames_[row] != current) continue;
            selectedRow_ = currentRow_ = static_cast<int>(row);
        }
    }
    if (modeList_) modeList_->SetLines(nullptr, &modeNames_, true);
}

// The list is rebuilt first, because the selection handed to the panel comes from RefreshModes. An
// empty list shows no selected row (-1), though selectedRow_ itself stays 0.
void InGameMenu::SetFullScreenToggle(bool on) {
    fullScreenToggle_ = on;
    RefreshModes();
    if (!modeList_) return;
    modeList_->selectedRow = modeNames_.empty() ? -1 : selectedRow_;
    modeList_->SetPendingSelection(selectedRow_);
    modeList_->ApplyPendingSelection();
}

void InGameMenu::OnFullScreen(int32_t on) { SetFullScreenToggle(on != 0); }

void InGameMenu::OpenOptions() {
    GoToState(MenuState::Options);
    // Keeps the thumb positions from before any dragging, for CancelOptions to put back.
    if (musicSlider_) openingMusicX_ = musicSlider_->thumb.x;
    if (sfxSlider_) openingSfxX_ = sfxSlider_->thumb.x;
}

// Gives the kernel's mode index, not the row, or -1 when the row has no name, as with an empty
// list. The lookup with at() finds its key because RefreshModes adds each name to the map and the
// list together.
int InGameMenu::SelectedModeIndex() const {
    if (selectedRow_ < 0 || static_cast<size_t>(selectedRow_) >= modeNames_.size()) return -1;
    return modeIndexByName_.at(modeNames_[static_cast<size_t>(selectedRow_)]);
}

void InGameMenu::OnAccept(int32_t) { ApplyVideoMode(); }

// The toggle, not the row, tells windowed from full screen: the first
// full-screen row is a full-screen mode like any other.
void InGameMenu::ApplyVideoMode() {
    const int index = SelectedModeIndex();
    // With no mode to choose, accepting does nothing and the page stays open.
    if (index < 0) return;
    VideoSubsystem* video = Video();
    // The chosen mode is already the running one, so the page closes without a question.
    if (video && index == video->FindVideoMode()) {
        GoToState(StackPop::One);
        return;
    }
    if (fullScreenToggle_) {
        GoToState(MenuState::FullScreenConfirm);
        ShowBox(kFullScreenQuestion, 2);
    } else {
        GoToState(MenuState::WindowedConfirm);
        ShowBox(kWindowedQuestion, 2);
    }
}

// A windowed choice writes only the FullScreen flag and leaves the stored width, height and depth
// as they were.
void InGameMenu::WriteVideoChoice(bool fullScreen) {
    WriteSettingInt(kVideo, "FullScreen", fullScreen ? 1 : 0);
    RwVideoMode mode{};
    if (!fullScreen || !RwKernel_GetVideoModeInfo(&mode, SelectedModeIndex())) return;
    WriteSettingInt(kVideo, "Width", mode.width);
    WriteSettingInt(kVideo, "Height", mode.height);
    WriteSettingInt(kVideo, "Depth", mode.depth);
}

void InGameMenu::OnReset(int32_t) { ResetOptions(); }

void InGameMenu::ResetOptions() {
    VideoSubsystem* video = Video();
    // The toggle goes back to what is running now, not to a fixed default; without a video
    // subsystem that counts as windowed.
    SetFullScreenToggle(video && video->IsFullScreen());
    SetMusicVolume(0.5f);
    SetSfxVolume(1.0f);
    // Comes after both volumes are set, because the thumbs are placed from them.
    SyncSliders();
}

void InGameMenu::OnBack(int32_t) { CancelOptions(); }

// Dragging has already changed the volumes and the settings file, so leaving has to put back the
// thumbs, the volumes and the written values.
void InGameMenu::CancelOptions() {
    if (musicSlider_ && sfxSlider_) {
        musicSlider_->SetThumbX(openingMusicX_);
        sfxSlider_->SetThumbX(openingSfxX_);
        // Only thumb positions were remembered on opening, so the old volumes are read back from
        // the restored thumbs.
        const float music = musicSlider_->GetHorizontalFraction();
        const float sfx = sfxSlider_->GetHorizontalFraction();
        SetMusicVolume(music);
        SetSfxVolume(sfx);
        WriteVolumes(music, sfx);
    }
    GoToState(StackPop::One);
}

// The music manager and the sound interface both get the volume, and either may be absent.
// MusicVolume reads it back from the sound interface alone.
void InGameMenu::SetMusicVolume(float volume) {
    if (gMusicManager) gMusicManager->SetVolume(volume);
    if (gSoundInterface) gSoundInterface->SetMusicVolume(volume);
}

void InGameMenu::SetSfxVolume(float volume) {
    if (gSoundInterface) gSoundInterface->SetSfxVolume(volume);
}

void InGameMenu::WriteVolumes(float music, float sfx) {
    // The written percents are kept up to date here too, so the next drag compares with what was
    // last sent to the settings.
    writtenMusic_ = Percent(music);
    writtenSfx_ = Percent(sfx);
    WriteSettingInt(kSound, "Music", writtenMusic_);
    WriteSettingInt(kSound, "Sfx", writtenSfx_);
}

void InGameMenu::UpdateOptions() {
    UpdateListDrag();
    if (optionsPanel_) optionsPanel_->Update();
    DragVolumes();
    if (modeList_) {
        modeList_->Update(false);
        // The menu's selectedRow_ decides: it replaces whatever row the list holds after its own
        // update.
        modeList_->selectedRow = modeNames_.empty() ? -1 : selectedRow_;
    }
}

// A row under the held pointer is selected once the press began in the list.
void InGameMenu::UpdateListDrag() {
    MouseDevice* mouse = Ui_GetMouse();
    if (!mouse || !modeList_) return;
    // Releasing the button ends the drag, and a new one needs a fresh press inside the list.
    if (!mouse->IsLeftDown()) {
        listDrag_ = false;
        return;
    }
    const float px = static_cast<float>(mouse->GetX());
    const float py = static_cast<float>(mouse->GetY());
    // The left and top edges belong to the list, the right and bottom ones do not.
    const bool inside = px >= listRect_[0] && px < listRect_[0] + listRect_[2] &&
                        py >= listRect_[1] && py < listRect_[1] + listRect_[3];
    if (mouse->WasLeftPressed() && inside) listDrag_ = true;
    // Leaving the rectangle only pauses the drag, since listDrag_ stays set until release. The row
    // height is tested because it is the divisor below.
    if (!listDrag_ || !inside || modeList_->rowHeight <= 0.0f) return;
    // With rows 18 high, the list scrolled to row 3 and the pointer 40 below its top, 40 / 18
    // gives 2 and the row is 5.
    const int row =
        modeList_->firstRow + static_cast<int>((py - listRect_[1]) / modeList_->rowHeight);
    // Below the last name the earlier choice stands.
    if (row >= 0 && row < static_cast<int>(modeNames_.size())) selectedRow_ = row;
}

// One slider moves at a time; the settings file is written only when the
// whole percent changes.
void InGameMenu::DragVolumes() {
    if (!musicSlider_ || !sfxSlider_) return;
    // The music slider is not updated while the other is dragged, and the return below keeps the
    // effects slider still while music is dragged. A pointer crossing the second track so cannot
    // grab it.
    if (!sfxSlider_->dragging) musicSlider_->Update();
    if (musicSlider_->dragging) {
        const float volume = musicSlider_->GetHorizontalFraction();
        SetMusicVolume(volume);
        // The volume follows every movement, but going from 0.501 to 0.509 stays at 50 and writes
        // nothing.
        if (Percent(volume) != writtenMusic_) {
            writtenMusic_ = Percent(volume);
            WriteSettingInt(kSound, "Music", writtenMusic_);
        }
        return;
    }
    sfxSlider_->Update();
    if (!sfxSlider_->dragging) return;
    const float volume = sfxSlider_->GetHorizontalFraction();
    SetSfxVolume(volume);
    if (Percent(volume) != writtenSfx_) {
        writtenSfx_ = Percent(volume);
        WriteSettingInt(kSound, "Sfx", writtenSfx_);
    }
}

// Needs the panel, both sliders and the mode list to be built already; it uses them without a
// test.
void InGameMenu::RenderOptions() {
    optionsPanel_->Draw(0.0f, 0.0f, 255);
    musicSlider_->Draw();
    sfxSlider_->Draw();
    const float x = static_cast<float>(OptionsX());
    const float y = static_cast<float>(OptionsY());
    Font_Select(font_);
    Text_SetScale(1.0f);
    // The earlier alignment is kept and put back once both percentages are printed.
    const int align = Text_SetAlign(1);
    // The number comes from the thumb's position, not from the sound interface, so it always
    // matches the slider on screen.
    PrintShadowed(
        x + 473.0f, y + 59.0f,
        Unicode::GetText(kVolumeText, double(musicSlider_->GetHorizontalFraction()) * 100.0));
    PrintShadowed(
        x + 473.0f, y + 84.0f,
        Unicode::GetText(kVolumeText, double(sfxSlider_->GetHorizontalFraction()) * 100.0));
    Text_SetAlign(align);
    // The tick stands at 125 for full screen and at 348 for windowed.
    DrawTexturedRect(x + (fullScreenToggle_ ? 125.0f : 348.0f), y + 145.0f, 30.0f, 20.0f,
                     tick_.get(), 255, nullptr, 0.0f, 0.0f, 1.0f, 1.0f, nullptr);
    modeList_->Draw();
}
