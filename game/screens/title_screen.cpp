// The title screen's life, frame and input.

#include "game/screens/title_screen.h"

#include "engine/core/camera.h"
#include "engine/core/image/texture.h"
#include "framework/app/input_manager.h"
#include "framework/app/main_framework.h"
#include "framework/app/mouse_device.h"
#include "framework/app/sound_instance.h"
#include "framework/app/sound_interfaces.h"
#include "framework/app/text_table.h"
#include "framework/app/video_subsystem.h"
#include "framework/scene/scene_textures.h"
#include "framework/services/frame_timer.h"
#include "framework/ui/widget.h"
#include "game/model/company.h"
#include "game/model/game.h"

namespace {

constexpr char kHintTop[] = "Menus/TitleScreen/game_help_top";
constexpr char kHintBottom[] = "Menus/TitleScreen/game_help_bot";
constexpr char kHintArrow[] = "Menus/TitleScreen/game_help_arrow";
constexpr char kAmbience[] = "Druvo/Title Screen/Beach&Birdloop";
constexpr float kAmbienceVolume = 0.3f;
constexpr const char* kButtonSounds[] = {"Druvo/Button Events/Main Menu/Mouse Over",
                                         "Druvo/Button Events/Main Menu/Mouse Click",
                                         "Druvo/Button Events/Main Menu/Exit Game"};
constexpr char kMusic[] = "Music/Ravelles";

win32::SYSTEMTIME LocalNow() {
    win32::SYSTEMTIME time{};
    win32::GetLocalTime(&time);
    return time;
}

void Release(SoundInstance*& sound) {
    if (sound) {
        sound->Stop();
        --sound->referenceCount;
    }
    sound = nullptr;
}

SoundInstance* Load(const char* name) {
    return gSoundInterface ? gSoundInterface->LoadSound(name, false) : nullptr;
}

}  // namespace

TitleScreen::TitleScreen() : now(LocalNow()), scene(now) {
    for (int i = 0; i < kHints; ++i) hintStrings.push_back(Unicode::GetText(kFirstHintText + i));
    pages.reserve(kPages);
}

TitleScreen::~TitleScreen() { Cleanup(); }

bool TitleScreen::OnActivate(bool on) {
    if (!on) return Cleanup();
    MainFramework* app = GetApplication();
    if (app && app->input)
        if (MouseDevice* mouse = app->input->GetMouse()) mouse->Flush();
    if (Company* company = GetGame().company.get()) company->settings.Clear();
    if (app) app->SetCursorVisible(true);
    scene.LoadLogo();
    hintTop = RwTex_Read(kHintTop, nullptr);
    hintBottom = RwTex_Read(kHintBottom, nullptr);
    hintArrow = RwTex_Read(kHintArrow, nullptr);
    if (app && app->video) OnResize(app->video->GetWidth(), app->video->GetHeight());
    for (int page = 0; page < kPages; ++page) BuildMenu(static_cast<Page>(page));
    OpenPage(Page::Main);
    // Every way into the title opened the loading screen: it closes on
    // every way out of here.
    if (!scene.SetUp()) {
        if (app) app->ShowLoadingScreen(1.0f, 0);
        return false;
    }
    LoadSounds();
    if (app) {
        app->PlayMusic(kMusic, true);
        app->ShowLoadingScreen(1.0f, 0);
        // The load is not one long frame.
        if (app->frameTimer) app->frameTimer->Elapsed();
    }
    return true;
}

void TitleScreen::LoadSounds() {
    ambience = Load(kAmbience);
    if (ambience) {
        ambience->SetVolume(kAmbienceVolume);
        ambience->PlayLooped();
    }
    for (int slot = 0; slot < 3; ++slot) buttonSounds[slot] = Load(kButtonSounds[slot]);
}

void TitleScreen::ReleaseSounds() {
    Release(ambience);
    for (SoundInstance*& sound : buttonSounds) Release(sound);
}

void TitleScreen::PlayButtonSound(int slot) {
    if (buttonSounds[slot]) buttonSounds[slot]->Play();
}

bool TitleScreen::Cleanup() {
    ReleaseTexture(hintTop);
    ReleaseTexture(hintBottom);
    ReleaseTexture(hintArrow);
    pages.clear();
    currentPage = Page::None;
    hoveredItem = -1;
    scene.Release();
    ReleaseSounds();
    credits.reset();
    return true;
}

bool TitleScreen::OnResize(int width, int height) {
    pageX = (width - 800) / 2;
    pageY = (height - 600) / 2;
    for (const auto& page : pages) {
        page->x = pageX;
        page->y = pageY;
    }
    scene.SetPageOrigin(pageX, pageY);
    if (credits) credits->OnResize(width, height);
    return true;
}

bool TitleScreen::OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed,
                          int released) {
    if (credits) return credits->OnMouse(mouse, dx, dy, wheel, pressed, released);
    Widget* page = CurrentPage();
    if (page && mouse)
        page->HandleMouse(dx, dy, wheel, pressed, released, mouse->GetX(), mouse->GetY());
    return true;
}

bool TitleScreen::Update(float dt) {
    if (Widget* page = CurrentPage()) page->Update();
    if (exitPending) {
        if (exitBox.TakeTicked())
            if (MainFramework* app = GetApplication()) app->running = false;
        if (exitBox.TakeCrossed()) exitPending = false;
    }
    const MainFramework* app = GetApplication();
    scene.Update(dt, app ? app->totalTime : 0.0f);
    if (credits) {
        credits->Update(dt);
        if (!credits->IsRunning()) credits.reset();
    }
    return true;
}

bool TitleScreen::Render() {
    const MainFramework* app = GetApplication();
    scene.Render(app ? app->frameTime : 0.0f, app ? app->totalTime : 0.0f, credits != nullptr);
    if (credits) return credits->Render();
    RwCamera* camera = scene.Camera();
    Widget* page = CurrentPage();
    if (!camera || !page || !RwCamera_BeginUpdate(camera)) return true;
    page->Draw(0.0f, 0.0f, 255);
    if (ShownHintItem() != -1) DrawHintBox();
    RwCamera_EndUpdate(camera);
    return true;
}

void TitleScreen::OpenCredits() {
    if (credits) return;
    credits = std::make_unique<SKCredits>(creditsPause);
    // One that cannot start goes at once.
    if (!credits->Init()) {
        credits.reset();
        return;
    }
    const MainFramework* app = GetApplication();
    if (app && app->video) credits->OnResize(app->video->GetWidth(), app->video->GetHeight());
}
