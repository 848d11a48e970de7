/*
 * Launches one mini-game at a time, runs it and puts the shop, the girl and the session back
 * afterwards. Launch checks first, then freezes the surroundings, shows the intro and hands the
 * game its scene and girl. Update drives the game until it is finished, and End then gives
 * everything back and returns to the previous screen. Freeze and GiveBack are a pair: what one
 * saves or stops, the other must restore. The application's menuOpen flag is shared with the
 * in-game menu, and holdsPause_ tells whether this screen raised it.
 */
#include "game/minigames/mini_game_screen.h"

#include "engine/world/world_membership.h"
#include "framework/app/app_cursor.h"
#include "framework/app/main_framework.h"
#include "framework/app/screen_manager.h"
#include "framework/app/text_table.h"
#include "framework/ui/popup_queue.h"
#include "game/city/city_view.h"
#include "game/minigames/mini_game.h"
#include "game/minigames/mini_game_factory.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_session.h"
#include "game/model/girl_def.h"
#include "game/model/shop.h"
#include "game/screens/in_game_menu.h"
#include "game/screens/tutorial_screen.h"
#include "game/shop/franchise_girl.h"
#include "game/shop/shop_scene.h"

namespace {

constexpr int kTickOnly = 1;
constexpr int kTickAndCross = 2;
// Confrontation plus its outfit bonus above this plays the robbery strong.
constexpr uint32_t kStrongConfrontation = 60;

bool Busy(const Zinnet* girl) { return !girl->ServesAtCounter(); }

// The first free strong girl wins at once; otherwise the last free one is taken. With weak A,
// strong B and weak C all free the answer is B, and without B it is C. Null when all are busy.
Zinnet* ChooseRobber(const std::vector<Zinnet*>& girls, bool* strong) {
    Zinnet* lastFree = nullptr;
    for (Zinnet* girl : girls) {
        if (!girl || Busy(girl)) continue;
        if (MiniGames_IsStrong(girl)) {
            *strong = true;
            return girl;
        }
        lastFree = girl;
    }
    return lastFree;
}

Zinnet* ChooseNoted(const std::vector<Zinnet*>& girls, int32_t noted) {
    // Tested first, so that "nobody noted" cannot match a girl whose record id is also -1.
    if (noted == -1) return nullptr;
    Zinnet* found = nullptr;
    for (Zinnet* girl : girls)
        if (girl && girl->RecordId() == noted) found = girl;
    return found;
}

// The intro text of a type, 0 for the types without one.
TextKey IntroText(int type) {
    switch (type) {
        case MiniGameHost::kRatSiege:
            return MiniGameScreen::kRatSiegeIntroText;
        case MiniGameHost::kRobbery:
            return MiniGameScreen::kRobberyIntroText;
        case MiniGameHost::kFoodFrenzy:
            return MiniGameScreen::kFoodFrenzyIntroText;
        case MiniGameHost::kPdaVirus:
            return MiniGameScreen::kPdaVirusIntroText;
        case MiniGameHost::kChopper:
            return MiniGameScreen::kChopperIntroText;
        case MiniGameHost::kStaffWalkOut:
            return MiniGameScreen::kStaffWalkOutIntroText;
        default:
            // Patron pounding and the geezer gamble end up here, so ShowIntro opens no box for
            // them.
            return TextKey{};
    }
}

// Null when the scene is not also a Screen, so callers test the answer before they show or hide
// it.
Screen* ViewOf(ShopScene* scene) { return dynamic_cast<Screen*>(scene); }

}  // namespace

bool MiniGames_IsStrong(const Zinnet* girl) {
    const GirlDef* record = girl->GetGirl();
    // The sum has to be above 60: 40 with a bonus of 20 is not strong, 41 with 20 is. A girl
    // without a record is not strong either.
    return record && record->stats[kStatConfrontation] + record->bonuses[kStatConfrontation] >
                         kStrongConfrontation;
}

// Only the robbery can set strong. The default takes the first girl even if she is busy; MayLaunch
// turns her down afterwards.
Zinnet* MiniGames_ChooseParticipant(int type, ShopScene* scene, bool* strong) {
    *strong = false;
    if (!scene) return nullptr;
    const std::vector<Zinnet*>& girls = scene->Staff().Girls();
    switch (type) {
        case MiniGameHost::kRobbery:
            return ChooseRobber(girls, strong);
        case MiniGameHost::kPatronPounding:
        case MiniGameHost::kStaffWalkOut:
            return ChooseNoted(girls, scene->Customers().ParticipantId());
        case MiniGameHost::kChopper:
            return nullptr;
        default:
            return girls.empty() ? nullptr : girls.front();
    }
}

