#include "game/minigames/chopper_game.h"

#include <algorithm>
#include <cmath>

#include "engine/core/angles.h"
#include "engine/core/camera.h"
#include "engine/core/image/texture.h"
#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/light.h"
#include "engine/world/world_membership.h"
#include "framework/app/app_cursor.h"
#include "framework/app/input_manager.h"
#include "framework/app/main_framework.h"
#include "framework/app/mouse_device.h"
#include "framework/app/sound_instance.h"
#include "framework/app/sound_interfaces.h"
#include "framework/app/text_table.h"
#include "framework/app/video_subsystem.h"
#include "framework/scene/framed_light.h"
#include "framework/scene/rotation_blend.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/scene_clumps.h"
#include "framework/scene/scene_textures.h"
#include "framework/scene/scene_xforms.h"
#include "framework/ui/bitmap_font.h"
#include "framework/ui/text_button.h"
#include "game/city/city_view.h"
#include "game/minigames/mini_game_camera.h"
#include "game/minigames/mini_game_random.h"
#include "game/model/company.h"
#include "game/model/game.h"

namespace {

constexpr const char* kHeliFile = "MiniGames/Models/obj_mini_heli.rws";
constexpr const char* kUfoFile = "MiniGames/Models/obj_mini_ufo.rws";
constexpr const char* kExplosionFile = "MiniGames/Models/obj_part_explosion.rws";
constexpr const char* kGlowFile = "MiniGames/Models/obj_part_exglow.rws";
constexpr const char* kHeliClump = "obj_city_heli";
constexpr const char* kChopperWreckClump = "obj_mini_helidead";
constexpr const char* kUfoClump = "ufo";
constexpr const char* kChopperDeadUfoClump = "ufodead";
constexpr const char* kHeliAnim = "obj_city_heli";
constexpr const char* kHeliLoopSound = "helicopter/HeliLoop";
constexpr const char* kUfoLoopSound = "helicopter/UFOLoop";
constexpr const char* kChopperMusic = "Music/Druvo/Mini Games/Chopper";
constexpr const char* kChopperHowToTexture = "MiniGames/Textures/tex_mini_helicopterHowTo";
constexpr const char* kTimerFont = "Misc/Textures/tx8_font_impact59";
constexpr const char* kExplosionTexture = "MiniGames/Textures/tex_mini_explosion";
constexpr const char* kRadarTexture = "MiniGames/Textures/tex_mini_radar";
constexpr const char* kSweepTexture = "MiniGames/Textures/tex_mini_radarsweep";
constexpr const char* kDotTexture = "MiniGames/Textures/tex_mini_enemydot";
constexpr const char* kReflectionTexture = "MiniGames/Textures/tex_mini_office";
constexpr const char* kOrigin = "locator_UFOOrigin";
constexpr const char* kObserver = "locator_UFOObserver";
constexpr const char* kLookAt = "locator_UFOLookat";

enum ChopperText : int { kTextChopperWon = 6656, kTextChopperLost = 6658 };
constexpr int kChopperTickOnly = 1;
constexpr int kChopperLeftButton = 1;

constexpr float kZoomAngle = 0.43633232f;  // 25 degrees at zoom 1
// A turn starts just off 0, so a blend at 0 means none.
constexpr float kBlendStart = 0.000001f;
constexpr float kSlowTurn = 0.25f;
constexpr float kFastTurn = 6.0f;
constexpr float kTurnBackShare = 0.2f;
constexpr float kTurnBackPause = 0.6f;
constexpr float kPauseLeft = 0.2f;
constexpr float kCutPause = 1.0f;
constexpr float kZoomRate = 3.0f;
constexpr float kZoomedPause = 0.5f;
constexpr float kIntroDoppler = 100.0f;
constexpr float kIntroRolloff = 30.0f;
constexpr float kChopperHowToVolume = 0.6f;
constexpr float kHeliLoopVolume = 0.5f;
constexpr float kUfoLoopFar = 200.0f;
constexpr float kUfoLoopNear = 50.0f;
constexpr float kDamagePerSpeed = 1.0f / 3.0f;
constexpr RwVec3 kHeliStart{0.0f, 10.0f, 0.0f};
constexpr RwVec3 kHeliFacing{0.0f, 10.0f, 10.0f};
constexpr RwVec3 kWorldUp{0.0f, 1.0f, 0.0f};

MainFramework* App() { return GetApplication(); }

void SetMouseWrap(int wrap) {
    MainFramework* app = App();
    if (MouseDevice* mouse = app && app->input ? app->input->GetMouse() : nullptr)
        mouse->SetWrap(wrap);
}

void ReleaseFile(RWSfile*& file) {
    if (file) file->Release();
    file = nullptr;
}

bool LocatorPosition(const SKCity* city, const char* name, RwVec3* out) {
    RwXform* frame = city && city->File() ? city->File()->FindLocator(name) : nullptr;
    if (!frame) return false;
    *out = RwXform_GetWorldMatrix(frame)->pos;
    return true;
}

RwCamera* CameraOf(const SKCity* city) { return city ? city->Camera() : nullptr; }

}  // namespace

