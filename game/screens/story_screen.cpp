/*
 * Plays the story's turning points and decides where the game goes after each. The storyAdvance
 * service leads to Advance, which records the step and starts its cut scene. Update runs the scene
 * to its end, and the update after that calls AfterCutScene, which chooses by step and game type
 * between the country map, a return to the title and the end-of-game menu. A menu button only
 * notes its choice, which the next Update carries out. The game's company and session must exist
 * while steps are handled.
 */
#include "game/screens/story_screen.h"

#include "engine/core/camera.h"
#include "framework/app/app_cursor.h"
#include "framework/app/main_framework.h"
#include "framework/app/screen_manager.h"
#include "framework/app/text_table.h"
#include "framework/ui/bitmap_font.h"
#include "framework/ui/menu_camera.h"
#include "framework/ui/nine_panel.h"
#include "framework/ui/text_button.h"
#include "framework/ui/text_measure.h"
#include "framework/ui/text_state.h"
#include "game/city/city_view.h"
#include "game/city/country_map_screen.h"
#include "game/model/city_def.h"
#include "game/model/game.h"
#include "game/model/game_services.h"
#include "game/model/girl_def.h"

namespace {

constexpr int kLoadingPicture = 1;
constexpr int kButtonMargin = 20;
constexpr int kButtonHeight = 20;
constexpr int32_t kSalaryPerLevel = 100;
constexpr int32_t kLevelZeroRaise = 5000;
constexpr int kCampaignLengths = 2;  // 0 full, 1 quick

void SwitchScreenMode(int mode) {
    MainFramework* app = GetApplication();
    if (app && app->screens) app->screens->SetMode(mode);
}

void ShowLoadingScreen() {
    if (MainFramework* app = GetApplication()) app->ShowLoadingScreen(0.0f, kLoadingPicture);
}

// A personality other than 0 pays each girl by her level in the next city.
void RaiseSalariesByLevel(Company& company) {
    for (const int32_t id : company.GetHiredGirlIds()) {
        GirlDef* girl = GetGirlDef(id);
        if (!girl) continue;
        // The raise goes on top of the asking salary, not the current one: level 3 gets asking +
        // 300, level 0 asking + 5000.
        const int32_t level = girl->GetLevel();
        girl->SetSalary(girl->askingSalary +
                        (level == 0 ? kLevelZeroRaise : kSalaryPerLevel * level));
    }
}

}  // namespace

StoryScreen::StoryScreen() = default;

StoryScreen::~StoryScreen() { Cleanup(); }

bool StoryScreen::Init() {
    // Drops whatever an earlier Init left, so calling it again leaks nothing.
    Cleanup();
    camera_.reset(CreateMenuCamera());
    font_ = Font_Load(kFontName);
    return camera_ != nullptr;
}

// Also runs from Init and the destructor, so each step here must cope with nothing being loaded.
bool StoryScreen::Cleanup() {
    cutScene_.reset();
    endGameBox_.Reset();
    camera_.reset();
    Font_Release(font_);
    return true;
}

// The step is stored before its work starts, because CarryCityWon may call Advance again with
// GameWon; nothing after the switch may write step_, or the inner step would be lost.
void StoryScreen::Advance(Step next) {
    step_ = next;
    // The popup queue draws the menu's box and hands it the mouse: the box
    // goes with step 6, so that both happen in that step only.
    if (step_ != Step::EndMenu) endGameBox_.Reset();
    switch (step_) {
        case Step::CityWon:
            CarryCityWon();
            return;
        case Step::GameWon:
            StartCutScene(CutScene::Kind::FinalMovie);
            return;
        case Step::ReputationGone:
        case Step::Bankrupt:
            StartCutScene(CutScene::Kind::SellOut);
            return;
        case Step::DonAngry:
            StartCutScene(CutScene::Kind::DonDeath);
            return;
        case Step::EndMenu:
            ShowEndGameMenu();
            return;
        case Step::Done:
            return;
    }
}

void StoryScreen::StartCutScene(CutScene::Kind kind) {
    cutScene_ = std::make_unique<CutScene>();
    cutScene_->Start(kind);
}

// The third won city ends the campaign with the final movie.
void StoryScreen::CarryCityWon() {
    Company& company = *GetGame().company;
    // False means no city is left to win, so the step changes to GameWon and neither the city
    // movie nor the raises happen.
    if (!company.WinCampaignCity()) {
        Advance(Step::GameWon);
        return;
    }
    StartCutScene(CutScene::Kind::CityMovie);
    if (company.GetSettings().personality != 0) RaiseSalariesByLevel(company);
}

void StoryScreen::ShowEndGameMenu() {
    endGameBox_.Reset();
    constexpr int kCrossOnly = 3;
    if (!endGameBox_.Show(nullptr, kCrossOnly, true, nullptr, nullptr) || !endGameBox_.textPanel)
        return;
    Widget& panel = *endGameBox_.textPanel;
    // The box comes with a button of its own as first child; it is hidden and disabled so that the
    // menu can be left only through a choice.
    if (!panel.children.empty()) {
        panel.children.front()->SetVisible(false);
        panel.children.front()->enabled = 0;
    }
    panel.width = kPanelWidth;
    panel.height = kPanelHeight;
    panel.SetVisible(true);
    panel.enabled = 1;
    const int32_t length = GetGame().company->GetSettings().campaignLength;
    // The choices appear only for a known campaign length, 0 or 1, and only after AfterCutScene
    // has allowed them.
    if (length < 0 || length >= kCampaignLengths || !campaignChoices_) return;
    AddChoiceButton(kReplayText, 30, kReplayCity);
    AddChoiceButton(kRestartText, 60, kRestartCampaign);
    AddChoiceButton(kQuitText, 90, kQuit);
}

