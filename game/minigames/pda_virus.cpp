/*
 * Runs the virus mini-game on the organiser's screen, from the question in the intro box to the
 * result. Update is a state machine that waits for the box, the instructions or the battle; Render
 * draws whatever the current state needs. The rules and positions live in battle_, which gets
 * time, random numbers and keys from here and is read back for drawing. StartHowTo calls SetUp
 * before any state that draws the battle, so textures, font and layout are ready by then.
 */
#include "game/minigames/pda_virus.h"

#include <algorithm>

#include "engine/core/camera.h"
#include "engine/core/image/texture.h"
#include "engine/world/world.h"
#include "framework/app/main_framework.h"
#include "framework/app/sound_interfaces.h"
#include "framework/app/text_table.h"
#include "framework/ui/bitmap_font.h"
#include "framework/ui/draw_2d.h"
#include "framework/ui/text_button.h"
#include "framework/ui/text_print.h"
#include "framework/ui/text_state.h"
#include "framework/ui/ui_application.h"
#include "game/minigames/mini_game_camera.h"
#include "game/minigames/mini_game_random.h"
#include "game/model/game.h"
#include "game/shop/shop_scene.h"

namespace {

constexpr const char* kTextureNames[PdaVirus::kTextures] = {"Menus/PDA/Main/Main_045",
                                                            "MiniGames/Textures/tx1_jr_cannon",
                                                            "MiniGames/Textures/tx1_jr_explosion",
                                                            "MiniGames/Textures/tx1_jr_pirateShip",
                                                            "MiniGames/Textures/tx1_jr_shot",
                                                            "MiniGames/Textures/tx1_jr_shot2",
                                                            "MiniGames/Textures/tx1_jr_skullBones"};
// Indices into kTextureNames, so the two must keep the same order. The battle's entity kinds use
// the same numbering, as DrawPlay takes them directly as indices.
enum Texture : int { kPicture = 0, kCannon = 1, kShip = 3, kTarget = 6 };
constexpr const char* kVirusHowToTexture = "MiniGames/Textures/tex_mini_pdaVirusHowTo";
constexpr const char* kVirusHudFont = "Misc/Textures/tx8_font_impact15-1";
// Our own track; the heist's when it cannot be opened.
constexpr const char* kVirusMusic = "Music/Druvo/Mini Games/PDA Virus";
constexpr const char* kFallbackMusic = "Music/Druvo/Mini Games/Mafia Heist";

constexpr int kVirusTickOnly = 1;

constexpr float kVirusHowToVolume = 0.6f;
constexpr float kResultSeconds = 2.0f;
constexpr float kSprite = 48.0f;
// The organiser's screen inside its picture.
constexpr float kScreenLeft = 62.0f;
constexpr float kScreenTop = 54.0f;
constexpr float kScreenWidth = 675.0f;
constexpr float kScreenHeight = 452.0f;
constexpr float kColumnWidth = 8.0f;
// Used for the columns being painted, for the screen during play and as the starting brightness of
// the result, so the change from one to the next shows no jump.
constexpr uint8_t kScreenRed = 55;

Company* VirusCompany() { return GetGame().company.get(); }

void ShowText(PopupBox& box, TextKey text) {
    // Kept in a local so that the characters stay valid during the call to Show.
    const std::u16string shown = Unicode::GetText(text);
    box.Show(shown.c_str(), kVirusTickOnly, true, nullptr, nullptr);
}

}  // namespace

PdaVirus::~PdaVirus() { PdaVirus::CleanUp(); }

// Resources already loaded are kept and only missing ones are read, but the battle is started
// afresh on each build.
bool PdaVirus::SetUp(bool build) {
    if (!build) return true;
    if (!hudFont_) hudFont_ = Font_Load(kVirusHudFont);
    for (int i = 0; i < kTextures; ++i)
        if (!textures_[i]) textures_[i] = RwTex_Read(kTextureNames[i], nullptr);
    battle_.Start(Ui_ScreenWidth(), Ui_ScreenHeight());
    return true;
}

