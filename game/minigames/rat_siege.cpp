/*
 * Runs a timed rat hunt in the shop, which the player can avoid by paying an exterminator. Update
 * looks at phase_ first, for the intro and the instructions, and reaches state_, for the boxes,
 * play and result, only in kNoPhase or kPlaying. Refusing the offer leads to SetUpIntro, then
 * StartHowTo, which calls SetUp to place rats, weapon and camera behind the instructions.
 * UpdatePlay then runs until time is up or the rats are dead, and the result box finishes the game
 * once ticked. The floor height, game camera and rat file obtained in SetUpIntro are used by the
 * later steps.
 */
#include "game/minigames/rat_siege.h"

#include "engine/core/camera.h"
#include "engine/core/image/texture.h"
#include "engine/core/xform.h"
#include "engine/world/world_membership.h"
#include "framework/app/app_cursor.h"
#include "framework/app/input_manager.h"
#include "framework/app/main_framework.h"
#include "framework/app/mouse_device.h"
#include "framework/app/sound_interfaces.h"
#include "framework/app/text_table.h"
#include "framework/scene/collision_queries.h"
#include "framework/scene/inches.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/scene_textures.h"
#include "framework/scene/scene_xforms.h"
#include "framework/ui/bitmap_font.h"
#include "framework/ui/text_button.h"
#include "framework/ui/ui_application.h"
#include "game/minigames/mini_game_camera.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/shop.h"
#include "game/shop/franchise_girl.h"
#include "game/shop/shop_scene.h"

namespace {

constexpr const char* kRatFile = "MiniGames/Models/chr_mini_rat.rws";
constexpr const char* kSiegeMusic = "Music/Druvo/Mini Games/Zoz Iduzi";
constexpr const char* kSiegeHowToTexture = "MiniGames/Textures/tex_mini_ratSiegeHowTo";
constexpr const char* kSiegeHudFont = "Misc/Textures/tx8_font_impact15-1";
constexpr const char* kRatIcon = "MiniGames/Textures/tex_mini_ratIcon";
constexpr const char* kSplatIcon = "MiniGames/Textures/tex_mini_ratSplat";
constexpr const char* kMasherIcon = "MiniGames/Textures/tex_mini_masherIcon";
// Slots 0 to 3; C and D trade places so that opposite piles are 0/2, 1/3.
constexpr const char* kPileLocators[RatPack::kPiles] = {"ratSiegeA", "ratSiegeB", "ratSiegeD",
                                                        "ratSiegeC"};
constexpr const char* kSmacker = "smacker";

constexpr int kSiegeTickOnly = 1;
constexpr int kSiegeTickAndCross = 2;

// Easy, normal, hard.
constexpr float kTimeByDifficulty[3] = {105.0f, 90.0f, 60.0f};
constexpr float kSiegeHowToVolume = 0.6f;
constexpr float kReputationLoss = 0.1f;
constexpr float kCameraHeight = Inches(20);
constexpr float kCameraBack = Inches(10);
constexpr float kGoalAhead = Inches(40);
constexpr float kSwarmBehind = Inches(15);
constexpr float kSiegeAimAhead = Inches(6.5);
// A pile's draws may be refused; the rats still missing come with the play.
constexpr int kMostSpawnTries = 64;
enum SiegeButton : int { kSiegeLeftButton = 1, kSiegeRightButton = 2 };

Company* SiegeCompany() { return GetGame().company.get(); }

}  // namespace

// Without a company, or with a difficulty outside 0 to 2, timeLeft_ keeps its initial value.
RatSiege::RatSiege() {
    const Company* company = SiegeCompany();
    const int32_t difficulty = company ? company->GetSettings().difficulty : -1;
    if (difficulty >= 0 && difficulty < 3) timeLeft_ = kTimeByDifficulty[difficulty];
}

RatSiege::~RatSiege() { RatSiege::CleanUp(); }

