#include "game/minigames/robbery.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/camera.h"
#include "engine/core/image/texture.h"
#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/drawable.h"
#include "engine/world/world_membership.h"
#include "framework/app/main_framework.h"
#include "framework/app/sound_interfaces.h"
#include "framework/app/text_table.h"
#include "framework/scene/collision_queries.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/scene_clumps.h"
#include "framework/scene/scene_model.h"
#include "framework/scene/scene_textures.h"
#include "framework/scene/scene_xforms.h"
#include "framework/services/frame_timer.h"
#include "framework/ui/bitmap_font.h"
#include "framework/ui/text_button.h"
#include "framework/ui/ui_application.h"
#include "game/minigames/mini_game_camera.h"
#include "game/minigames/mini_game_random.h"
#include "game/minigames/mini_game_screen.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/shop.h"
#include "game/shop/serve_point.h"
#include "game/shop/shop_scene.h"
#include "game/shop/zinnet.h"

namespace {

constexpr const char* kRobberyHudFont = "Misc/Textures/tx8_font_impact15-1";
constexpr const char* kRobberyHowToTexture = "MiniGames/Textures/tex_mini_robberyHowTo";
constexpr const char* kTargetTexture = "minigames/textures/tx8_robb_robberytarget.png";
constexpr const char* kHeadshotTexture = "minigames/textures/tx8_robb_headshot.png";
constexpr const char* kRobberyBloodTexture = "misc/textures/tx8_misc_blood.png";
constexpr const char* kPlateTexture = "minigames/textures/tx8_robb_plate.png";
constexpr const char* kWinSting = "Music/Druvo/Stings/Win Mini Game";
constexpr const char* kLoseSting = "Music/Druvo/Stings/Lose Mini Game";
constexpr const char* kStand = "robZn";
enum RobberyText : int {
    kTextHandOver = 7425,
    kTextTillEmpty = 7426,
    kTextSomeEscaped = 7427,
    kTextNoneEscaped = 7428
};
constexpr int kRobberyTickOnly = 1;
// Plates and robbers by city id.
constexpr int32_t kPlatesByCity[3] = {50, 45, 40};
constexpr int32_t kRobbersByCity[3] = {20, 25, 30};
constexpr int kMostEntrances = 2;
constexpr int kMostWaypoints = 50;
constexpr int kMostExits = 2;
constexpr int32_t kRobberyHeightBone = 28;
constexpr int32_t kRobberyEyeBone = 1;
constexpr int32_t kRobberyHeadBone = 0;
constexpr float kDoorsAhead = 25.4f;
constexpr float kAboveHer = 63.5f;
constexpr float kEyeForward = 12.7f;
constexpr float kDollyStop = 25.4f;
constexpr float kDollyRate = 0.2f;
constexpr float kDollySeconds = 5.0f;
constexpr float kRobberyAimAhead = 127.0f;
constexpr float kPickReach = 177.8f;
constexpr float kStandTilt = -0.25f;
constexpr float kStandLift = 7.62f;
constexpr float kRobberyHowToVolume = 0.6f;
constexpr float kDoorSpeed = 2.0f;
constexpr float kChargeStart = 0.000001f;
constexpr float kSpawnGap = 0.8f;
constexpr float kSpawnSpread = 2.0f;
constexpr float kIconSpeed = 300.0f;
constexpr float kTextRise = 20.0f;
constexpr float kRobberyRetryStart = 0.000001f;
constexpr float kRobberyRadToDeg = 57.29578f;
constexpr int kRobberyLeftButton = 1;

void SetRobberyCursor(bool visible) {
    if (MainFramework* app = GetApplication()) app->SetCursorVisible(visible);
}

void RestartFrameTimer() {
    if (MainFramework* app = GetApplication(); app && app->frameTimer) app->frameTimer->Elapsed();
}

void PlaySting(const char* name) {
    if (OggInterface* sting = gMusicManager ? gMusicManager->OpenStream(name) : nullptr) {
        sting->Play(false);
        --sting->referenceCount;
    }
}

Company* RobberyCompany() { return GetGame().company.get(); }

int32_t CityIndex() {
    const Company* company = RobberyCompany();
    const int32_t id = company && company->city ? company->city->GetId() : 0;
    return std::clamp(id, 0, 2);
}

RwVec3 RobberyUnit(const RwVec3& v) {
    RwVec3 out{};
    RwVec3_Normalise(&out, &v);
    return out;
}

float ModelBoneHeight(SceneModel* model, int32_t bone) {
    const RwXformMatrix* matrix = model ? model->GetBoneMatrix(bone) : nullptr;
    return matrix ? matrix->pos.y : 0.0f;
}

void TakeOutOfWorld(Actor* actor) {
    if (RpWorld* in = actor ? actor->GetWorld() : nullptr) RpWorld_RemoveClump(in, actor->clump);
}

}  // namespace

