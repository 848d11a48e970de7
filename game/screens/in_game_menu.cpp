// The in-game menu's life, its stack of states, its keys and mouse and its
// picture.

#include "game/screens/in_game_menu.h"

#include "engine/core/camera.h"
#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "framework/app/app_cursor.h"
#include "framework/app/key_codes.h"
#include "framework/app/main_framework.h"
#include "framework/app/mouse_device.h"
#include "framework/app/screen_manager.h"
#include "framework/app/text_table.h"
#include "framework/app/video_subsystem.h"
#include "framework/ui/bitmap_font.h"
#include "framework/ui/draw_2d.h"
#include "framework/ui/menu_camera.h"
#include "framework/ui/nine_panel.h"
#include "framework/ui/text_button.h"
#include "framework/ui/text_print.h"
#include "framework/ui/text_state.h"
#include "framework/ui/ui_application.h"
#include "game/city/black_book.h"
#include "game/city/city_view.h"
#include "game/city/mafia_room.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_services.h"
#include "game/model/game_session.h"
#include "game/screens/heads_up_display.h"

#include <cmath>

namespace {

constexpr char kFont[] = "Misc/Textures/tx8_font_batang12b1";
constexpr char kNarrowFont[] = "Misc/Textures/tx8_font_arialnarrow11";
constexpr char kTick[] = "Menus/InGameMenu/tx1_igm_optionsMenuTick";
constexpr char kPauseOn[] = "Menus/InGameMenu/tx8_pausegame_on";
constexpr char kPauseOff[] = "Menus/InGameMenu/tx8_pausegame_off";
constexpr char kFolder[] = "Menus/InGameMenu/";
// The session's clock before the first minute of a day has run.
constexpr float kDayStart = 32400.0f;

// Only the filter bits are replaced, by 1; the addressing bits sharing the word keep their values.
// A texture that could not be read passes through as null, which RenderPauseSign checks before
// drawing.
RwTex* ReadPointSampled(const char* path) {
    RwTex* texture = RwTex_Read(path, nullptr);
    if (texture) texture->filterAddressing = (texture->filterAddressing & ~RW_TEX_FILTER_MASK) | 1;
    return texture;
}

bool ScreenActive(int id) {
    const Screen* screen = GetScreenById(id);
    return screen && screen->active;
}

// Null is accepted because the panels and buttons do not exist before Init or after
// ReleaseResources, while the tutorial service can reach SetTutorialMode at either time.
void Show(Widget* widget, bool on) {
    if (widget) widget->SetVisible(on);
}

// A captionless button of the panel with its roll-over picture (none: no
// look of its own).
TextButton* AddButton(Widget& panel, int32_t x, int32_t y, int32_t w, int32_t h, const char* look) {
    // The panel takes the button as its child, so the returned pointer is borrowed and must not
    // outlive the panel.
    auto* button = new TextButton(x, y, w, h, u"");
    if (look) button->LoadHoverLook((std::string(kFolder) + look).c_str(), nullptr);
    panel.AddChild(button);
    return button;
}

}  // namespace

InGameMenu* FindInGameMenu() {
    return dynamic_cast<InGameMenu*>(GetScreenById(ScreenId::InGameMenu));
}

// Each entry looks the menu up when it is called, so the entries may be filled before the menu
// exists; a call without a menu does nothing.
void InGameMenu_FillGameServices(GameServices& services) {
    services.inGameMenuRefresh = [] {
        if (InGameMenu* menu = FindInGameMenu()) menu->SyncSliders();
    };
    services.inGameMenuSetTutorialMode = [](bool on) {
        if (InGameMenu* menu = FindInGameMenu()) menu->SetTutorialMode(on);
    };
}

InGameMenu::InGameMenu() = default;

InGameMenu::~InGameMenu() { ReleaseResources(); }