MiniGameScreen::MiniGameScreen() = default;

MiniGameScreen::~MiniGameScreen() = default;

bool MiniGameScreen::Cleanup() {
    ReleasePause();
    game_.reset();
    SetScene(nullptr);
    return true;
}

bool MiniGameScreen::Update(float dt) {
    if (!game_) return true;
    const MainFramework* app = GetApplication();
    // An open menu stops the game's time but not its updates, so an intro that waits under the
    // pause can still be answered.
    game_->Update(app && app->menuOpen ? 0.0f : dt);
    // The intro's answer (or the in-game menu) has lifted it.
    if (!app || !app->menuOpen) holdsPause_ = false;
    // End deletes the game, so nothing may use it after this.
    if (game_ && (game_->IsFinished() || HasEnded())) End();
    return true;
}

bool MiniGameScreen::Render() {
    if (game_) game_->Render();
    return true;
}

bool MiniGameScreen::OnResize(int, int) {
    if (game_) game_->CentreInstructions();
    return true;
}

bool MiniGameScreen::OnActivate(bool on) {
    if (on) {
        if (TutorialScreen* tutorial = FindTutorialScreen(); tutorial && tutorial->active) {
            tutorial->active = false;
            tutorial->OnActivate(false);
        }
        if (auto* menu = dynamic_cast<InGameMenu*>(GetScreenById(ScreenId::InGameMenu)))
            menu->GoToState(InGameMenu::StackPop::All);
    }
    auto* city = dynamic_cast<SKCity*>(GetScreenById(ScreenId::CityView));
    // This also runs on leaving, when on is false and the city's life is shown again.
    if (city && city->visible) city->SetAmbientLifeVisible(!on);
    return true;
}

bool MiniGameScreen::OnKey(KeyboardDevice* keyboard, int key, bool down) {
    if (game_) game_->OnKey(keyboard, key, down);
    return true;
}

bool MiniGameScreen::OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed,
                             int released) {
    if (game_) game_->OnMouse(mouse, dx, dy, wheel, pressed, released);
    return true;
}

// The early answers leave strong untouched, so the caller has to set it beforehand. The chopper
// needs neither shop nor girl and is let through before those checks.
bool MiniGameScreen::MayLaunch(int type, ShopScene* shopScene, Zinnet** girl, bool* strong) const {
    *girl = nullptr;
    if (game_ || IsPopupBoxOpen()) return false;
    if (type == kChopper) return true;
    if (!shopScene || !shopScene->GetShop()) return false;
    // The staff walk out may start although the shop's flag is already set, and below although its
    // girl is busy.
    if (shopScene->GetShop()->IsMiniGameRunning() && type != kStaffWalkOut) return false;
    *girl = MiniGames_ChooseParticipant(type, shopScene, strong);
    if (!*girl) return false;
    return type == kStaffWalkOut || !Busy(*girl);
}

bool MiniGameScreen::Launch(int type, ShopScene* shopScene) {
    Zinnet* girl = nullptr;
    bool strong = false;
    // Both refusals come before Freeze, so an answer of false means that nothing has been changed.
    if (!MayLaunch(type, shopScene, &girl, &strong)) return false;
    std::unique_ptr<MiniGameFrame> made = MiniGames_Make(type);
    if (!made) return false;
    // A scene passed along with the chopper is dropped, so no shop is frozen, hidden or flagged
    // for it.
    if (type == kChopper) shopScene = nullptr;
    Freeze(shopScene, girl);
    type_ = type;
    SetScene(shopScene);
    game_ = std::move(made);
    // The frenzy's intro waits paused; its answer clears the flag.
    if (type == kFoodFrenzy)
        if (MainFramework* app = GetApplication()) {
            app->menuOpen = true;
            holdsPause_ = true;
        }
    ShowIntro(girl, strong);
    game_->SetScene(shopScene);
    game_->SetParticipant(girl);
    if (shopScene) {
        // The flag is read before it is set. For a staff walk out it may be true already, and
        // GiveBack then has to leave it true.
        game_->RememberShopFlag(shopScene->GetShop()->IsMiniGameRunning());
        shopScene->GetShop()->SetMiniGameRunning(true);
        if (Screen* view = ViewOf(shopScene)) view->SetShown(false);
    }
    return true;
}