ChopperGame::ChopperGame() {
    city = FindCityView();
    if (RwCamera* camera = CameraOf(city)) savedCameraMatrix = camera->object.xform->modelling;
}

ChopperGame::~ChopperGame() { ChopperGame::CleanUp(); }

bool ChopperGame::Update(float dt) {
    if (city) city->Update(dt);
    clock += dt;
    if (introState == IntroState::kNotStarted || introState == IntroState::kPlaying) {
        UpdatePlayState(dt);
    } else {
        UpdateIntro(dt);
    }
    return true;
}

void ChopperGame::UpdatePlayState(float dt) {
    switch (playState) {
        case PlayState::kAwaitIntroBox:
            AwaitIntroBox();
            break;
        case PlayState::kFlying:
            if (music) music->SetVolume(1.0f);
            PlayUpdate(dt);
            break;
        case PlayState::kResult:
            ShowResult();
            playState = PlayState::kAwaitResultBox;
            break;
        case PlayState::kAwaitResultBox:
            if (!Box().TakeTicked()) break;
            PayReward();
            playState = PlayState::kFinished;
            finished = 1;
            break;
        case PlayState::kInIntro:
        case PlayState::kFinished:
            break;
    }
}

void ChopperGame::AwaitIntroBox() {
    if (!Box().TakeTicked()) return;
    RwVec3 eye{};
    RwVec3 target{};
    RwCamera* camera = CameraOf(city);
    if (camera && LocatorPosition(city, kObserver, &eye) && LocatorPosition(city, kLookAt, &target))
        XformLookAt(camera->object.xform, &eye, &target, nullptr);
    playState = PlayState::kInIntro;
    introState = IntroState::kStartIntro;
}

void ChopperGame::UpdateIntro(float dt) {
    if (introState >= IntroState::kTurnToOrigin && introState <= IntroState::kFadeOut) {
        if (city) city->Update(dt);
        UpdateFleet(dt);
        ListenAtCamera();
    }
    if (introState >= IntroState::kZoomIn && introState <= IntroState::kFadeOut)
        SetCameraZoom(zoom, CameraOf(city));
    switch (introState) {
        case IntroState::kStartIntro:
            StartIntro();
            break;
        case IntroState::kTurnToOrigin:
            TurnToOrigin(dt);
            break;
        case IntroState::kTurnBack:
            TurnBack(dt);
            break;
        case IntroState::kCutToFleet:
            CutToFleet(dt);
            break;
        case IntroState::kZoomIn:
            ZoomIn(dt);
            break;
        case IntroState::kHop:
            Hop();
            break;
        case IntroState::kHopTurn:
            HopTurn(dt);
            break;
        case IntroState::kHopPause:
            pauseTimer -= dt;
            if (pauseTimer <= 0.0f) introState = IntroState::kHop;
            break;
        case IntroState::kHowToSetUp:
            StartHowTo(dt);
            break;
        case IntroState::kHowTo:
            if (!InstructionsOpen()) StartPlay();
            break;
        case IntroState::kNotStarted:
        case IntroState::kFadeOut:
        case IntroState::kPlaying:
            break;
    }
}