bool InGameMenu::Init() {
    // Releasing first lets Init run again without keeping an earlier set of fonts, textures and
    // panels.
    ReleaseResources();
    font_ = Font_Load(kFont);
    narrowFont_ = Font_Load(kNarrowFont);
    camera_.reset(CreateMenuCamera());
    tick_.reset(RwTex_Read(kTick, nullptr));
    pauseOn_.reset(ReadPointSampled(kPauseOn));
    pauseOff_.reset(ReadPointSampled(kPauseOff));
    BuildIndexPanel();
    BuildSlotsPanel();
    BuildOptionsPanel();
    windowWidth_ = Ui_ScreenWidth();
    windowHeight_ = Ui_ScreenHeight();
    // The choice starts as the program runs.
    const MainFramework* app = GetApplication();
    // The toggle must be set before OnResize, which passes it on to SetFullScreenToggle. Without
    // an application or video it starts as windowed.
    fullScreenToggle_ = app && app->video && app->video->IsFullScreen();
    OnResize(windowWidth_, windowHeight_);
    return true;
}

void InGameMenu::ReleaseResources() {
    Font_Release(font_);
    Font_Release(narrowFont_);
    camera_.reset();
    // The button pointers are cleared along with the panels that own the buttons; left set, they
    // would dangle, and Show would follow them.
    exitButton_ = saveButton_ = loadButton_ = nullptr;
    for (TextButton*& slot : slotButtons_) slot = nullptr;
    indexPanel_.reset();
    slotsPanel_.reset();
    optionsPanel_.reset();
    musicSlider_.reset();
    sfxSlider_.reset();
    modeList_.reset();
    tick_.reset();
    pauseOn_.reset();
    pauseOff_.reset();
}

bool InGameMenu::Cleanup() {
    ReleaseResources();
    return true;
}

void InGameMenu::BuildIndexPanel() {
    indexPanel_ = std::make_unique<NinePanel>(0, 0, kPanelWidth, kPanelHeight);
    indexPanel_->SetTexture((std::string(kFolder) + "tx1_igm_index").c_str());
    NinePanel& panel = *indexPanel_;
    AddButton(panel, 30, 32, 320, 46, "tex_igm_onReturn")->onPress =
        MakeCallback(this, &InGameMenu::OnReturn);
    loadButton_ = AddButton(panel, 30, 83, 320, 46, "tex_igm_onLoad");
    loadButton_->onPress = MakeCallback(this, &InGameMenu::OnLoad);
    saveButton_ = AddButton(panel, 30, 134, 320, 46, "tex_igm_onSave");
    saveButton_->onPress = MakeCallback(this, &InGameMenu::OnSave);
    AddButton(panel, 30, 184, 320, 46, "tex_igm_onOptions")->onPress =
        MakeCallback(this, &InGameMenu::OnOptions);
    exitButton_ = AddButton(panel, 30, 234, 320, 46, "tex_igm_onExit");
    exitButton_->onPress = MakeCallback(this, &InGameMenu::OnExit);
    // Hidden until OnKey opens the index, which then decides by the game mode whether leaving is
    // offered.
    exitButton_->SetVisible(false);
    AddButton(panel, 139, 331, 103, 46, "tex_igm_onCancel")->onPress =
        MakeCallback(this, &InGameMenu::OnReturn);
}

void InGameMenu::BuildSlotsPanel() {
    static constexpr int32_t kSlotTops[kSlots] = {15, 66, 117, 167, 218, 268, 319};
    slotsPanel_ = std::make_unique<NinePanel>(0, 0, kPanelWidth, kPanelHeight);
    slotsPanel_->SetTexture((std::string(kFolder) + "tx1_igm_loadSave").c_str());
    slotsPanel_->SetVisible(false);
    for (int i = 0; i < kSlots; ++i) {
        slotButtons_[i] = AddButton(*slotsPanel_, 30, kSlotTops[i], 320, i == 3 ? 47 : 46,
                                    "tx1_igm_onLoadSaveSlot");
        // All seven buttons share one handler and differ only in the bound argument, so a button's
        // place in slotButtons_ is also its slot number, 0 to 6.
        slotButtons_[i]->onPress = MakeCallback(this, &InGameMenu::OnSlot, i);
    }
    AddButton(*slotsPanel_, 385, 318, 103, 46, "tex_igm_onCancel")->onPress =
        MakeCallback(this, &InGameMenu::OnReturn);
}