Robbery::Robbery() = default;

Robbery::~Robbery() { Robbery::CleanUp(); }

void Robbery::SetParticipant(Zinnet* girl) {
    participant = girl;
    if (girl) savedParticipantMatrix = girl->GetWorldMatrix();
}

RwCamera* Robbery::Camera() const { return shop ? shop->currentCamera : nullptr; }

int32_t Robbery::HandOverBase() const {
    const Company* company = RobberyCompany();
    const int32_t cash = company ? company->cash : 0;
    const Shop* owner = shop ? shop->GetShop() : nullptr;
    const int32_t takings = owner ? owner->takingsToday : 0;
    const int32_t chosen = takings / 100 < cash / 100 ? takings : cash;
    const int32_t b = chosen / 100;
    return b <= kLeastHandOver ? kLeastHandOver : b;
}

int32_t Robbery::FirstExit() const {
    const int32_t n = int32_t(route.size());
    return std::max(0, std::min(n - exitCount, n - 1));
}

bool Robbery::Update(float dt) {
    previousState = state;
    switch (state) {
        case kIntroBox:
            UpdateIntroBox();
            break;
        case kCutScene:
            RunCutScene(dt);
            break;
        case kHandOver:
            HandOver();
            break;
        case kPlay:
            if (!EndOfPlay()) PlayFrame(dt);
            break;
        case kResult:
            UpdateResult(dt);
            break;
        default:
            break;
    }
    return true;
}

void Robbery::UpdateIntroBox() {
    if (box.TakeTicked()) {
        if (participant && MiniGames_IsStrong(participant)) {
            phase = kCutSceneSetUp;
            state = kCutScene;
        } else {
            state = kHandOver;
        }
    }
    if (box.TakeCrossed()) state = kHandOver;
}

void Robbery::HandOver() {
    handedOver = true;
    const int32_t b = HandOverBase();
    const int32_t taken = b / 4 + int32_t(MiniGames_Random() % uint32_t(b - b / 4));
    if (Company* company = RobberyCompany()) company->AddCash(-100 * taken);
    ShowResult(Unicode::GetText(kTextHandOver, taken));
}

void Robbery::ShowResult(const std::u16string& shown) {
    box.Show(shown.c_str(), kRobberyTickOnly, true, nullptr, nullptr);
    SetRobberyCursor(true);
    state = kResult;
}

void Robbery::RunCutScene(float dt) {
    switch (phase) {
        case kCutSceneSetUp:
            BeginCutScene();
            break;
        case kGunmanIn:
            if (gunman) gunman->UpdateBehaviour(dt, *this);
            UpdateActors(dt);
            if (gunman && gunman->sequence >= Robber::kAiming) StartDolly();
            break;
        case kDolly:
            if (gunman) gunman->UpdateBehaviour(dt, *this);
            UpdateActors(dt);
            DollyStep(dt);
            break;
        case kHowToSetUp:
            StartHowTo();
            break;
        case kHowTo:
            if (howTo) break;
            SetMusicVolume(kRobberyHowToVolume);
            SetRobberyCursor(false);
            phase = kPlaying;
            state = kPlay;
            break;
        default:
            break;
    }
}