// A frame with zero dt changes nothing, so neither the phases nor the clock move on. The set-up
// phases do their work in one call and set the following phase themselves.
bool RatSiege::Update(float dt) {
    if (dt == 0.0f) return false;
    RefreshCameraFrame(gameCamera_);
    switch (phase_) {
        case Phase::kIntroSetUp:
            SetUpIntro();
            return true;
        case Phase::kCameraIntro:
            swarm_.Update(dt);
            return true;
        case Phase::kHowToSetUp:
            StartHowTo();
            return true;
        case Phase::kHowTo:
            if (!InstructionsOpen()) {
                SetMusicVolume(kSiegeHowToVolume);
                phase_ = Phase::kPlaying;
                state_ = State::kPlay;
            }
            return true;
        case Phase::kNoPhase:
        case Phase::kPlaying:
            break;
    }
    switch (state_) {
        case State::kBoxOpen:
            UpdateBoxes();
            break;
        case State::kOffer:
            ShowBox(kTextOffer, kSiegeTickAndCross, BoxKind::kOfferBox);
            break;
        case State::kPlay:
            return UpdatePlay(dt);
        case State::kResult:
            // The flag makes the return happen once, although this state runs every frame until
            // the box is ticked.
            if (returnToPost_ && Participant()) {
                Participant()->ReturnToPost();
                returnToPost_ = false;
            }
            if (Box().TakeTicked()) state_ = State::kFinished;
            break;
        case State::kIntro:
        case State::kFinished:
            break;
    }
    return true;
}

void RatSiege::ShowBox(TextKey text, int buttons, BoxKind kind) {
    Box().Show(Unicode::GetText(text).c_str(), buttons, true, nullptr, nullptr);
    boxKind_ = kind;
    state_ = State::kBoxOpen;
}

// Ticking the offer pays for the exterminator and crossing it starts the siege. Ticking a box of
// another kind also starts the siege, so a player who cannot pay goes there after the kTextNoCash
// notice.
void RatSiege::UpdateBoxes() {
    const bool offer = boxKind_ == BoxKind::kOfferBox;
    if (Box().TakeTicked()) {
        if (!offer) {
            state_ = State::kIntro;
            phase_ = Phase::kIntroSetUp;
            return;
        }
        Company* company = SiegeCompany();
        if (company && company->GetBookedCash() >= PriceOf(EventCharge::Exterminator)) {
            company->PayCharge(EventCharge::Exterminator);
            ShowBox(kTextPaid, kSiegeTickOnly, BoxKind::kIntroOrNotice);
            // Must follow ShowBox, which sets kBoxOpen. In kResult the tick ends the game; left in
            // kBoxOpen, it would start the siege through UpdateBoxes.
            state_ = State::kResult;
        } else {
            ShowBox(kTextNoCash, kSiegeTickOnly, BoxKind::kNotice);
        }
    } else if (Box().TakeCrossed()) {
        if (offer) {
            state_ = State::kIntro;
            phase_ = Phase::kIntroSetUp;
        } else {
            state_ = State::kOffer;
        }
    }
}

// The clock is tested before anything moves, so a frame that uses up the time is lost even if its
// swing would have killed the last rat.
bool RatSiege::UpdatePlay(float dt) {
    SetMusicVolume(1.0f);
    // Without a weapon there is no play: the game ends with nothing changed.
    if (!weapon_) {
        state_ = State::kFinished;
        return false;
    }
    timeLeft_ -= dt;
    Shop* owner = Scene() ? Scene()->GetShop() : nullptr;
    if (timeLeft_ <= 0.0f) {
        // Takes a tenth of the current reputation: 50 drops by 5, 20 by 2.
        if (owner) owner->AddReputation(-kReputationLoss * owner->GetReputation());
        ShowBox(kTextTimeOut, kSiegeTickOnly, BoxKind::kIntroOrNotice);
        state_ = State::kResult;
        return true;
    }
    if (weapon_->ShockwaveActive()) ShakeCamera();
    weapon_->Update(dt, rats_, splats_);
    // The shockwave is queried again after weapon_->Update, so the rats get its state as of this
    // frame and not the one used for the camera shake.
    if (UpdateRats(dt, weapon_->ShockwaveActive())) pwnedTimer_ = kPwnedSeconds;
    UpdatePiles(dt);
    pwnedTimer_ -= dt;
    if (rats_.AllKilled()) {
        ShowBox(kTextSiegeWon, kSiegeTickOnly, BoxKind::kIntroOrNotice);
        if (owner) owner->AddStock(kRewardStock, kRewardCount);
        state_ = State::kResult;
    }
    return true;
}