void ChopperGame::StartIntro() {
    RwCamera* camera = CameraOf(city);
    if (camera) {
        savedFarClip = camera->farClip;
        RwCamera_SetFarClip(camera, kIntroFarClip);
    }
    blendStart = CameraRotation();
    RwVec3 origin{};
    blendEnd = LocatorPosition(city, kOrigin, &origin) ? LookRotation(origin) : blendStart;
    PrepareBlend(blendStart, blendEnd);
    BuildFleet();
    if (gSoundInterface) {
        // Out of the listener's range: the sound layer keeps its values.
        gSoundInterface->SetDopplerFactor(kIntroDoppler);
        gSoundInterface->SetRolloffFactor(kIntroRolloff);
    }
    MiniGames_ReadFrameTimerOnce();
    AppCursor_SetVisible(false);
    // The bars grow over the application's time, which DrawLetterbox reads.
    letterboxStart = MiniGames_Now();
    introState = IntroState::kTurnToOrigin;
}

void ChopperGame::BuildFleet() {
    RwCamera* camera = CameraOf(city);
    if (!ufoFile) ufoFile = RWSfile::Load(kUfoFile, 0);
    FleetLayout layout{};
    if (!camera || !ufoFile || !LocatorPosition(city, kOrigin, &layout.origin) ||
        !LocatorPosition(city, kObserver, &layout.observer))
        return;
    const RwXformMatrix* axes = RwXform_GetWorldMatrix(camera->object.xform);
    layout.right = axes->right;
    layout.up = axes->up;
    layout.forward = axes->at;
    SoundInstance* loop =
        gSoundInterface ? gSoundInterface->LoadSound(kUfoLoopSound, true) : nullptr;
    ChopperUfos_BuildFleet(layout, ufoFile, loop, &clock, &fleet);
    SoundInstance_Release(loop);
}

void ChopperGame::TurnToOrigin(float dt) {
    if (!AdvanceBlend(dt, kSlowTurn)) return;
    PrepareBlend(blendEnd, blendStart);
    introState = IntroState::kTurnBack;
}

// Part of the way back, a short look, then the quick turn to the fleet.
void ChopperGame::TurnBack(float dt) {
    if (pauseTimer == 0.0f) {
        AdvanceBlend(dt, kSlowTurn);
        if (blend >= kTurnBackShare) {
            pauseTimer = kTurnBackPause;
            PrepareBlend(blendEnd, blendStart);
        }
        return;
    }
    pauseTimer -= dt;
    if (pauseTimer < kPauseLeft) introState = IntroState::kCutToFleet;
}

void ChopperGame::CutToFleet(float dt) {
    if (!AdvanceBlend(dt, kFastTurn)) return;
    RwCamera* camera = CameraOf(city);
    if (camera && !fleet.empty()) {
        const RwVec3 eye = RwXform_GetWorldMatrix(camera->object.xform)->pos;
        const RwVec3 target = RandomFleetPosition();
        XformLookAt(camera->object.xform, &eye, &target, nullptr);
    }
    pauseTimer = kCutPause;
    zoom = 1.0f;
    introState = IntroState::kZoomIn;
}

void ChopperGame::ZoomIn(float dt) {
    if (pauseTimer > 0.0f) {
        pauseTimer -= dt;
        return;
    }
    zoom = std::clamp(zoom - dt * kZoomRate, kLowestZoom, 1.0f);
    if (zoom != kLowestZoom) return;
    pauseTimer = kZoomedPause;
    introState = IntroState::kHop;
}

// Four hops to other UFOs; the fifth pass ends them.
void ChopperGame::Hop() {
    if (hopCounter++ == kHops) {
        introState = IntroState::kFadeOut;
        return;
    }
    const RtRotQuat from = CameraRotation();
    PrepareBlend(from, fleet.empty() ? from : LookRotation(RandomFleetPosition()));
    introState = IntroState::kHopTurn;
}

void ChopperGame::HopTurn(float dt) {
    if (!AdvanceBlend(dt, kFastTurn)) return;
    pauseTimer = MiniGames_RandomUnit();
    introState = IntroState::kHopPause;
}