void Robbery::BeginCutScene() {
    LoadRoute();
    RwCamera* camera = Camera();
    // Without a route, a camera or the girl there is no robbery to play:
    // the takings are handed over.
    if (route.empty() || !camera || !camera->object.xform || !participant) {
        state = kHandOver;
        return;
    }
    shop->doorsHeldOpen = 1;
    SetRobberyCursor(false);
    if (gMusicManager) {
        music = gMusicManager->OpenStream(kMusic);
        if (!music) music = gMusicManager->OpenStream(kFallbackMusic);
    }
    if (music) music->Play(true);
    ResetParticipantAndShop();
    PlaceCameraAtSmacker();
    PlaceIntroCamera();
    participant->ResetToIdle();
    RwXform* frame = camera->object.xform;
    savedCameraMatrix = *RwXform_GetWorldMatrix(frame);
    savedViewWindow = camera->viewWindow;
    cameraSaved = true;
    SetXformWorldMatrix(frame, &introCameraMatrix, RW_COMBINE_REPLACE);
    gunman = SpawnRobber();
    if (!gunman) {
        shop->doorsHeldOpen = 0;
        state = kHandOver;
        return;
    }
    RwVec3 target = RwVec3_Add(cameraMatrix.pos, RwVec3_Scale(cameraMatrix.at, kDoorsAhead));
    target.y = ModelBoneHeight(participant, kRobberyHeightBone);
    gunman->WalkIn(*this, target);
    const RwVec3 her = participant->GetWorldMatrix().pos;
    for (const std::unique_ptr<Actor>& bystander : actors)
        if (bystander) bystander->StopWalkingFacing(&her);
    RestartFrameTimer();
    introStart = MiniGames_Now();
    phase = kGunmanIn;
}

void Robbery::StartDolly() {
    RwCamera* camera = Camera();
    const RwXformMatrix* head = gunman->GetBoneMatrix(kRobberyHeadBone);
    const RwVec3 aim = head ? head->pos : gunman->position;
    RwVec3 eye = participant->GetWorldMatrix().pos;
    eye.y = ModelBoneHeight(participant, kRobberyHeightBone) + kAboveHer;
    const RwVec3 along = RobberyUnit(RwVec3_Sub(aim, eye));
    eye = RwVec3_Add(eye, RwVec3_Scale(along, kEyeForward));
    if (camera && camera->object.xform) XformLookAt(camera->object.xform, &eye, &aim, nullptr);
    const RwVec3 gap = RwVec3_Sub(aim, eye);
    dollySpeed = (RwVec3_Length(&gap) - kDollyStop) * kDollyRate;
    const RwVec3 at = gunman->position;
    for (const std::unique_ptr<Actor>& bystander : actors)
        if (bystander) bystander->StopWalkingFacing(&at);
    dollyStart = MiniGames_Now();
    phase = kDolly;
}

void Robbery::DollyStep(float dt) {
    for (const std::unique_ptr<Actor>& bystander : actors) {
        if (!bystander || bystander->moveMode != Actor::kStanding || !bystander->settled ||
            bystander->playingAnimation == "handsup")
            continue;
        bystander->PlayBlended("handsup", 0.25f, true);
        bystander->SetPlayingAnimationName("handsup");
        break;
    }
    RwCamera* camera = Camera();
    if (MiniGames_Now() - dollyStart > kDollySeconds || !camera || !camera->object.xform || !gunman)
        return;
    RwXform* frame = camera->object.xform;
    const RwXformMatrix* head = gunman->GetBoneMatrix(kRobberyHeadBone);
    const RwVec3 from = RwXform_GetWorldMatrix(frame)->pos;
    const RwVec3 towards = RobberyUnit(RwVec3_Sub(head ? head->pos : gunman->position, from));
    const RwVec3 step = RwVec3_Scale(towards, std::sin(dt * dollySpeed));
    RwXform_Translate(frame, &step, RW_COMBINE_POST);
}

