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
#include "framework/services/frame_timer.h"
#include "framework/services/load_failures.h"
#include "framework/ui/widget.h"
#include "game/model/company.h"
#include "game/model/game.h"

namespace {

// Runs the title screen from activation to cleanup, passing time, drawing, resizes and mouse input
// to the beach scene, the menu pages and the credits. Activation builds the logo, hints and pages
// first, then the scene, whose camera the pages are drawn with; sounds and music start only once
// that has succeeded. While credits_ is set, the credits take the mouse and the menu is not drawn,
// though the scene and the current page still update. Clearing credits_ brings the menu back.
constexpr char kHintTop[] = "Menus/TitleScreen/game_help_top";
constexpr char kHintBottom[] = "Menus/TitleScreen/game_help_bot";
constexpr char kHintArrow[] = "Menus/TitleScreen/game_help_arrow";
constexpr char kAmbience[] = "Druvo/Title Screen/Beach&Birdloop";
constexpr float kAmbienceVolume = 0.3f;
// In the order of the Sound enum: LoadSounds uses one index for both this table and buttonSounds_,
// so a name moved here would play for the wrong event.
constexpr const char* kButtonSounds[] = {"Druvo/Button Events/Main Menu/Mouse Over",
                                         "Druvo/Button Events/Main Menu/Mouse Click",
                                         "Druvo/Button Events/Main Menu/Exit Game"};
constexpr char kMusic[] = "Music/Ravelles";

win32::SYSTEMTIME LocalNow() {
    win32::SYSTEMTIME time{};
    win32::GetLocalTime(&time);
    return time;
}

// Null without a sound interface; callers put the result in a SoundOwner and check it before use.
SoundInstance* Load(const char* name) {
    return gSoundInterface ? gSoundInterface->LoadSound(name, false) : nullptr;
}

}  // namespace

// With kHints at 7 this reads texts 1795 to 1801; the two tail texts, 1802 and 1803, follow
// directly and are not part of the list.
TitleScreen::TitleScreen() : now_(LocalNow()), scene_(now_) {
    for (int i = 0; i < kHints; ++i) hintStrings_.push_back(Unicode::GetText(kFirstHintText + i));
    pages_.reserve(kPages);
}

TitleScreen::~TitleScreen() { Cleanup(); }

bool TitleScreen::OnActivate(bool on) {
    if (!on) return Cleanup();
    MainFramework* app = GetApplication();
    if (app && app->input)
        if (MouseDevice* mouse = app->input->GetMouse()) mouse->Flush();
    if (Company* company = GetGame().company.get()) company->ClearGameSetup();
    if (app) app->SetCursorVisible(true);
    scene_.LoadLogo();
    hintTop_.reset(RwTex_Read(kHintTop, nullptr));
    hintBottom_.reset(RwTex_Read(kHintBottom, nullptr));
    hintArrow_.reset(RwTex_Read(kHintArrow, nullptr));
    // After a Cleanup there are no pages or credits yet, so this only settles pageX_ and pageY_
    // and gives the scene its origin.
    if (app && app->video) OnResize(app->video->GetWidth(), app->video->GetHeight());
    for (int page = 0; page < kPages; ++page) BuildMenu(static_cast<Page>(page));
    OpenPage(Page::Main);
    // Every way into the title opened the loading screen: it closes on
    // every way out of here.
    const int mark = CountLoadFailures();
    // On failure the logo, hints and pages stay built until Cleanup, but no sound or music has
    // been started.
    if (!scene_.SetUp()) {
        // The pages draw through the scene's camera: without it the player
        // would face a blank screen.
        if (app) {
            app->ShowLoadingScreen(1.0f, 0);
            app->StopWithFailure(WithFileNamedSince(
                "Cannot show the title: a scene file it needs is missing or damaged.", mark));
        }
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
    ambience_.reset(Load(kAmbience));
    if (ambience_) {
        ambience_->SetVolume(kAmbienceVolume);
        ambience_->PlayLooped();
    }
    for (int slot = 0; slot < 3; ++slot) buttonSounds_[slot].reset(Load(kButtonSounds[slot]));
}

void TitleScreen::ReleaseSounds() {
    ambience_.reset();
    for (SoundOwner& sound : buttonSounds_) sound.reset();
}

// The slot must lie in 0 to kSoundSlots - 1; an empty one, as after a failed load, stays silent.
void TitleScreen::PlayButtonSound(int slot) {
    if (buttonSounds_[slot]) buttonSounds_[slot]->Play();
}

bool TitleScreen::Cleanup() {
    hintTop_.reset();
    hintBottom_.reset();
    hintArrow_.reset();
    pages_.clear();
    currentPage_ = Page::None;
    hoveredItem_ = -1;
    scene_.Release();
    ReleaseSounds();
    credits_.reset();
    return true;
}

// Centres the 800 x 600 page: a 1024 x 768 window gives 112, 84, and one smaller than the page
// gives negative offsets, so 640 x 480 gives -80, -60.
bool TitleScreen::OnResize(int width, int height) {
    pageX_ = (width - 800) / 2;
    pageY_ = (height - 600) / 2;
    for (const auto& page : pages_) {
        page->x = pageX_;
        page->y = pageY_;
    }
    scene_.SetPageOrigin(pageX_, pageY_);
    if (credits_) credits_->OnResize(width, height);
    return true;
}

bool TitleScreen::OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed,
                          int released) {
    if (credits_) return credits_->OnMouse(mouse, dx, dy, wheel, pressed, released);
    Widget* page = CurrentPage();
    if (page && mouse)
        page->HandleMouse(dx, dy, wheel, pressed, released, mouse->GetX(), mouse->GetY());
    return true;
}

bool TitleScreen::Update(float dt) {
    if (Widget* page = CurrentPage()) page->Update();
    if (exitPending_) {
        // A tick leaves exitPending_ set, so the exit still counts as asked while the application
        // stops; only a cross clears it.
        if (exitBox_.TakeTicked())
            if (MainFramework* app = GetApplication()) app->running = false;
        if (exitBox_.TakeCrossed()) exitPending_ = false;
    }
    const MainFramework* app = GetApplication();
    scene_.Update(dt, app ? app->totalTime : 0.0f);
    if (credits_) {
        credits_->Update(dt);
        // Tested after the credits' own Update has returned, so they are never destroyed from
        // inside it, and the next Render shows the menu again.
        if (!credits_->IsRunning()) credits_.reset();
    }
    return true;
}

bool TitleScreen::Render() {
    const MainFramework* app = GetApplication();
    scene_.Render(app ? app->frameTime : 0.0f, app ? app->totalTime : 0.0f, credits_ != nullptr);
    if (credits_) return credits_->Render();
    RwCamera* camera = scene_.Camera();
    Widget* page = CurrentPage();
    // BeginUpdate comes last in the test, so no early return leaves the camera's update open
    // without its EndUpdate.
    if (!camera || !page || !RwCamera_BeginUpdate(camera)) return true;
    page->Draw(0.0f, 0.0f, 255);
    if (ShownHintItem() != -1) DrawHintBox();
    RwCamera_EndUpdate(camera);
    return true;
}

void TitleScreen::OpenCredits() {
    if (credits_) return;
    credits_ = std::make_unique<SKCredits>(creditsPause_);
    // One that cannot start goes at once.
    if (!credits_->Init()) {
        credits_.reset();
        return;
    }
    const MainFramework* app = GetApplication();
    // OnResize reaches only credits that already exist, so new ones are given the current window
    // size here.
    if (app && app->video) credits_->OnResize(app->video->GetWidth(), app->video->GetHeight());
}