bool PdaVirus::Update(float dt) {
    switch (state_) {
        case State::kIntro:
            // Ticking the box accepts the game and crossing it declines. Music starts only after
            // acceptance.
            if (Box().TakeTicked()) {
                OpenMusic();
                state_ = State::kHowToSetUp;
            } else if (Box().TakeCrossed()) {
                ShowText(Box(), kTextDeclined);
                // Declining is charged at once, while the game ends only when the player has
                // ticked the message away.
                if (Company* company = VirusCompany())
                    company->PayCharge(EventCharge::VirusDeclined);
                state_ = State::kDeclined;
            }
            break;
        case State::kHowToSetUp:
            StartHowTo();
            break;
        case State::kHowTo:
            if (!InstructionsOpen()) {
                SetMusicVolume(kVirusHowToVolume);
                state_ = State::kPainting;
            }
            break;
        case State::kPainting:
            // Paint returns false when the screen is covered, and play begins on the next update.
            if (!battle_.Paint(dt, MiniGames_Random)) state_ = State::kPlay;
            break;
        case State::kPlay:
            SetMusicVolume(1.0f);
            battle_.Play(dt, MiniGames_Random);
            // Zero means the battle is still going on; 2 is a loss and any other value a win.
            if (const int outcome = battle_.Outcome()) {
                lost_ = outcome == 2;
                state_ = State::kResult;
            }
            break;
        case State::kResult:
            // The coloured screen stands for two seconds before the box appears. The timer stops
            // growing then, so the colour holds behind the box.
            resultTimer_ += dt;
            if (resultTimer_ > kResultSeconds) ShowResult();
            break;
        case State::kDeclined:
        case State::kResultShown:
            if (Box().TakeTicked()) state_ = State::kFinished;
            break;
        case State::kFinished:
            break;
    }
    return true;
}

void PdaVirus::StartHowTo() {
    InitInstructionsScreen(kVirusHowToTexture, Scene() ? Scene()->Cameras().Current() : nullptr);
    SetUp(true);
    // Painting has to follow SetUp, which starts the battle with the current screen size.
    battle_.StartPainting();
    ShowContinueButton();
    // The set-up's time is no frame time.
    MiniGames_ReadFrameTimerOnce();
    state_ = State::kHowTo;
}

void PdaVirus::ShowResult() {
    ShowText(Box(), lost_ ? kTextVirusLost : kTextVirusWon);
    // Only a loss is charged here. The change of state below keeps the charge from being made
    // again on the next frame.
    if (lost_)
        if (Company* company = VirusCompany()) company->PayCharge(EventCharge::VirusLost);
    state_ = State::kResultShown;
}

void PdaVirus::OpenMusic() {
    if (!gMusicManager) return;
    music_ = gMusicManager->OpenStream(kVirusMusic);
    if (!music_) music_ = gMusicManager->OpenStream(kFallbackMusic);
    if (music_) music_->Play(true);
}

// Without a music manager, or with neither track available, music_ is null and the game plays in
// silence.
void PdaVirus::SetMusicVolume(float volume) {
    if (music_) music_->SetVolume(volume);
}

// Keys reach the battle during play only, but they are reported as handled in every state.
bool PdaVirus::OnKey(KeyboardDevice*, int key, bool down) {
    if (state_ == State::kPlay) battle_.OnKey(key, down);
    return true;
}

// Outside the instructions the mouse is not passed on, and false is returned.
bool PdaVirus::OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed, int released) {
    return InstructionsOpen() && MiniGameFrame::OnMouse(mouse, dx, dy, wheel, pressed, released);
}