void StoryScreen::AddChoiceButton(TextKey textId, int y, int choice) {
    const std::u16string text = Unicode::GetText(textId);
    // The font and scale must be set before measuring, since the button's width follows from the
    // text: 80 pixels of text make a button 100 wide, centred in the panel.
    Font_Select(font_);
    Text_SetScale(1.0f);
    const int width = int(Text_GetWidth(text.c_str())) + kButtonMargin;
    auto* button = new TextButton((kPanelWidth - width) / 2, y, width, kButtonHeight, u"");
    const RwColour32 white{255, 255, 255, 255}, yellow{255, 255, 0, 255};
    button->SetText(&text, font_, 1.0f, &white, &yellow);
    button->onPress = MakeCallback(this, &StoryScreen::OnChoiceButton, choice);
    endGameBox_.textPanel->AddChild(button);
}

// Acting here would delete the menu, and with it the button still handling its press, so the
// choice waits for Update. Choices must be 0 or more, as a negative value means none is pending.
void StoryScreen::OnChoiceButton(int32_t choice) { pendingChoice_ = choice; }

void StoryScreen::OnEndGameChoice(int choice) {
    Company& company = *GetGame().company;
    GameSession& session = *GetGame().session;
    if (choice == kQuit) {
        company.ClearGameSetup();
        session.ResetForNewGame(false);
    } else if (choice == kReplayCity) {
        // Read before the reset, which may clear the company's city; 0 stands in when there is
        // none.
        const int32_t city = company.GetCity() ? company.GetCity()->GetId() : 0;
        // The setup is kept before the reset and replayed after it, once the city has been entered
        // again; another order would have nothing to restore or would lose it to the reset.
        company.KeepSetup();
        session.ResetForNewGame(true);
        if (CountryMapScreen* map = FindCountryMap()) {
            map->ChooseCity(city);
            map->EnterChosenCity();
        }
        company.ReplaySetup();
        // A quick campaign goes straight to the shop, with the city view given the replayed setup
        // first.
        if (company.GetSettings().campaignLength == 1) {
            if (SKCity* view = FindCityView()) view->ApplyGameSetup();
            SwitchScreenMode(GameMode::Shop);
        }
    } else if (choice == kRestartCampaign) {
        session.RestartCampaign();
        SwitchScreenMode(GameMode::CountryMap);
    }
    AppCursor_SetVisible(true);
    campaignChoices_ = false;
    // With Done stored, a further Update finds nothing to do in AfterCutScene.
    step_ = Step::Done;
    active = false;
    // The menu goes with the choice: the box would otherwise stay on top.
    endGameBox_.Reset();
}

bool StoryScreen::Update(float dt) {
    if (pendingChoice_ >= 0) {
        const int choice = pendingChoice_;
        // Cleared before the choice is carried out, so it runs once.
        pendingChoice_ = -1;
        OnEndGameChoice(choice);
        return true;
    }
    if (cutScene_) {
        cutScene_->Update(dt);
        // The finished scene is dropped now, and AfterCutScene follows on the next update.
        if (cutScene_->CurrentState() == CutScene::State::Finished) cutScene_.reset();
        return true;
    }
    AfterCutScene();
    return true;
}

// The lost steps open the menu in a campaign and return to the title in a scenario; a won game
// returns there whatever the type.
void StoryScreen::AfterCutScene() {
    const int32_t gameType = GetGame().company->GetSettings().gameType;
    switch (step_) {
        case Step::CityWon:
            AppCursor_SetVisible(true);
            active = false;
            if (gameType == GameType::Campaign) {
                GetGame().session->ResetStaffForNextCity();
                SwitchScreenMode(GameMode::CountryMap);
            } else if (gameType == GameType::Scenario) {
                BackToTitle();
            }
            return;
        case Step::GameWon:
            BackToTitle();
            return;
        case Step::ReputationGone:
        case Step::Bankrupt:
        case Step::DonAngry:
            if (gameType == GameType::Campaign) {
                // Must be set before Advance, which builds the menu at once and reads this flag to
                // add the buttons.
                campaignChoices_ = true;
                Advance(Step::EndMenu);
            } else if (gameType == GameType::Scenario) {
                BackToTitle();
            }
            return;
        case Step::Done:
        case Step::EndMenu:
            return;
    }
}

void StoryScreen::BackToTitle() {
    AppCursor_SetVisible(true);
    active = false;
    // The loading picture goes up before the reset starts.
    ShowLoadingScreen();
    GetGame().session->ResetForNewGame(false);
}

bool StoryScreen::Render() {
    if (!camera_) return true;
    // Cleared on each frame, so the screen is plain black when no cut scene is there to draw.
    const RwColour32 black{0, 0, 0, 255};
    RwCamera_Clear(camera_.get(), &black, RW_CLEAR_FRAME_BUFFER | RW_CLEAR_DEPTH);
    if (cutScene_) cutScene_->Render(camera_.get());
    return true;
}

StoryScreen* FindStoryScreen() {
    // The cast gives null both when no screen has this id and when it is of another class.
    return dynamic_cast<StoryScreen*>(GetScreenById(ScreenId::Story));
}

void Story_FillGameServices(GameServices& services) {
    // The screen is looked up at each call, so the service can be installed before it exists;
    // without one the step is dropped.
    services.storyAdvance = [](int step) {
        if (StoryScreen* story = FindStoryScreen())
            story->Advance(static_cast<StoryScreen::Step>(step));
    };
}