void Robbery::StartHowTo() {
    RwCamera* camera = Camera();
    InitInstructionsScreen(kRobberyHowToTexture, camera);
    for (std::unique_ptr<Actor>& bystander : actors) {
        TakeOutOfWorld(bystander.get());
        bystander.reset();
    }
    actors.clear();
    if (camera && camera->object.xform) {
        RwXformMatrix m = participant->GetWorldMatrix();
        if (const RwXformMatrix* eye = participant->GetBoneMatrix(kRobberyEyeBone))
            m.pos = eye->pos;
        const RwVec3 ahead{0.0f, 0.0f, kEyeForward};
        RwXformMatrix_Translate(&m, &ahead, RW_COMBINE_PRE);
        SetXformWorldMatrix(camera->object.xform, &m, RW_COMBINE_REPLACE);
        aimPoint = RwVec3_Add(m.pos, RwVec3_Scale(m.at, kRobberyAimAhead));
    }
    if (gunman) gunman->sequence = Robber::kJoined;
    const bool hadGunman = gunman != nullptr;
    gunman = nullptr;
    SetRobberyCursor(true);
    setUpDone = SetUp(true);
    if (continueButton) continueButton->visible = 1;
    shop->doorsHeldOpen = 0;
    RestartFrameTimer();
    phase = kHowTo;
    // Nothing to throw, nobody to throw at: the takings are handed over.
    if (!setUpDone || !hadGunman) {
        CloseInstructions(0);
        phase = kPlaying;
        state = kHandOver;
    }
}

bool Robbery::SetUp(bool build) {
    if (!build) return true;
    if (!hudFont) hudFont = Font_Load(kRobberyHudFont);
    PlaceParticipant();
    score = 0;
    playOver = false;
    stolen = 0;
    escaped = 0;
    till = HandOverBase();
    platesLeft = kPlatesByCity[CityIndex()];
    robberTotal = kRobbersByCity[CityIndex()];
    headshots = 0;
    robbersToCome = robberTotal - 1;
    if (!plateFile) plateFile = RWSfile::Load(kPlateFile, 0);
    if (!plateFile) return false;
    if (!plateTemplate) {
        RpClump* source = plateFile->FindClump("plate");
        auto made = std::make_unique<SceneModel>();
        if (!source || !made->Init(source)) return false;
        RtKeyAnim* first = plateFile->animations.empty() ? nullptr : plateFile->animations.front();
        for (const auto& [animName, anim] : plateFile->animationMap)
            if (anim == first) made->AddAnim(animName, anim);
        plateTemplate = std::move(made);
    }
    if (!cashBag) {
        RWSfile* cashFile = RWSfile::Load(kCashFile, 0);
        if (!cashFile) return false;
        RpClump* first = cashFile->clumps.empty() ? nullptr : cashFile->clumps.front();
        cashBag = first ? RpClump_Clone(first) : nullptr;
        cashFile->Release();
        if (!cashBag) return false;
    }
    if (!targetTexture) targetTexture = RwTex_Read(kTargetTexture, nullptr);
    if (!headshotTexture) headshotTexture = RwTex_Read(kHeadshotTexture, nullptr);
    if (!bloodTexture) bloodTexture = RwTex_Read(kRobberyBloodTexture, nullptr);
    if (!plateTexture) plateTexture = RwTex_Read(kPlateTexture, nullptr);
    if (!screenCopy) screenCopy = MiniGames_CreateScreenCopy();
    if (shop) shop->doorSpeedFactor = kDoorSpeed;
    // The camera goes back where it was, also when no cut-scene saved it.
    RwCamera* camera = Camera();
    if (!cameraSaved && camera && camera->object.xform) {
        savedCameraMatrix = *RwXform_GetWorldMatrix(camera->object.xform);
        savedViewWindow = camera->viewWindow;
        cameraSaved = true;
    }
    return true;
}