void ChopperGame::StartHowTo(float dt) {
    RwCamera* camera = CameraOf(city);
    if (camera && savedFarClip > 0.0f) RwCamera_SetFarClip(camera, savedFarClip);
    savedFarClip = 0.0f;
    if (gMusicManager && !music) music = gMusicManager->OpenStream(kChopperMusic);
    if (music) music->Play(true);
    InitInstructionsScreen(kChopperHowToTexture, camera);
    fleet.clear();
    // Without everything play needs there is no play: the game ends at once
    // and nothing is paid.
    if (!SetUp(true)) {
        playState = PlayState::kFinished;
        finished = 1;
        return;
    }
    PlayUpdate(dt);
    ShowContinueButton();
    AppCursor_SetVisible(true);
    if (gSoundInterface) gSoundInterface->SetDopplerFactor(1.0f);
    MiniGames_ReadFrameTimerOnce();
    introState = IntroState::kHowTo;
}

void ChopperGame::StartPlay() {
    if (music) music->SetVolume(kChopperHowToVolume);
    AppCursor_SetVisible(false);
    playState = PlayState::kFlying;
    if (heliLoop) heliLoop->PlayLooped();
    introState = IntroState::kPlaying;
}

RwVec3 ChopperGame::RandomFleetPosition() const {
    return fleet[MiniGames_Random() % fleet.size()]->Position();
}

void ChopperGame::UpdateFleet(float dt) {
    for (const std::unique_ptr<IntroUfo>& ufo : fleet) ufo->Update(dt);
}

void ChopperGame::ListenAtCamera() {
    RwCamera* camera = CameraOf(city);
    if (!gSoundInterface || !camera) return;
    const RwVec3 still{0.0f, 0.0f, 0.0f};
    gSoundInterface->SetListener(RwXform_GetWorldMatrix(camera->object.xform));
    gSoundInterface->SetListenerVelocity(&still);
}

RtRotQuat ChopperGame::CameraRotation() const {
    RtRotQuat q{0.0f, 0.0f, 0.0f, 1.0f};
    if (RwCamera* camera = CameraOf(city))
        RtRotQuat_FromMatrix(&q, RwXform_GetWorldMatrix(camera->object.xform));
    return q;
}

RtRotQuat ChopperGame::LookRotation(const RwVec3& target) const {
    RwCamera* camera = CameraOf(city);
    if (!camera) return CameraRotation();
    const RwVec3 eye = RwXform_GetWorldMatrix(camera->object.xform)->pos;
    RwXformMatrix look{};
    BuildLookAtMatrix(&look, &eye, &target, nullptr);
    RtRotQuat q{0.0f, 0.0f, 0.0f, 1.0f};
    RtRotQuat_FromMatrix(&q, &look);
    return q;
}

void ChopperGame::PrepareBlend(const RtRotQuat& from, const RtRotQuat& to) {
    blendStart = from;
    blendEnd = to;
    RtRotQuat_PrepareSlerp(&blendStart, &blendEnd, &blendCache);
    blend = kBlendStart;
}

bool ChopperGame::AdvanceBlend(float dt, float rate) {
    blend = std::min(blend + dt * rate, 1.0f);
    const float s = std::sin(blend * kHalfPi);
    if (RwCamera* camera = CameraOf(city)) {
        const RwVec3 position = RwXform_GetWorldMatrix(camera->object.xform)->pos;
        const RwXformMatrix pose = QuatMatrix(Slerp(blendCache, blendStart, blendEnd, s), position);
        SetXformWorldMatrix(camera->object.xform, &pose, RW_COMBINE_REPLACE);
    }
    return blend >= 1.0f;
}

void ChopperGame::SetCameraZoom(float factor, RwCamera* camera) {
    if (!camera) return;
    VideoSubsystem* video = App() ? App()->video : nullptr;
    const float aspect = video ? video->GetAspect() : 1.0f;
    const float angle = factor * kZoomAngle;
    const RwVec2 window = aspect > 1.0f ? RwVec2{std::tan(angle), std::tan(angle / aspect)}
                                        : RwVec2{std::tan(angle * aspect), std::tan(angle)};
    RwCamera_SetViewWindow(camera, &window);
}