// The floor height comes first because the swarm built below needs it, as do the weapon and the
// game camera later. Doors held open and the cursor hidden here are put back by StartHowTo.
void RatSiege::SetUpIntro() {
    if (Participant() && Participant()->Grid())
        floor_ = SwarmFloorHeight(Participant()->Grid(), Participant()->GetWorldMatrix().pos);
    if (gMusicManager && !music_) music_ = gMusicManager->OpenStream(kSiegeMusic);
    if (music_) music_->Play(true);
    PlaceCameraAtSmacker();
    PlaceIntroCamera();
    if (Scene()) {
        Scene()->Doors().HoldOpen(true);
        Scene()->ResetCharacters();
        if (Scene()->GetShop()) Scene()->GetShop()->SetMiniGameRunning(true);
    }
    if (Participant()) Participant()->ResetToIdle();
    MainFramework* app = GetApplication();
    if (app) app->SetCursorVisible(false);
    // Loaded once for both the swarm and the rats of the play, so it has to stay until
    // ReleaseResources has cleared both.
    if (!ratFile_) ratFile_ = RWSfile::Load(kRatFile, 0);
    CreateGameCamera(IntroCameraMatrix());
    // Goal and centre lie on the smacker camera's line of sight, 40 inches ahead of it and 15
    // inches behind it, which makes them 55 inches apart.
    const RwVec3 goal =
        RwVec3_Add(SmackerCameraMatrix().pos, RwVec3_Scale(SmackerCameraMatrix().at, kGoalAhead));
    const RwVec3 centre =
        RwVec3_Sub(SmackerCameraMatrix().pos, RwVec3_Scale(SmackerCameraMatrix().at, kSwarmBehind));
    Zinnet* first =
        Scene() && !Scene()->Staff().Girls().empty() ? Scene()->Staff().Girls().front() : nullptr;
    swarm_.Build(ratFile_, Scene() ? Scene()->World() : nullptr, first ? first->Grid() : nullptr,
                 floor_, centre, goal);
    introStart_ = app ? app->totalTime : 0.0f;
    MiniGames_ReadFrameTimerOnce();
    phase_ = Phase::kCameraIntro;
}

// Needs the camera made by SetUpIntro. The intro swarm is cleared before SetUp adds the rats of
// the play, and everything is in place before the player closes the instructions.
void RatSiege::StartHowTo() {
    InitInstructionsScreen(kSiegeHowToTexture, gameCamera_);
    if (Scene()) Scene()->Doors().HoldOpen(false);
    AppCursor_SetVisible(true);
    swarm_.Clear();
    SetUp(true);
    ShowContinueButton();
    MiniGames_ReadFrameTimerOnce();
    phase_ = Phase::kHowTo;
}

// With build false this does nothing and reports success. A missing scene leaves the locators
// null, and the weapon is then not kept.
bool RatSiege::SetUp(bool build) {
    if (!build) return true;
    returnToPost_ = true;
    ratIcon_ = RwTex_Read(kRatIcon, nullptr);
    splatIcon_ = RwTex_Read(kSplatIcon, nullptr);
    masherIcon_ = RwTex_Read(kMasherIcon, nullptr);
    const RwXformMatrix* locators[RatPack::kPiles] = {};
    for (int slot = 0; slot < RatPack::kPiles; ++slot)
        locators[slot] = Scene() ? Scene()->FindLocator(kPileLocators[slot]) : nullptr;
    rats_.UseRats(ratFile_, Participant());
    rats_.BuildPiles(Scene() ? Scene()->World() : nullptr, locators);
    RwVec3 smacker{};
    RwVec3 look{0.0f, 0.0f, 1.0f};
    const bool spot = Scene() && Scene()->GetLocator(kSmacker, &smacker, &look);
    weapon_ = std::make_unique<RatWeapon>();
    weapon_->StandOnFloor(floor_);
    // The order of the tests matters: spot is true only if Scene() exists, so Scene()->World() is
    // reached only then. On failure the weapon is dropped, which makes UpdatePlay finish the game
    // at once.
    if (!Participant() || !spot || !weapon_->Create(Participant(), Scene()->World())) {
        weapon_.reset();
    } else {
        const RwVec3 facing = RwVec3_Add(smacker, look);
        Participant()->TeleportTo(&smacker, &facing);
        Participant()->StopAll();
        Participant()->SetIdleAnimation("ratidle");
        Participant()->PlayBlended("ratidle", 0.25f, true);
    }
    // Comes after the teleport because the camera is placed by the participant's facing. The spot
    // test also covers PlaceGameCamera's unchecked use of Scene().
    if (spot) PlaceGameCamera();
    if (!hudFont_) hudFont_ = Font_Load(kSiegeHudFont);
    // Capped at 64 tries, since a refused spawn adds no rat and the loop might otherwise never
    // end.
    for (int tries = 0;
         tries < kMostSpawnTries && int32_t(rats_.Rats().size()) < RatPack::kRatsInPlay; ++tries)
        SpawnRat();
    return true;
}