void InGameMenu::BuildOptionsPanel() {
    optionsPanel_ = std::make_unique<NinePanel>(0, 0, kPanelWidth, kPanelHeight);
    optionsPanel_->SetTexture((std::string(kFolder) + "tx1_igm_optionsMenu").c_str());
    optionsPanel_->SetVisible(false);
    NinePanel& panel = *optionsPanel_;
    // These two buttons have no roll-over picture. They share OnFullScreen, the left one passing 1
    // for full screen and the right one 0 for windowed.
    AddButton(panel, 126, 145, 28, 20, nullptr)->onPress =
        MakeCallback(this, &InGameMenu::OnFullScreen, 1);
    AddButton(panel, 349, 144, 28, 20, nullptr)->onPress =
        MakeCallback(this, &InGameMenu::OnFullScreen, 0);
    AddButton(panel, 402, 280, 90, 25, "tx1_igm_onAccept")->onPress =
        MakeCallback(this, &InGameMenu::OnAccept);
    AddButton(panel, 402, 232, 90, 40, "tx1_igm_onResetDefault")->onPress =
        MakeCallback(this, &InGameMenu::OnReset);
    AddButton(panel, 402, 341, 90, 25, "tx1_igm_onAccept")->onPress =
        MakeCallback(this, &InGameMenu::OnBack);
}

// Centres the panels in the window: at 1024 by 768 the corner is 512 - 256 = 256 across and 384 -
// 192 = 192 down. A window smaller than the panel gives a negative corner. OptionsX and OptionsY
// repeat this sum and must change with it.
void InGameMenu::PlacePanels() {
    for (NinePanel* panel : {indexPanel_.get(), slotsPanel_.get(), optionsPanel_.get()}) {
        if (!panel) continue;
        panel->x = windowWidth_ / 2 - kPanelWidth / 2;
        panel->y = windowHeight_ / 2 - kPanelHeight / 2;
    }
}

int InGameMenu::OptionsX() const { return windowWidth_ / 2 - kPanelWidth / 2; }
int InGameMenu::OptionsY() const { return windowHeight_ / 2 - kPanelHeight / 2; }

// Also finishes Init, as the sliders and the mode list are built only here. They are built anew at
// each size, so the modes and the full-screen choice are applied again afterwards.
bool InGameMenu::OnResize(int width, int height) {
    windowWidth_ = width;
    windowHeight_ = height;
    PlacePanels();
    BuildSliders();
    BuildModeList();
    RefreshModes();
    SetFullScreenToggle(fullScreenToggle_);
    return true;
}

bool InGameMenu::OnActivate(bool on) {
    if (on) {
        AppCursor_SetTexture(nullptr);
        RefreshSlots();
    }
    active = on;
    return true;
}

// The stack holds the states left behind, not the current one. From Closed, opening the index and
// then the options leaves state_ at Options over a stack of Closed, Index.
void InGameMenu::GoToState(MenuState next) {
    stateStack_.push_back(state_);
    state_ = next;
    ShowState();
}

// With Options over Closed, Index, One returns to Index and leaves Closed on the stack, while All
// unwinds to Closed and empties it. On an empty stack state_ stays as it is and only ShowState
// runs.
void InGameMenu::GoToState(StackPop pop) {
    while (!stateStack_.empty()) {
        state_ = stateStack_.back();
        stateStack_.pop_back();
        if (pop == StackPop::One) break;
    }
    ShowState();
}

// Whether the menu is open follows from the stack alone, and the application's menuOpen is kept
// equal to it. Closed and the exit, overwrite and video questions match no branch, so the panels'
// own flags stay as the previous state left them.
void InGameMenu::ShowState() {
    visible = !stateStack_.empty();
    MainFramework* app = GetApplication();
    if (app) app->menuOpen = visible;
    if (state_ == MenuState::Index) {
        if (app) app->SetCursorVisible(true);
        Show(indexPanel_.get(), true);
        Show(slotsPanel_.get(), false);
        Show(optionsPanel_.get(), false);
        RefreshSlots();
    } else if (state_ == MenuState::Options) {
        Show(indexPanel_.get(), false);
        Show(slotsPanel_.get(), false);
        Show(optionsPanel_.get(), true);
        if (optionsPanel_) optionsPanel_->enabled = 1;
    } else if (state_ >= MenuState::LoadPage && state_ <= MenuState::SavePage) {
        Show(indexPanel_.get(), false);
        Show(slotsPanel_.get(), true);
    }
}

void InGameMenu::SetTutorialMode(bool on) {
    Show(loadButton_, !on);
    Show(saveButton_, !on);
}

void InGameMenu::ShowBox(TextKey textId, int buttons) {
    ShowBox(Unicode::GetText(textId), buttons);
}