int32_t ChopperGame::Destroyed() const {
    return kTargetCount - static_cast<int32_t>(targets.size());
}

// 50 dollars a bubble, and the bonus for three UFOs or more.
int32_t ChopperGame::RewardDollars() const {
    return Destroyed() < kBonusFrom ? cashCollected : cashCollected + kBonusDollars;
}

void ChopperGame::ShowResult() {
    const int32_t destroyed = Destroyed();
    const std::u16string text =
        destroyed < kBonusFrom
            ? Unicode::GetText(kTextChopperLost, destroyed, cashCollected)
            : Unicode::GetText(kTextChopperWon, destroyed, kTargetCount, RewardDollars());
    Box().Show(text.c_str(), kChopperTickOnly, true, nullptr, nullptr);
    AppCursor_SetVisible(true);
}

void ChopperGame::PayReward() {
    if (Company* company = GetGame().company.get()) company->AddCash(RewardDollars() * 100);
}

bool ChopperGame::OnKey(KeyboardDevice* keyboard, int key, bool down) {
    return city ? city->OnKey(keyboard, key, down) : false;
}

bool ChopperGame::OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed,
                          int released) {
    if (InstructionsOpen()) MiniGameFrame::OnMouse(mouse, dx, dy, wheel, pressed, released);
    if (introState != IntroState::kPlaying || pressed != kChopperLeftButton || !loaded)
        return false;
    FireMissile();
    return true;
}

bool ChopperGame::SetUp(bool build) {
    if (!build) return true;
    if (!city || !city->World() || !city->Camera()) return false;
    if (!LoadHeli()) return false;
    city->SetAmbientLifeVisible(false);
    LoadSounds();
    if (!MakeTargets()) return false;
    if (!LoadEffects()) return false;
    if (!heliFile->animations.empty()) heli.AddAnim(kHeliAnim, heliFile->animations.front());
    Font_Release(timerFont);
    timerFont = Font_Load(kTimerFont);
    flight = HeliFlight{};
    finished = 0;
    timeLeft = kPlaySeconds;
    deathCount = 0;
    health = 1.0f;
    damageFactor = kDamagePerSpeed;
    if (!LoadHud()) return false;
    if (!missiles.LoadMissile(heliFile)) return false;
    PlaceHeli();
    SetMouseWrap(1);
    MakeShadowLight();
    explosionTexture = RwTex_Read(kExplosionTexture, nullptr);
    AppCursor_SetVisible(false);
    loaded = true;
    return true;
}

// The wreck comes from the same file when the helicopter is destroyed: a
// file without it fails here, not in the middle of play.
bool ChopperGame::LoadHeli() {
    heliFile = RWSfile::Load(kHeliFile, 0);
    if (!heliFile) return false;
    RpClump* source = heliFile->FindClump(kHeliClump);
    return source && heliFile->FindClump(kChopperWreckClump) && heli.Init(source);
}

void ChopperGame::LoadSounds() {
    if (!gSoundInterface) return;
    missiles.LoadSounds();
    heliLoop = gSoundInterface->LoadSound(kHeliLoopSound, false);
    if (heliLoop) heliLoop->SetVolume(kHeliLoopVolume);
}

bool ChopperGame::MakeTargets() {
    if (!ufoFile) ufoFile = RWSfile::Load(kUfoFile, 0);
    RpClump* ufo = ufoFile ? ufoFile->FindClump(kUfoClump) : nullptr;
    if (!ufo || !ufoFile->FindClump(kChopperDeadUfoClump)) return false;
    // Each target plays a duplicate, which keeps these distances.
    SoundInstance* loop =
        gSoundInterface ? gSoundInterface->LoadSound(kUfoLoopSound, true) : nullptr;
    if (loop) {
        loop->SetMaxDistance(kUfoLoopFar);
        loop->SetMinDistance(kUfoLoopNear);
    }
    bool made = true;
    for (int32_t i = 0; i < kTargetCount && made; ++i) {
        auto target = std::make_unique<TargetUfo>();
        made = target->Init(ufo, loop, city->World());
        targets.push_back(std::move(target));
    }
    SoundInstance_Release(loop);
    return made;
}