void Robbery::PlaceParticipant() {
    const RwXformMatrix* stand = shop ? shop->FindLocator(kStand) : nullptr;
    if (stand && participant && participant->clump && participant->clump->xform) {
        RwXformMatrix m = *stand;
        RwXformMatrix_Rotate(&m, &stand->right, kStandTilt * kRobberyRadToDeg, RW_COMBINE_PRE);
        const RwVec3 lift{0.0f, kStandLift, 0.0f};
        RwXformMatrix_Translate(&m, &lift, RW_COMBINE_POST);
        participant->position = m.pos;
        SetXformWorldMatrix(participant->clump->xform, &m, RW_COMBINE_REPLACE);
        participant->UpdateBones();
    }
    ServePoint* first =
        shop && !shop->Grids().Points().empty() ? shop->Grids().Points().front().get() : nullptr;
    if (first && first->girl && first->girl != participant && shop->World())
        first->girl->SetInWorld(shop->World(), false);
    participantPlaced = participant != nullptr;
    if (participant) participant->UpdateIdle(0.0f, nullptr);
}

bool Robbery::EndOfPlay() {
    Shop* owner = shop ? shop->GetShop() : nullptr;
    Company* company = RobberyCompany();
    if (till == 0) {
        StopMusic();
        PlaySting(kLoseSting);
        if (owner) owner->AddReputation(owner->reputation * -0.1f);
        if (company) company->AddCash(-100 * stolen);
        ShowResult(Unicode::GetText(kTextTillEmpty, stolen));
        return true;
    }
    if (!robbers.empty() || robbersToCome > 0) return false;
    playOver = true;
    StopMusic();
    PlaySting(kWinSting);
    if (escaped == 0) {
        if (owner) owner->AddReputation(owner->reputation * 0.2f);
        if (company) company->AddCash(200 * score);
        ShowResult(Unicode::GetText(kTextNoneEscaped, score));
    } else {
        if (owner) owner->AddReputation(owner->reputation * 0.1f);
        if (company) company->AddCash(100 * (score - stolen));
        ShowResult(
            Unicode::GetText(kTextSomeEscaped, robberTotal - escaped, escaped, score, stolen));
    }
    return true;
}

void Robbery::PlayFrame(float dt) {
    SetMusicVolume(1.0f);
    UpdateRobbers(dt);
    if (charge != 0.0f) charge = std::min(charge + kChargeRate * dt, kMostCharge);
    FollowParticipant();
    UpdateDebris(dt);
    UpdatePlates(dt);
}

void Robbery::FollowParticipant() {
    RwCamera* camera = Camera();
    if (!camera || !camera->object.xform || !participant) return;
    const RwXformMatrix* bone = participant->GetBoneMatrix(kRobberyEyeBone);
    const RwXformMatrix her = participant->GetWorldMatrix();
    const RwVec3 eye = bone ? bone->pos : her.pos;
    const RwVec3 flat = RobberyUnit(RwVec3{her.at.x, 0.0f, her.at.z});
    const RwVec3 target = RwVec3_Add(eye, flat);
    const RwVec3 up{0.0f, 1.0f, 0.0f};
    RwXformMatrix m{};
    BuildLookAtMatrix(&m, &eye, &target, &up);
    const RwVec3 offset{2.032f, -3.81f, 5.5f};
    RwXformMatrix_Translate(&m, &offset, RW_COMBINE_PRE);
    SetXformWorldMatrix(camera->object.xform, &m, RW_COMBINE_REPLACE);
}

void Robbery::UpdateResult(float dt) {
    for (size_t i = 0; i < robbers.size(); ++i) robbers[i]->UpdateBehaviour(dt, *this);
    if (!box.TakeTicked()) return;
    if (!handedOver && participant) {
        const RwVec3 at = participant->position;
        participant->TeleportTo(&at, nullptr);
    }
    state = kFinished;
}

void Robbery::SetMusicVolume(float volume) {
    if (music) music->SetVolume(volume);
}

void Robbery::StopMusic() {
    if (!music) return;
    music->Stop();
    --music->referenceCount;
    music = nullptr;
}