void InGameMenu::ShowBox(const std::u16string& text, int buttons) {
    box_.Show(text.c_str(), buttons, true, nullptr, nullptr);
}

void InGameMenu::OnReturn(int32_t) { GoToState(StackPop::One); }
void InGameMenu::OnLoad(int32_t) { GoToState(MenuState::LoadPage); }

void InGameMenu::OnSave(int32_t) {
    const Company* company = GetGame().company.get();
    // Without a company that has a city there is nothing to save, and the press is ignored.
    if (company && company->GetCity()) GoToState(MenuState::SavePage);
}

void InGameMenu::OnOptions(int32_t) { OpenOptions(); }

void InGameMenu::OnExit(int32_t) {
    // The state is entered along with the box because UpdateState acts on the tick or cross only
    // by the current state.
    GoToState(MenuState::ExitConfirm);
    ShowBox(kExitText, 2);
}

// Declined while another screen owns Escape or the menu would open over it.
bool InGameMenu::EscapeDeclined() const {
    if (GetGameServices().contextMenuOpenKind() != 0) return true;
    // On the title screen Escape does not open the menu, but it still steps back through one
    // already open there, such as the load page.
    if (ScreenActive(ScreenId::Title) && !visible) return true;
    for (int id : {ScreenId::Story, ScreenId::Organiser, ScreenId::EndOfDay})
        if (ScreenActive(id)) return true;
    if (const SKCity* city = FindCityView()) {
        if (city->Room() && city->Room()->active) return true;
        if (city->BlackBook() && city->BlackBook()->Node() > SKBlackBook::kIcon) return true;
    }
    // The shown heads-up display, below the menu, hides with this Escape.
    const HeadsUpDisplay* display = FindHeadsUpDisplay();
    if (display && display->active && display->ShowRequested()) return true;
    const Screen* objectives = GetScreenById(ScreenId::Objectives);
    return objectives && objectives->visible;
}

bool InGameMenu::OnKey(KeyboardDevice*, int key, bool down) {
    if (key != KeyCode::Escape || !down || Ui_AnyButtonHeld()) return false;
    if (EscapeDeclined()) return false;
    if (state_ != MenuState::Closed) {
        // Leaving the options goes through CancelOptions instead of a plain step back. Every other
        // open state returns to the one before it, so Escape on the load question leads back to
        // the load page.
        if (state_ == MenuState::Options)
            CancelOptions();
        else
            GoToState(StackPop::One);
        return true;
    }
    GoToState(MenuState::Index);
    const MainFramework* app = GetApplication();
    const int mode = app && app->screens ? app->screens->GetMode() : 0;
    // With no screen manager the mode falls back to 0. The exit button is set anew each time
    // Escape opens the index, since the same menu serves every mode.
    Show(exitButton_, mode != GameMode::Title);
    return true;
}

bool InGameMenu::OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed, int released) {
    if (!visible) return false;
    // From here on each path returns true, so a shown menu keeps the mouse to itself even when no
    // panel receives it.
    if (hidden_ || !mouse) return true;
    const int x = mouse->GetX();
    const int y = mouse->GetY();
    Widget* panel = nullptr;
    if (state_ == MenuState::Index || state_ == MenuState::ExitConfirm)
        panel = indexPanel_.get();
    else if (state_ == MenuState::Options && !(modeList_ && modeList_->sliderHeld))
        panel = optionsPanel_.get();
    else if (state_ >= MenuState::LoadPage && state_ <= MenuState::SavePage)
        panel = slotsPanel_.get();
    if (panel) panel->HandleMouse(dx, dy, wheel, pressed, released, x, y);
    return true;
}

bool InGameMenu::Update(float dt) {
    if (!visible) {
        // A blink clock other than 0 means the pause sign was shown. The session is told once that
        // it is gone, and the zeroed clock keeps later updates from repeating it.
        if (pauseBlink_ != 0.0f) {
            pauseBlink_ = 0.0f;
            if (GameSession* session = GetGame().session.get()) session->ShowPauseSign(false);
        }
        return true;
    }
    if (pauseBlink_ != 0.0f) pauseBlink_ += dt;
    for (NinePanel* panel : {indexPanel_.get(), slotsPanel_.get()})
        if (panel && panel->visible) panel->Update();
    UpdateState();
    return true;
}