bool ChopperGame::LoadEffects() {
    explosionFile = RWSfile::Load(kExplosionFile, 0);
    if (!explosionFile || !LoadUfoSplines()) return false;
    if (!bubblePrototype.LoadPrototype()) return false;
    cashCollected = 0;
    glowFile = RWSfile::Load(kGlowFile, 0);
    return glowFile && missiles.LoadEffects(explosionFile, glowFile, city->World());
}

bool ChopperGame::LoadHud() {
    radarTexture = RwTex_Read(kRadarTexture, nullptr);
    sweepTexture = RwTex_Read(kSweepTexture, nullptr);
    dotTexture = RwTex_Read(kDotTexture, nullptr);
    reflectionTexture = RwTex_Read(kReflectionTexture, nullptr);
    return radarTexture && sweepTexture && dotTexture && reflectionTexture;
}

void ChopperGame::PlaceHeli() {
    RpWorld_AddClump(city->World(), heli.clump);
    heli.PlayAnim({kHeliAnim, 1, 0.0f, 0.0f, 0});
    heli.speed = 1.0f;
    RwXformMatrix pose{};
    BuildLookAtMatrix(&pose, &kHeliStart, &kHeliFacing, &kWorldUp);
    SetXformWorldMatrix(heli.clump->xform, &pose, RW_COMBINE_REPLACE);
}

// Black, straight down: it only projects the helicopter's shadow.
void ChopperGame::MakeShadowLight() {
    shadowLight = MakeFramedLight(city->World(), RP_LIGHT_DIRECTIONAL);
    if (!shadowLight) return;
    const RwColourF black{0.0f, 0.0f, 0.0f, 0.0f};
    RpLight_SetColour(shadowLight, &black);
    const RwVec3 from{0.0f, 0.0f, 0.0f};
    const RwVec3 down{0.0f, -1.0f, 0.0f};
    XformLookAt(shadowLight->object.xform, &from, &down, nullptr);
}

bool ChopperGame::LoadUfoSplines() {
    const Company* company = GetGame().company.get();
    const int32_t cityId = company && company->city ? company->city->GetId() : -1;
    CubicSpline path;
    if (!ChopperUfos_LoadPath(cityId, &path)) return false;
    for (const std::unique_ptr<TargetUfo>& ufo : targets) ufo->StartOnPath(path);
    return true;
}

void ChopperGame::ReleaseTargets() {
    for (const std::unique_ptr<TargetUfo>& ufo : targets) RemoveClumpFromWorld(ufo->clump);
    targets.clear();
}

bool ChopperGame::CleanUp() {
    if (music) {
        music->Stop();
        --music->referenceCount;
        music = nullptr;
    }
    ReleaseTexture(explosionTexture);
    ReleaseTexture(radarTexture);
    ReleaseTexture(sweepTexture);
    ReleaseTexture(dotTexture);
    ReleaseTexture(reflectionTexture);
    DestroyFramedLight(shadowLight);
    AppCursor_SetVisible(true);
    SetMouseWrap(0);
    if (RwCamera* camera = CameraOf(city)) {
        camera->object.xform->modelling = savedCameraMatrix;
        RwXform_MarkDirty(camera->object.xform);
        // An intro cut short keeps its long view otherwise.
        if (savedFarClip > 0.0f) RwCamera_SetFarClip(camera, savedFarClip);
        savedFarClip = 0.0f;
    }
    ReleaseTargets();
    bubbles.clear();
    bubblePrototype.cash.reset();
    bubblePrototype.Release();
    SoundInstance_Release(heliLoop);
    Font_Release(timerFont);
    // The wreck's smoke rides on the wreck's frames.
    ReleaseDebris(&wreck);
    RemoveClumpFromWorld(heli.clump);
    heli.Release();
    missiles.Release();
    ReleaseFile(heliFile);
    ReleaseFile(explosionFile);
    ReleaseFile(glowFile);
    fleet.clear();
    ReleaseFile(ufoFile);
    loaded = false;
    return MiniGameFrame::CleanUp();
}