bool Robbery::OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed, int released) {
    if (howTo) return MiniGameFrame::OnMouse(mouse, dx, dy, wheel, pressed, released);
    if (state != kPlay) return false;
    AimAt(Ui_PointerX(), Ui_PointerY());
    if (pressed == kRobberyLeftButton) charge = kChargeStart;
    if (released == kRobberyLeftButton) ThrowPlate();
    return false;
}

void Robbery::AimAt(int x, int y) {
    RwCamera* camera = Camera();
    if (!camera || !camera->object.xform || !shop || !shop->World()) return;
    RwLine ray{};
    const RwVec2 pixel{float(x), float(y)};
    if (!RwCamera_GetPixelRay(camera, &ray, &pixel)) return;
    const RwVec3 along = RobberyUnit(RwVec3_Sub(ray.end, ray.start));
    const RwLine reach{ray.start, RwVec3_Add(ray.start, RwVec3_Scale(along, kPickReach))};
    CollisionHit hit{nullptr, COLLIDE_FAR, {}, {}, 0};
    if (WorldLineHitAtomics(shop->World(), &reach, &hit, 0)) {
        aimPoint = hit.point;
        return;
    }
    const RwVec3 eye = RwXform_GetWorldMatrix(camera->object.xform)->pos;
    aimPoint =
        RwVec3_Add(eye, RwVec3_Scale(RobberyUnit(RwVec3_Sub(ray.start, eye)), kRobberyAimAhead));
}

void Robbery::LoadRoute() {
    route.clear();
    char name[24];
    RwVec3 at{};
    auto read = [&](const char* format, int most) {
        int count = 0;
        for (; count < most; ++count) {
            std::snprintf(name, sizeof name, format, count);
            if (!shop || !shop->GetLocator(name, &at, nullptr)) break;
            route.push_back(at);
        }
        return count;
    };
    entranceCount = read("robEn%d", kMostEntrances);
    read("robWp%d", kMostWaypoints);
    exitCount = read("robEx%d", kMostExits);
}

Robber* Robbery::SpawnRobber() {
    if (!shop || route.empty()) return nullptr;
    auto robber = std::make_unique<Robber>();
    if (!robber->Init(shop, participant)) return nullptr;
    shop->AddCharacter(robber.get());
    const RwVec3 outside = RwVec3_Sub(cameraMatrix.pos, RwVec3_Scale(cameraMatrix.at, kDoorsAhead));
    RwVec3 spot = outside;
    shop->FindFreeSpotNear(robber.get(), &outside, &spot, false, &shop->Grids().Floor(), 0, nullptr,
                           false);
    robber->TeleportTo(&spot, nullptr);
    const int32_t last = int32_t(route.size()) - 1;
    robber->routeIndex = std::min(entranceCount + int32_t(MiniGames_Random() & 1), last);
    robber->UpdateBehaviour(0.0f, *this);
    robber->blockedTimer = kRobberyRetryStart;
    robbers.push_back(std::move(robber));
    return robbers.back().get();
}

void Robbery::RemoveRobber(Robber* robber) {
    auto found =
        std::find_if(robbers.begin(), robbers.end(),
                     [robber](const std::unique_ptr<Robber>& r) { return r.get() == robber; });
    if (found == robbers.end()) return;
    TakeOutOfWorld(robber);
    if (shop) shop->RemoveCharacter(robber);
    DropDecalsOn(robber);
    if (robber->cashBag) {
        DestroyBag(robber->cashBag);
        if (gSoundInterface) gSoundInterface->PlayOnce("Druvo/Robbery/RobberEscape");
    }
    if (gunman == robber) gunman = nullptr;
    robbers.erase(found);
}

Robber* Robbery::FindRobberByDrawable(const RpDrawable* drawable) {
    if (!drawable) return nullptr;
    for (const std::unique_ptr<Robber>& robber : robbers)
        if (robber->clump && drawable->clump == robber->clump) return robber.get();
    return nullptr;
}