// Either pointer may be null, and both are for the chopper; the session and the application are
// stopped all the same.
void MiniGameScreen::Freeze(ShopScene* shopScene, Zinnet* girl) {
    if (shopScene) {
        if (shopScene->Cameras().Current() &&
            RwCamera_GetWorld(shopScene->Cameras().Current()) != shopScene->World())
            shopScene->ToggleKitchenCamera();
        if (Company* company = GetGame().company.get())
            company->SetCurrentShop(shopScene->GetShop());
    }
    if (girl) {
        girl->JoinMiniGame(true);
        girl->RemoveBag();
        girl->RemoveMop();
        savedAnimationSpeed_ = girl->speed;
    }
    GameSession* session = GetGame().session.get();
    // Read before the speed is set to 0; the other way round GiveBack would restore 0 and the
    // session would stay stopped.
    savedSpeed_ = session ? session->GetSpeedSetting() : 0;
    if (session) session->SetSpeed(0);
    MainFramework* app = GetApplication();
    if (!app) return;
    if (app->screens) app->screens->SetMode(GameMode::MiniGame);
    app->SetMusicPaused(true);
    app->SetCursorVisible(true);
    if (shopScene && app->screens) app->screens->ShowCurrentShopView();
}

void MiniGameScreen::ShowIntro(Zinnet* girl, bool strong) {
    const TextKey text = IntroText(type_);
    if (text == TextKey{}) return;
    // A robbery without a strong girl gets its own text and only a tick, so the player has nothing
    // to choose.
    if (type_ == kRobbery && !strong) {
        game_->Box().Show(Unicode::GetText(kWeakRobberyText).c_str(), kTickOnly, true, nullptr,
                          nullptr);
        return;
    }
    // The chopper and the staff walk out cannot be declined; the other intros offer a cross as
    // well.
    const int buttons = type_ == kChopper || type_ == kStaffWalkOut ? kTickOnly : kTickAndCross;
    const std::u16string prompt = type_ == kStaffWalkOut && girl
                                      ? Unicode::GetText(text, girl->GetName())
                                      : Unicode::GetText(text);
    game_->Box().Show(prompt.c_str(), buttons, true, nullptr, nullptr);
}

void MiniGameScreen::ReleasePause() {
    MainFramework* app = GetApplication();
    // Cleared only when this screen raised it, so a pause that belongs to the in-game menu stays.
    if (holdsPause_ && app) app->menuOpen = false;
    holdsPause_ = false;
}

// The girl and the shop's flag are restored while the game still exists, because both are read
// from it; only then is it deleted.
void MiniGameScreen::GiveBack() {
    ReleasePause();
    if (Zinnet* girl = game_ ? game_->Participant() : nullptr) {
        girl->speed = savedAnimationSpeed_;
        girl->JoinMiniGame(false);
    }
    AppCursor_SetVisible(true);
    if (ShopScene* shopScene = Scene(); shopScene && game_) {
        if (shopScene->GetShop())
            shopScene->GetShop()->SetMiniGameRunning(game_->SavedShopFlag() != 0);
        shopScene->Customers().ForgetParticipant();
        if (Screen* view = ViewOf(shopScene)) view->SetShown(true);
    }
    if (GameSession* session = GetGame().session.get()) session->SetSpeed(savedSpeed_);
    game_.reset();
    SetScene(nullptr);
}

void MiniGameScreen::End() {
    const int endedType = type_;
    GiveBack();
    MarkEnded();
    MainFramework* app = GetApplication();
    if (!app) return;
    if (app->screens) app->screens->Back();
    app->SetCursorVisible(true);
    app->SetMusicPaused(false);
    if (endedType == kChopper && app->screens) {
        // The chopper has no shop scene and sets the mode itself. Passing through 0 makes the step
        // to Shop a real change even if that was the mode already.
        app->screens->SetMode(0);
        app->screens->SetMode(GameMode::Shop);
    }
}

// Ends a running game without End: all is given back and the music goes on, but the game is not
// marked as ended and no earlier screen is brought back.
void MiniGameScreen::CleanupGame() {
    if (!game_) return;
    GiveBack();
    if (MainFramework* app = GetApplication()) app->SetMusicPaused(false);
}
