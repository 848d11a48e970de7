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
enum Texture : int { kPicture = 0, kCannon = 1, kShip = 3, kTarget = 6 };
constexpr const char* kVirusHowToTexture = "MiniGames/Textures/tex_mini_pdaVirusHowTo";
constexpr const char* kVirusHudFont = "Misc/Textures/tx8_font_impact15-1";
// Our own track; the heist's when it cannot be opened.
constexpr const char* kVirusMusic = "Music/Druvo/Mini Games/PDA Virus";
constexpr const char* kFallbackMusic = "Music/Druvo/Mini Games/Mafia Heist";

enum VirusText : int {
    kTextDeclined = 6912,
    kTextVirusWon = 6913,
    kTextVirusLost = 6914,
    kTextVirusScore = 6915,
    kTextVirusHowTo = 6916
};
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
constexpr uint8_t kScreenRed = 55;

Company* VirusCompany() { return GetGame().company.get(); }

void ShowText(PopupBox& box, int text) {
    const std::u16string shown = Unicode::GetText(text);
    box.Show(shown.c_str(), kVirusTickOnly, true, nullptr, nullptr);
}

}  // namespace

PdaVirus::~PdaVirus() { PdaVirus::CleanUp(); }

bool PdaVirus::SetUp(bool build) {
    if (!build) return true;
    if (!hudFont) hudFont = Font_Load(kVirusHudFont);
    for (int i = 0; i < kTextures; ++i)
        if (!textures[i]) textures[i] = RwTex_Read(kTextureNames[i], nullptr);
    battle.Start(Ui_ScreenWidth(), Ui_ScreenHeight());
    return true;
}

bool PdaVirus::Update(float dt) {
    switch (state) {
        case kIntro:
            if (box.TakeTicked()) {
                OpenMusic();
                state = kHowToSetUp;
            } else if (box.TakeCrossed()) {
                ShowText(box, kTextDeclined);
                if (Company* company = VirusCompany()) company->AddCash(-kDeclineCost);
                state = kDeclined;
            }
            break;
        case kHowToSetUp:
            StartHowTo();
            break;
        case kHowTo:
            if (!howTo) {
                SetMusicVolume(kVirusHowToVolume);
                state = kPainting;
            }
            break;
        case kPainting:
            if (!battle.Paint(dt, MiniGames_Random)) state = kPlay;
            break;
        case kPlay:
            SetMusicVolume(1.0f);
            battle.Play(dt, MiniGames_Random);
            if (const int outcome = battle.Outcome()) {
                lost = outcome == 2;
                state = kResult;
            }
            break;
        case kResult:
            resultTimer += dt;
            if (resultTimer > kResultSeconds) ShowResult();
            break;
        case kDeclined:
        case kResultShown:
            if (box.TakeTicked()) state = kFinished;
            break;
        default:
            break;
    }
    return true;
}

void PdaVirus::StartHowTo() {
    InitInstructionsScreen(kVirusHowToTexture, shop ? shop->currentCamera : nullptr);
    SetUp(true);
    battle.StartPainting();
    if (continueButton) continueButton->visible = 1;
    // The set-up's time is no frame time.
    MiniGames_ReadFrameTimerOnce();
    state = kHowTo;
}

void PdaVirus::ShowResult() {
    ShowText(box, lost ? kTextVirusLost : kTextVirusWon);
    if (lost)
        if (Company* company = VirusCompany()) company->AddCash(-kLossCost);
    state = kResultShown;
}

void PdaVirus::OpenMusic() {
    if (!gMusicManager) return;
    music = gMusicManager->OpenStream(kVirusMusic);
    if (!music) music = gMusicManager->OpenStream(kFallbackMusic);
    if (music) music->Play(true);
}

void PdaVirus::SetMusicVolume(float volume) {
    if (music) music->SetVolume(volume);
}

bool PdaVirus::OnKey(KeyboardDevice*, int key, bool down) {
    if (state == kPlay) battle.OnKey(key, down);
    return true;
}