bool PdaVirus::Render() {
    RwCamera* camera = Scene() ? Scene()->Cameras().Current() : nullptr;
    // When the update cannot begin, nothing is drawn and the matching end must not be called
    // either.
    if (!camera || !RwCamera_BeginUpdate(camera)) return true;
    // The world is drawn from the layers when the update ends, after any
    // clear made here: under the how-to's black it is left out.
    const bool howToShown = state_ == State::kHowTo && InstructionsOpen();
    if (!howToShown && Scene()->World()) RpWorld_Render(Scene()->World());
    switch (state_) {
        case State::kHowTo:
            if (InstructionsOpen()) {
                ClearCameraToBlack(camera);
                DrawPanelText(Unicode::GetText(kTextVirusHowTo));
            }
            break;
        case State::kPainting: {
            DrawPicture(camera);
            const uint8_t red[4] = {kScreenRed, 0, 0, 255};
            // While painting, the entities are the columns, and y is how far down each has come. A
            // column with y at 154 is 154 - 53 = 101 high, measured from the screen's top at 54.
            for (const VirusBattle::Entity& column : battle_.Entities())
                DrawColourRect(camera, battle_.Left() + column.x, battle_.Top() + kScreenTop,
                               kColumnWidth, column.y - (kScreenTop - 1.0f), red);
            break;
        }
        case State::kPlay:
            // Drawn from back to front: the organiser's picture, the dark screen over it, then the
            // sprites and the score.
            DrawPicture(camera);
            DrawScreenArea(camera, nullptr);
            DrawPlay(camera);
            break;
        case State::kResult:
        case State::kResultShown: {
            DrawPicture(camera);
            // Rises by 100 a second from 55: 155 after one second and the full 255 after two, just
            // when the box appears. The cap keeps the value within a byte if the last frame
            // overshoots.
            const auto bright =
                uint8_t(std::min(float(kScreenRed) + 100.0f * resultTimer_, 255.0f));
            // Red for a loss, blue for a win.
            const uint8_t rgb[3] = {lost_ ? bright : uint8_t(0), 0, lost_ ? uint8_t(0) : bright};
            DrawScreenArea(camera, rgb);
            break;
        }
        case State::kIntro:
        case State::kHowToSetUp:
        case State::kDeclined:
        case State::kFinished:
            break;
    }
    RwCamera_EndUpdate(camera);
    return true;
}

void PdaVirus::DrawPicture(RwCamera* camera) const {
    // The picture is 800 by 600 at the battle's left and top; the screen area and the score are
    // placed from the same corner.
    DrawTexturedRect(battle_.Left(), battle_.Top(), 800.0f, 600.0f, textures_[kPicture], 255,
                     camera, 0.0f, 0.0f, 1.0f, 1.0f, nullptr);
}

// Null: the virus's dark red.
void PdaVirus::DrawScreenArea(RwCamera* camera, const uint8_t* rgb) const {
    const uint8_t colour[4] = {rgb ? rgb[0] : kScreenRed, rgb ? rgb[1] : uint8_t(0),
                               rgb ? rgb[2] : uint8_t(0), 255};
    DrawColourRect(camera, battle_.Left() + kScreenLeft, battle_.Top() + kScreenTop, kScreenWidth,
                   kScreenHeight, colour);
}

void PdaVirus::DrawSprite(RwCamera* camera, int texture, float x, float y) const {
    DrawTexturedRect(x, y, kSprite, kSprite, textures_[texture], 255, camera, 0.0f, 0.0f, 1.0f,
                     1.0f, nullptr);
}

void PdaVirus::DrawPlay(RwCamera* camera) const {
    DrawSprite(camera, kCannon, battle_.Cannon().x, battle_.Cannon().y);
    DrawSprite(camera, kShip, battle_.Ship().x, battle_.Ship().y);
    // Targets that were hit stay in the list and are only skipped here.
    for (const VirusBattle::Target& target : battle_.Targets())
        if (target.alive) DrawSprite(camera, kTarget, target.x, target.y);
    for (const VirusBattle::Entity& e : battle_.Entities()) DrawSprite(camera, e.kind, e.x, e.y);
    // The font selected before is put back at the end, so that later text is not printed in this
    // one.
    const int previous = Font_Select(hudFont_);
    Text_SetScale(1.0f);
    Text_SetColour(255, 0, 0, 255);
    const std::u16string score = Unicode::GetText(kTextVirusScore, battle_.Score());
    Text_PrintN(battle_.Left() + 70.0f, battle_.Top() + 64.0f, score.c_str(), int(score.size()));
    Font_Select(previous);
}

// Called by CleanUp and, through it, by the destructor. Stream and texture pointers are cleared,
// so a second call releases none of them again and SetUp could load the textures anew.
void PdaVirus::ReleaseResources() {
    if (music_) {
        music_->Stop();
        // The reference is given back by hand after the stream has been stopped.
        --music_->referenceCount;
        music_ = nullptr;
    }
    Font_Release(hudFont_);
    for (RwTex*& texture : textures_) {
        if (texture) RwTex_Release(texture);
        texture = nullptr;
    }
}

bool PdaVirus::CleanUp() {
    ReleaseResources();
    return MiniGameFrame::CleanUp();
}