void InGameMenu::UpdateState() {
    // Both answers are fetched before the switch, whatever the state; the pages that ask nothing
    // disregard them.
    const bool ticked = box_.TakeTicked();
    const bool crossed = box_.TakeCrossed();
    switch (state_) {
        case MenuState::ExitConfirm:
            if (ticked) ExitConfirmed();
            if (crossed) GoToState(StackPop::One);
            break;
        case MenuState::Options:
            UpdateOptions();
            break;
        case MenuState::LoadConfirm:
            if (ticked) {
                // The menu is closed before the load starts. Unwinding the states does not touch
                // selectedSlot_, so the chosen slot is still known.
                GoToState(StackPop::All);
                LoadSelected();
            }
            if (crossed) GoToState(StackPop::One);
            break;
        case MenuState::OverwriteConfirm:
            if (ticked) SaveToSlot(selectedSlot_);
            if (crossed) GoToState(StackPop::One);
            break;
        case MenuState::WindowedConfirm:
        case MenuState::FullScreenConfirm:
            if (ticked) {
                // The choice must be written before the states are unwound: afterwards state_ is
                // Closed, the comparison is false, and a full-screen choice would be stored as
                // windowed.
                WriteVideoChoice(state_ == MenuState::FullScreenConfirm);
                GoToState(StackPop::All);
            }
            if (crossed) GoToState(StackPop::One);
            break;
        case MenuState::Closed:
        case MenuState::Index:
        case MenuState::LoadPage:
        case MenuState::SavePage:
            break;
    }
}

bool InGameMenu::Render() {
    if (ScreenActive(ScreenId::Story) || !camera_) return true;
    // When the camera cannot begin, nothing is drawn and RwCamera_EndUpdate is skipped, as the two
    // calls must pair.
    if (!RwCamera_BeginUpdate(camera_.get())) return true;
    const Company* company = GetGame().company.get();
    // Inside a shop the marker decides hidden_ afresh on each drawn frame and overrides
    // HidePanels; elsewhere the value last set stands.
    if (company && company->GetCurrentShop()) hidden_ = GetGameServices().shopMiniGameMarker() != 0;
    if (!hidden_) RenderPanels();
    RenderPauseSign();
    RwCamera_EndUpdate(camera_.get());
    return true;
}

// The exit question keeps the index behind it and the load question the slots. The overwrite and
// video questions draw no panel.
void InGameMenu::RenderPanels() {
    if (state_ == MenuState::Index || state_ == MenuState::ExitConfirm) {
        indexPanel_->Draw(0.0f, 0.0f, 255);
    } else if (state_ == MenuState::Options) {
        RenderOptions();
    } else if (state_ >= MenuState::LoadPage && state_ <= MenuState::SavePage) {
        slotsPanel_->Draw(0.0f, 0.0f, 255);
    }
}

// Runs even when the panels are hidden. The sign waits for an open menu, a session and a clock
// that has moved off the day's start.
void InGameMenu::RenderPauseSign() {
    const MainFramework* app = GetApplication();
    GameSession* session = GetGame().session.get();
    if (!app || !app->menuOpen || !session || session->GetTime() == kDayStart) return;
    session->ShowPauseSign(true);
    // Zero is reserved for a sign not shown, so the clock starts just above it; Update advances it
    // only once it is nonzero.
    if (pauseBlink_ == 0.0f) pauseBlink_ = 0.000001f;
    // The fraction of the clock picks the picture: at 3.5 it is 0.5 and the sign is on, at 3.8 it
    // is 0.8 and the sign is off. Each cycle of 1 is thus on for 0.7 and off for 0.3.
    RwTex* sign = pauseBlink_ - std::floor(pauseBlink_) > 0.7f ? pauseOff_.get() : pauseOn_.get();
    if (!sign || !sign->surface) return;
    const float w = static_cast<float>(sign->surface->width);
    const float h = static_cast<float>(sign->surface->height);
    // Centred, with the left edge rounded down to a whole pixel: a sign 201 wide in a window of
    // 800 starts at 299, not 299.5. Its bottom edge rests on the panels' top edge.
    DrawTexturedRect(std::floor((static_cast<float>(windowWidth_) - w) / 2.0f),
                     static_cast<float>(OptionsY()) - h, w, h, sign, 255, nullptr, 0.0f, 0.0f, 1.0f,
                     1.0f, nullptr);
}