void Robbery::UpdateRobbers(float dt) {
    for (size_t i = 0; i < robbers.size();) {
        Robber* robber = robbers[i].get();
        robber->UpdateBehaviour(dt, *this);
        if (robber->escaped && robber->cashBag) {
            ++escaped;
            const int32_t amount = std::min(int32_t(MiniGames_Random() % 30) + 10, till);
            stolen += amount;
            till -= amount;
            if (gSoundInterface) gSoundInterface->PlayOnce("money noises/coins");
            RemoveRobber(robber);
            continue;
        }
        if (robber->down && robber->fallTimer == 0.0f) {
            RemoveRobber(robber);
            continue;
        }
        ++i;
    }
    if (till != 0 && robbersToCome > 0) {
        spawnTimer -= dt;
        if (spawnTimer <= 0.0f) {
            spawnTimer = kSpawnGap + MiniGames_RandomUnit() * kSpawnSpread;
            SpawnRobber();
            --robbersToCome;
        }
    }
    for (size_t i = 0; i < headshotIcons.size();) {
        HeadshotIcon& icon = headshotIcons[i];
        const RwVec3 to = RwVec3_Sub(RwVec3{counterX, counterY, 0.0f}, icon.at);
        icon.distance = RwVec3_Length(&to);
        if (icon.distance < 1.0f) {
            headshotIcons.erase(headshotIcons.begin() + long(i));
            ++headshots;
            continue;
        }
        icon.age += dt;
        icon.at = RwVec3_Add(
            icon.at, RwVec3_Scale(RobberyUnit(to), std::min(icon.distance, kIconSpeed * dt)));
        ++i;
    }
    for (size_t i = 0; i < scoreTexts.size();) {
        ScoreText& text = scoreTexts[i];
        text.age += dt;
        if (text.age > text.lifetime) {
            scoreTexts.erase(scoreTexts.begin() + long(i));
            continue;
        }
        text.at.y -= kTextRise * dt;
        ++i;
    }
}

Robbery::ScoreText& Robbery::AddScoreText() {
    scoreTexts.emplace_back();
    return scoreTexts.back();
}

Robbery::HeadshotIcon& Robbery::AddHeadshotIcon() {
    headshotIcons.emplace_back();
    return headshotIcons.back();
}

bool Robbery::CleanUp() {
    if (!shop) return MiniGameFrame::CleanUp();
    SetRobberyCursor(true);
    shop->doorSpeedFactor = 1.0f;
    StopMusic();
    MiniGames_DestroyScreenCopy(screenCopy);
    ReleaseTexture(targetTexture);
    ReleaseTexture(headshotTexture);
    ReleaseTexture(bloodTexture);
    ReleaseTexture(plateTexture);
    RwCamera* camera = Camera();
    if (cameraSaved && camera && camera->object.xform) {
        SetXformWorldMatrix(camera->object.xform, &savedCameraMatrix, RW_COMBINE_REPLACE);
        RwCamera_SetViewWindow(camera, &savedViewWindow);
    }
    cameraSaved = false;
    DestroyClumpInWorld(cashBag);
    ReleasePlates();
    plateTemplate.reset();
    while (!robbers.empty()) RemoveRobber(robbers.back().get());
    while (!debris.empty()) RemoveDebris(debris.size() - 1);
    bloodDecals.clear();
    Font_Release(hudFont);
    hudFont = 0;
    if (plateFile) plateFile->Release();
    plateFile = nullptr;
    ServePoint* first =
        shop->Grids().Points().empty() ? nullptr : shop->Grids().Points().front().get();
    if (first && first->girl && first->girl != participant && !first->girl->GetWorld() &&
        shop->World())
        first->girl->SetInWorld(shop->World(), true);
    if (participantPlaced && participant) {
        const RwVec3 at = savedParticipantMatrix.pos;
        const RwVec3 look = RwVec3_Add(at, savedParticipantMatrix.at);
        participant->TeleportTo(&at, &look);
        participant->ResetToIdle();
        participant->ReturnToPost();
    }
    participantPlaced = false;
    return MiniGameFrame::CleanUp();
}