bool PdaVirus::OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed, int released) {
    return howTo && MiniGameFrame::OnMouse(mouse, dx, dy, wheel, pressed, released);
}

bool PdaVirus::Render() {
    RwCamera* camera = shop ? shop->currentCamera : nullptr;
    if (!camera || !RwCamera_BeginUpdate(camera)) return true;
    if (shop->World()) RpWorld_Render(shop->World());
    switch (state) {
        case kHowTo:
            if (howTo) {
                ClearCameraToBlack(camera);
                DrawPanelText(Unicode::GetText(kTextVirusHowTo));
            }
            break;
        case kPainting: {
            DrawPicture(camera);
            const uint8_t red[4] = {kScreenRed, 0, 0, 255};
            for (const VirusBattle::Entity& column : battle.entities)
                DrawColourRect(camera, battle.Left() + column.x, battle.Top() + kScreenTop,
                               kColumnWidth, column.y - (kScreenTop - 1.0f), red);
            break;
        }
        case kPlay:
            DrawPicture(camera);
            DrawScreenArea(camera, nullptr);
            DrawPlay(camera);
            break;
        case kResult:
        case kResultShown: {
            DrawPicture(camera);
            const auto bright = uint8_t(std::min(float(kScreenRed) + 100.0f * resultTimer, 255.0f));
            const uint8_t rgb[3] = {lost ? bright : uint8_t(0), 0, lost ? uint8_t(0) : bright};
            DrawScreenArea(camera, rgb);
            break;
        }
        default:
            break;
    }
    RwCamera_EndUpdate(camera);
    return true;
}

void PdaVirus::DrawPicture(RwCamera* camera) const {
    DrawTexturedRect(battle.Left(), battle.Top(), 800.0f, 600.0f, textures[kPicture], 255, camera,
                     0.0f, 0.0f, 1.0f, 1.0f, nullptr);
}

// Null: the virus's dark red.
void PdaVirus::DrawScreenArea(RwCamera* camera, const uint8_t* rgb) const {
    const uint8_t colour[4] = {rgb ? rgb[0] : kScreenRed, rgb ? rgb[1] : uint8_t(0),
                               rgb ? rgb[2] : uint8_t(0), 255};
    DrawColourRect(camera, battle.Left() + kScreenLeft, battle.Top() + kScreenTop, kScreenWidth,
                   kScreenHeight, colour);
}

void PdaVirus::DrawSprite(RwCamera* camera, int texture, float x, float y) const {
    DrawTexturedRect(x, y, kSprite, kSprite, textures[texture], 255, camera, 0.0f, 0.0f, 1.0f, 1.0f,
                     nullptr);
}

void PdaVirus::DrawPlay(RwCamera* camera) const {
    DrawSprite(camera, kCannon, battle.cannon.x, battle.cannon.y);
    DrawSprite(camera, kShip, battle.ship.x, battle.ship.y);
    for (const VirusBattle::Target& target : battle.targets)
        if (target.alive) DrawSprite(camera, kTarget, target.x, target.y);
    for (const VirusBattle::Entity& e : battle.entities) DrawSprite(camera, e.kind, e.x, e.y);
    const int previous = Font_Select(hudFont);
    Text_SetScale(1.0f);
    Text_SetColour(255, 0, 0, 255);
    const std::u16string score = Unicode::GetText(kTextVirusScore, battle.score);
    Text_PrintN(battle.Left() + 70.0f, battle.Top() + 64.0f, score.c_str(), int(score.size()));
    Font_Select(previous);
}

void PdaVirus::ReleaseResources() {
    if (music) {
        music->Stop();
        --music->referenceCount;
        music = nullptr;
    }
    Font_Release(hudFont);
    for (RwTex*& texture : textures) {
        if (texture) RwTex_Release(texture);
        texture = nullptr;
    }
}

bool PdaVirus::CleanUp() {
    ReleaseResources();
    return MiniGameFrame::CleanUp();
}