// Places the eye 20 inches above the floor and 10 inches from the smacker spot along the
// participant's facing, then turns it towards the spot. Without a participant the facing is taken
// as +z.
void RatSiege::PlaceGameCamera() {
    RwXform* frame = gameCamera_ ? gameCamera_->object.xform : nullptr;
    RwVec3 smacker{};
    if (!frame || !Scene()->GetLocator(kSmacker, &smacker, nullptr)) return;
    const RwVec3 look =
        Participant() ? Participant()->GetWorldMatrix().at : RwVec3{0.0f, 0.0f, 1.0f};
    RwVec3 eye{smacker.x, floor_ + kCameraHeight, smacker.z};
    eye = RwVec3_Add(eye, RwVec3_Scale(look, kCameraBack));
    XformLookAt(frame, &eye, &smacker, nullptr);
}

void RatSiege::SpawnRat() { rats_.SpawnRat(); }

bool RatSiege::UpdateRats(float dt, bool shockwave) { return rats_.UpdateRats(dt, shockwave); }

void RatSiege::UpdatePiles(float dt) { rats_.UpdatePiles(dt); }

// An existing camera is kept, and the matrix is then ignored.
void RatSiege::CreateGameCamera(const RwXformMatrix& matrix) {
    if (!gameCamera_)
        gameCamera_ = MiniGames_CreateCamera(matrix, Scene() ? Scene()->World() : nullptr);
}

// Successive calls move the camera one up vector in opposite directions, so each pair cancels out
// while the orientation stays the same.
void RatSiege::ShakeCamera() {
    RwXform* frame = gameCamera_ ? gameCamera_->object.xform : nullptr;
    if (!frame) return;
    const RwVec3 up = frame->modelling.up;
    frame->modelling.pos =
        shakeUp_ ? RwVec3_Add(frame->modelling.pos, up) : RwVec3_Sub(frame->modelling.pos, up);
    shakeUp_ = !shakeUp_;
    // The position was written straight into the modelling matrix, so the engine has to be told
    // that the frame changed.
    RwXform_MarkDirty(frame);
}

void RatSiege::SetMusicVolume(float volume) {
    if (music_) music_->SetVolume(volume);
}

// While the instructions are open the base class gets the mouse. Afterwards clicks drive the
// weapon, and a ray through the pointer's pixel finds the point to aim at; a ray that hits nothing
// leaves the aim as it was.
bool RatSiege::OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed, int released) {
    if (InstructionsOpen()) return MiniGameFrame::OnMouse(mouse, dx, dy, wheel, pressed, released);
    if (state_ == State::kPlay && weapon_) {
        if (pressed == kSiegeRightButton) weapon_->SwapTool();
        if (pressed == kSiegeLeftButton) weapon_->Swing();
    }
    if (dx == 0 || !weapon_ || !gameCamera_ || !Scene() || !Scene()->World()) return false;
    RwLine ray{};
    const RwVec2 pixel{float(Ui_PointerX()), float(Ui_PointerY())};
    if (!RwCamera_GetPixelRay(gameCamera_, &ray, &pixel)) return false;
    CollisionHit hit{nullptr, COLLIDE_FAR, {}, {}, 0};
    if (!WorldLineHitAtomics(Scene()->World(), &ray, &hit, 0)) return false;
    // Only x and z come from the hit. The height is the floor's, so pointing at the top of an
    // object still aims at floor level.
    weapon_->AimAt({hit.point.x, floor_, hit.point.z});
    return false;
}

// Reached from both CleanUp and the destructor; music_ and ratFile_ are nulled so that a second
// pass does not release them again. The rats and the swarm go before the file they were built
// from.
void RatSiege::ReleaseResources() {
    if (music_) {
        music_->Stop();
        --music_->referenceCount;
        music_ = nullptr;
    }
    if (Scene()) Scene()->ClearMess();
    Font_Release(hudFont_);
    MiniGames_DestroyCamera(gameCamera_);
    rats_.ReleasePiles();
    rats_.ReleaseRats();
    swarm_.Clear();
    weapon_.reset();
    ReleaseTexture(ratIcon_);
    ReleaseTexture(splatIcon_);
    ReleaseTexture(masherIcon_);
    if (ratFile_) ratFile_->Release();
    ratFile_ = nullptr;
    MainFramework* app = GetApplication();
    if (app && app->input)
        if (MouseDevice* mouse = app->input->GetMouse()) mouse->SetWrap(0);
}

bool RatSiege::CleanUp() {
    ReleaseResources();
    return MiniGameFrame::CleanUp();
}
