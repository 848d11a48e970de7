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
constexpr int kWindowedQuestion = 4610;
constexpr int kFullScreenQuestion = 4615;
constexpr int kVolumeText = 9746;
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

VideoSubsystem* Video() {
    const MainFramework* app = GetApplication();
    return app ? app->video : nullptr;
}

float MusicVolume() { return gSoundInterface ? gSoundInterface->GetMusicVolume() : 1.0f; }
float SfxVolume() { return gSoundInterface ? gSoundInterface->GetSfxVolume() : 1.0f; }

int Percent(float volume) { return static_cast<int>(volume * 100.0f); }

// A mode the list offers: at least 800 x 600 and 16 bits.
bool Listed(const RwVideoMode& mode) {
    return mode.width > 799 && mode.height > 599 && mode.depth > 15;
}

std::u16string ModeName(int width, int height, int depth) {
    return Text_Format(u"%dx%d %d bit", width, height, depth);
}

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
    musicSlider = std::make_unique<ScrollSlider>(false, true, nullptr);
    sfxSlider = std::make_unique<ScrollSlider>(false, true, nullptr);
    musicSlider->Setup(kSlider, x + MusicVolume() * kTrackLength, y + kMusicTrackY, kThumbSize,
                       kThumbSize, x, y + kMusicTrackY, kTrackLength, kTrackHeight, false);
    sfxSlider->Setup(kSlider, x + SfxVolume() * kTrackLength, y + kSfxTrackY, kThumbSize,
                     kThumbSize, x, y + kSfxTrackY, kTrackLength, kTrackHeight, false);
}

void InGameMenu::SyncSliders() {
    if (!musicSlider || !sfxSlider) return;
    musicSlider->SetThumbX(musicSlider->track.x + MusicVolume() * kTrackLength);
    sfxSlider->SetThumbX(sfxSlider->track.x + SfxVolume() * kTrackLength);
}

void InGameMenu::BuildModeList() {
    listRect[0] = static_cast<float>(OptionsX()) + kOptionsListX;
    listRect[1] = static_cast<float>(OptionsY()) + kOptionsListY;
    listRect[2] = kOptionsListWidth;
    listRect[3] = kOptionsListHeight;
    modeList = std::make_unique<TextPanel>(false, false, camera);
    modeList->SetupList(true, listRect, narrowFont, false, 10.0f, true, &kListGrey);
}

void InGameMenu::RefreshModes() {
    modeNames.clear();
    modeIndexByName.clear();
    const int32_t count = RwKernel_GetVideoModeCount();
    const int first = fullScreenToggle ? 1 : 0;
    const int last = fullScreenToggle ? count - 1 : std::min(count - 1, 0);
    for (int index = first; index <= last; ++index) {
        RwVideoMode mode{};
        if (!RwKernel_GetVideoModeInfo(&mode, index) || !Listed(mode)) continue;
        const std::u16string name = ModeName(mode.width, mode.height, mode.depth);
        if (modeIndexByName.count(name)) continue;
        modeIndexByName[name] = index;
        modeNames.push_back(name);
    }
    selectedRow = 0;
    currentRow = 0;
    VideoSubsystem* video = Video();
    if (fullScreenToggle && video) {
        const std::u16string current =
            ModeName(video->GetWidth(), video->GetHeight(), video->GetDepth());
        for (size_t row = 0; row < modeNames.size(); ++row) {
            if (modeNames[row] != current) continue;
            selectedRow = currentRow = static_cast<int>(row);
        }
    }
    if (modeList) modeList->SetLines(nullptr, &modeNames, true);
}

void InGameMenu::SetFullScreenToggle(bool on) {
    fullScreenToggle = on;
    RefreshModes();
    if (!modeList) return;
    modeList->selectedRow = modeNames.empty() ? -1 : selectedRow;
    modeList->SetPendingSelection(selectedRow);
    modeList->ApplyPendingSelection();
}

void InGameMenu::OnFullScreen(int32_t on) { SetFullScreenToggle(on != 0); }

void InGameMenu::OpenOptions() {
    GoToState(MenuState::Options);
    if (musicSlider) openingMusicX = musicSlider->thumb.x;
    if (sfxSlider) openingSfxX = sfxSlider->thumb.x;
}

int InGameMenu::SelectedModeIndex() const {
    if (selectedRow < 0 || static_cast<size_t>(selectedRow) >= modeNames.size()) return -1;
    return modeIndexByName.at(modeNames[static_cast<size_t>(selectedRow)]);
}

void InGameMenu::OnAccept(int32_t) { ApplyVideoMode(); }

// The toggle, not the row, tells windowed from full screen: the first
// full-screen row is a full-screen mode like any other.
void InGameMenu::ApplyVideoMode() {
    const int index = SelectedModeIndex();
    if (index < 0) return;
    VideoSubsystem* video = Video();
    if (video && index == video->FindVideoMode()) {
        GoToState(StackPop::One);
        return;
    }
    if (fullScreenToggle) {
        GoToState(MenuState::FullScreenConfirm);
        ShowBox(kFullScreenQuestion, 2);
    } else {
        GoToState(MenuState::WindowedConfirm);
        ShowBox(kWindowedQuestion, 2);
    }
}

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
    SetFullScreenToggle(video && video->IsFullScreen());
    SetMusicVolume(0.5f);
    SetSfxVolume(1.0f);
    SyncSliders();
}

void InGameMenu::OnBack(int32_t) { CancelOptions(); }

void InGameMenu::CancelOptions() {
    if (musicSlider && sfxSlider) {
        musicSlider->SetThumbX(openingMusicX);
        sfxSlider->SetThumbX(openingSfxX);
        const float music = musicSlider->GetHorizontalFraction();
        const float sfx = sfxSlider->GetHorizontalFraction();
        SetMusicVolume(music);
        SetSfxVolume(sfx);
        WriteVolumes(music, sfx);
    }
    GoToState(StackPop::One);
}

void InGameMenu::SetMusicVolume(float volume) {
    if (gMusicManager) gMusicManager->SetVolume(volume);
    if (gSoundInterface) gSoundInterface->SetMusicVolume(volume);
}

void InGameMenu::SetSfxVolume(float volume) {
    if (gSoundInterface) gSoundInterface->SetSfxVolume(volume);
}

void InGameMenu::WriteVolumes(float music, float sfx) {
    writtenMusic = Percent(music);
    writtenSfx = Percent(sfx);
    WriteSettingInt(kSound, "Music", writtenMusic);
    WriteSettingInt(kSound, "Sfx", writtenSfx);
}

void InGameMenu::UpdateOptions() {
    UpdateListDrag();
    if (optionsPanel) optionsPanel->Update();
    DragVolumes();
    if (modeList) {
        modeList->Update(false);
        modeList->selectedRow = modeNames.empty() ? -1 : selectedRow;
    }
}

// A row under the held pointer is selected once the press began in the list.
void InGameMenu::UpdateListDrag() {
    MouseDevice* mouse = Ui_GetMouse();
    if (!mouse || !modeList) return;
    if (!mouse->IsLeftDown()) {
        listDrag = false;
        return;
    }
    const float px = static_cast<float>(mouse->GetX());
    const float py = static_cast<float>(mouse->GetY());
    const bool inside = px >= listRect[0] && px < listRect[0] + listRect[2] && py >= listRect[1] &&
                        py < listRect[1] + listRect[3];
    if (mouse->WasLeftPressed() && inside) listDrag = true;
    if (!listDrag || !inside || modeList->rowHeight <= 0.0f) return;
    const int row = modeList->firstRow + static_cast<int>((py - listRect[1]) / modeList->rowHeight);
    if (row >= 0 && row < static_cast<int>(modeNames.size())) selectedRow = row;
}

// One slider moves at a time; the settings file is written only when the
// whole percent changes.
void InGameMenu::DragVolumes() {
    if (!musicSlider || !sfxSlider) return;
    if (!sfxSlider->dragging) musicSlider->Update();
    if (musicSlider->dragging) {
        const float volume = musicSlider->GetHorizontalFraction();
        SetMusicVolume(volume);
        if (Percent(volume) != writtenMusic) {
            writtenMusic = Percent(volume);
            WriteSettingInt(kSound, "Music", writtenMusic);
        }
        return;
    }
    sfxSlider->Update();
    if (!sfxSlider->dragging) return;
    const float volume = sfxSlider->GetHorizontalFraction();
    SetSfxVolume(volume);
    if (Percent(volume) != writtenSfx) {
        writtenSfx = Percent(volume);
        WriteSettingInt(kSound, "Sfx", writtenSfx);
    }
}

void InGameMenu::RenderOptions() {
    optionsPanel->Draw(0.0f, 0.0f, 255);
    musicSlider->Draw();
    sfxSlider->Draw();
    const float x = static_cast<float>(OptionsX());
    const float y = static_cast<float>(OptionsY());
    Font_Select(font);
    Text_SetScale(1.0f);
    const int align = Text_SetAlign(1);
    PrintShadowed(
        x + 473.0f, y + 59.0f,
        Unicode::GetText(kVolumeText, double(musicSlider->GetHorizontalFraction()) * 100.0));
    PrintShadowed(
        x + 473.0f, y + 84.0f,
        Unicode::GetText(kVolumeText, double(sfxSlider->GetHorizontalFraction()) * 100.0));
    Text_SetAlign(align);
    DrawTexturedRect(x + (fullScreenToggle ? 125.0f : 348.0f), y + 145.0f, 30.0f, 20.0f, tick, 255,
                     nullptr, 0.0f, 0.0f, 1.0f, 1.0f, nullptr);
    modeList->Draw();
}
