/*
 * Runs a timed rat hunt in the shop, which the player can buy off beforehand. Update() is steered
 * by two variables: phase carries the intro and the how-to screen and returns before state is
 * looked at, and after that state chooses between boxes, play and result. SetUpIntro() must run
 * before StartHowTo(), which relies on its floor height, rat file and game camera. During play
 * OnMouse() aims and swings the weapon, and UpdatePlay() lets it act on the rats until they are
 * dead or time is up.
 */
#include "game/minigames/zoz_iduzi.h"

#include "engine/core/camera.h"
#include "engine/core/image/texture.h"
#include "engine/core/xform.h"
#include "engine/world/world_membership.h"
#include "framework/app/input_manager.h"
#include "framework/app/main_framework.h"
#include "framework/app/mouse_device.h"
#include "framework/app/sound_interfaces.h"
#include "framework/app/text_table.h"
#include "framework/scene/collision_queries.h"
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
#include "game/shop/shop_scene.h"
#include "game/shop/zinnet.h"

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

enum SiegeText : int {
    kTextPaid = 7168,
    kTextNoCash = 7169,
    kTextOffer = 7170,
    kTextTimeOut = 7171,
    kTextSiegeWon = 7172
};
constexpr int kSiegeTickOnly = 1;
constexpr int kSiegeTickAndCross = 2;

// Easy, normal, hard.
constexpr float kTimeByDifficulty[3] = {105.0f, 90.0f, 60.0f};
constexpr float kSiegeHowToVolume = 0.6f;
// A share of the present reputation, not a fixed amount: a shop at 50 loses 5, one at 20 loses 2.
constexpr float kReputationLoss = 0.1f;
constexpr float kCameraHeight = 50.8f;
constexpr float kCameraBack = 25.4f;
constexpr float kGoalAhead = 101.6f;
constexpr float kSwarmBehind = 38.1f;
constexpr float kSiegeAimAhead = 16.51f;
// A pile's draws may be refused; the rats still missing come with the play.
constexpr int kMostSpawnTries = 64;
enum SiegeButton : int { kSiegeLeftButton = 1, kSiegeRightButton = 2 };

Company* SiegeCompany() { return GetGame().company.get(); }

}  // namespace

// Without a company, or with a difficulty outside 0 to 2, timeLeft keeps the value it was declared
// with.
RatSiege::RatSiege() {
    const Company* company = SiegeCompany();
    const int32_t difficulty = company ? company->settings.difficulty : -1;
    if (difficulty >= 0 && difficulty < 3) timeLeft = kTimeByDifficulty[difficulty];
}

// The qualified name binds the call to this class's version, as no override in a derived class can
// run during destruction.
RatSiege::~RatSiege() { RatSiege::CleanUp(); }

bool RatSiege::Update(float dt) {
    // A step of zero length changes nothing, not even the phase or the camera frame.
    if (dt == 0.0f) return false;
    RefreshCameraFrame(gameCamera);
    switch (phase) {
        case kIntroSetUp:
            SetUpIntro();
            return true;
        case kCameraIntro:
            swarm.Update(dt);
            return true;
        case kHowToSetUp:
            StartHowTo();
            return true;
        case kHowTo:
            // howTo is set while the instructions are up. Once it is gone, phase and state change
            // together, so the next call passes the first switch and lands in kPlay.
            if (!howTo) {
                SetMusicVolume(kSiegeHowToVolume);
                phase = kPlaying;
                state = kPlay;
            }
            return true;
        default:
            break;
    }
    switch (state) {
        case kBoxOpen:
            UpdateBoxes();
            break;
        case kOffer:
            ShowBox(kTextOffer, kSiegeTickAndCross, kOfferBox);
            break;
        case kPlay:
            return UpdatePlay(dt);
        case kResult:
            // SetUp() raises returnToPost and this clears it, so the participant is sent back once
            // however many frames the result box stays up.
            if (returnToPost && participant) {
                participant->ReturnToPost();
                returnToPost = false;
            }
            if (box.TakeTicked()) state = kFinished;
            break;
        default:
            break;
    }
    return true;
}

// Leaves state at kBoxOpen, so a caller that wants its box answered in kResult has to set state
// after this call, not before it.
void RatSiege::ShowBox(int text, int buttons, int32_t kind) {
    box.Show(Unicode::GetText(text).c_str(), buttons, true, nullptr, nullptr);
    boxKind = kind;
    state = kBoxOpen;
}

// Only the offer is told apart from the other boxes. Ticking it tries to pay and crossing it
// starts the siege; for any other box a tick starts the siege and a cross goes back to the offer.
void RatSiege::UpdateBoxes() {
    const bool offer = boxKind == kOfferBox;
    if (box.TakeTicked()) {
        if (!offer) {
            state = kIntro;
            phase = kIntroSetUp;
            return;
        }
        Company* company = SiegeCompany();
        // Cash equal to the price is enough, and paying leaves exactly 0.
        if (company && company->cash >= kExterminatorPrice) {
            company->AddCash(-kExterminatorPrice);
            ShowBox(kTextPaid, kSiegeTickOnly, kIntroOrNotice);
            // Overrides the kBoxOpen just set by ShowBox(): in kBoxOpen the tick would start the
            // siege, in kResult it ends the game.
            state = kResult;
        } else {
            // state stays kBoxOpen here, so ticking this notice leads into the siege.
            ShowBox(kTextNoCash, kSiegeTickOnly, kNotice);
        }
    } else if (box.TakeCrossed()) {
        if (offer) {
            state = kIntro;
            phase = kIntroSetUp;
        } else {
            state = kOffer;
        }
    }
}

bool RatSiege::UpdatePlay(float dt) {
    // Brings the music back to full from the lower level set when the how-to screen closed.
    SetMusicVolume(1.0f);
    // Without a weapon there is no play: the game ends with nothing changed.
    if (!weapon) {
        state = kFinished;
        return false;
    }
    timeLeft -= dt;
    Shop* owner = shop ? shop->GetShop() : nullptr;
    // The clock is checked before the weapon and the rats move, so a kill can no longer win the
    // game on the frame in which time runs out.
    if (timeLeft <= 0.0f) {
        if (owner) owner->AddReputation(-kReputationLoss * owner->reputation);
        ShowBox(kTextTimeOut, kSiegeTickOnly, kIntroOrNotice);
        state = kResult;
        return true;
    }
    if (weapon->shockwaveActive) ShakeCamera();
    weapon->Update(dt, rats, splats);
    // The timer restarts when UpdateRats() reports true, and this frame's dt is already taken off
    // it below.
    if (rats.UpdateRats(dt, weapon->shockwaveActive)) pwnedTimer = kPwnedSeconds;
    rats.UpdatePiles(dt);
    pwnedTimer -= dt;
    if (rats.AllKilled()) {
        ShowBox(kTextSiegeWon, kSiegeTickOnly, kIntroOrNotice);
        if (owner) owner->AddStock(kRewardStock, kRewardCount);
        state = kResult;
    }
    return true;
}

// Prepares the camera fly-in and what later stages share. The floor height comes first because the
// swarm is built on it here, and the weapon, the game camera and the aim use it afterwards;
// without a participant on a grid it keeps its earlier value.
void RatSiege::SetUpIntro() {
    if (participant && participant->grid)
        floor = SwarmFloorHeight(participant->grid, participant->GetWorldMatrix().pos);
    if (gMusicManager && !music) music = gMusicManager->OpenStream(kSiegeMusic);
    if (music) music->Play(true);
    PlaceCameraAtSmacker();
    PlaceIntroCamera();
    if (shop) {
        // The doors stay held open for the intro only; StartHowTo() sets this back to 0.
        shop->doorsHeldOpen = 1;
        shop->ResetCharacters();
        if (shop->GetShop()) shop->GetShop()->miniGame = 1;
    }
    if (participant) participant->ResetToIdle();
    MainFramework* app = GetApplication();
    if (app) app->SetCursorVisible(false);
    // Loaded once and used twice, for the intro swarm here and for the rats of the play in
    // SetUp().
    if (!ratFile) ratFile = RWSfile::Load(kRatFile, 0);
    CreateGameCamera(introCameraMatrix);
    // The swarm starts behind the camera and makes for a point ahead of it. For a camera at z = 0
    // looking along +z, the centre is at z = -38.1 and the goal at z = 101.6, a run of 139.7 that
    // passes the camera.
    const RwVec3 goal = RwVec3_Add(cameraMatrix.pos, RwVec3_Scale(cameraMatrix.at, kGoalAhead));
    const RwVec3 centre = RwVec3_Sub(cameraMatrix.pos, RwVec3_Scale(cameraMatrix.at, kSwarmBehind));
    Zinnet* first =
        shop && !shop->Staff().Girls().empty() ? shop->Staff().Girls().front() : nullptr;
    swarm.Build(ratFile, shop ? shop->World() : nullptr, first ? first->grid : nullptr, floor,
                centre, goal);
    introStart = app ? app->totalTime : 0.0f;
    MiniGames_ReadFrameTimerOnce();
    phase = kCameraIntro;
}

void RatSiege::StartHowTo() {
    InitInstructionsScreen(kSiegeHowToTexture, gameCamera);
    if (shop) shop->doorsHeldOpen = 0;
    if (MainFramework* app = GetApplication()) app->SetCursorVisible(true);
    // The intro's swarm goes before SetUp() builds the piles and the rats that are played against.
    swarm.Clear();
    SetUp(true);
    if (continueButton) continueButton->visible = 1;
    MiniGames_ReadFrameTimerOnce();
    phase = kHowTo;
}

// Called with false it does nothing and still reports success.
bool RatSiege::SetUp(bool build) {
    if (!build) return true;
    returnToPost = true;
    ratIcon = RwTex_Read(kRatIcon, nullptr);
    splatIcon = RwTex_Read(kSplatIcon, nullptr);
    masherIcon = RwTex_Read(kMasherIcon, nullptr);
    const RwXformMatrix* locators[RatPack::kPiles] = {};
    // A locator the shop lacks leaves a null in its slot, so the other piles keep their numbers.
    for (int slot = 0; slot < RatPack::kPiles; ++slot)
        locators[slot] = shop ? shop->FindLocator(kPileLocators[slot]) : nullptr;
    rats.ratFile = ratFile;
    rats.participant = participant;
    rats.BuildPiles(shop ? shop->World() : nullptr, locators);
    RwVec3 smacker{};
    RwVec3 look{0.0f, 0.0f, 1.0f};
    const bool spot = shop && shop->GetLocator(kSmacker, &smacker, &look);
    weapon = std::make_unique<RatWeapon>();
    weapon->floor = floor;
    // The order of the tests matters: spot is true only with a shop, so shop->World() is not
    // reached without one. If a test fails the weapon is dropped, and UpdatePlay() takes its
    // absence as the end of the game.
    if (!participant || !spot || !weapon->Create(participant, shop->World())) {
        weapon.reset();
    } else {
        // The facing is given as a point one look vector away from the smacker, not as a
        // direction.
        const RwVec3 facing = RwVec3_Add(smacker, look);
        participant->TeleportTo(&smacker, &facing);
        participant->StopAll();
        participant->SetIdleAnimation("ratidle");
        participant->PlayBlended("ratidle", 0.25f, true);
    }
    // Has to follow the teleport, because the camera is placed by the way the participant now
    // faces.
    if (spot) PlaceGameCamera();
    if (!hudFont) hudFont = Font_Load(kSiegeHudFont);
    for (int tries = 0; tries < kMostSpawnTries && int32_t(rats.rats.size()) < RatPack::kRatsInPlay;
         ++tries)
        rats.SpawnRat();
    return true;
}

// Needs a shop, which it does not check itself; SetUp() calls it only after finding the smacker
// locator in one.
void RatSiege::PlaceGameCamera() {
    RwXform* frame = gameCamera ? gameCamera->object.xform : nullptr;
    RwVec3 smacker{};
    if (!frame || !shop->GetLocator(kSmacker, &smacker, nullptr)) return;
    const RwVec3 look = participant ? participant->GetWorldMatrix().at : RwVec3{0.0f, 0.0f, 1.0f};
    // The eye is raised above the floor and then moved along the participant's facing, looking
    // back at the smacker. With the smacker at the origin, a floor of 0 and a facing of +z, it
    // stands at (0, 50.8, 25.4).
    RwVec3 eye{smacker.x, floor + kCameraHeight, smacker.z};
    eye = RwVec3_Add(eye, RwVec3_Scale(look, kCameraBack));
    XformLookAt(frame, &eye, &smacker, nullptr);
}

// An existing camera is kept, and matrix is then ignored.
void RatSiege::CreateGameCamera(const RwXformMatrix& matrix) {
    if (!gameCamera) gameCamera = MiniGames_CreateCamera(matrix, shop ? shop->World() : nullptr);
}

// Moves the camera by one up vector, first one way and then the other, so two calls in a row
// cancel out. The frame's matrix is edited in place, which is why it must be marked dirty
// afterwards.
void RatSiege::ShakeCamera() {
    RwXform* frame = gameCamera ? gameCamera->object.xform : nullptr;
    if (!frame) return;
    const RwVec3 up = frame->modelling.up;
    frame->modelling.pos =
        shakeUp ? RwVec3_Add(frame->modelling.pos, up) : RwVec3_Sub(frame->modelling.pos, up);
    shakeUp = !shakeUp;
    RwXform_MarkDirty(frame);
}

void RatSiege::SetMusicVolume(float volume) {
    if (music) music->SetVolume(volume);
}

bool RatSiege::OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed, int released) {
    // While the instructions are up the mouse belongs to the base class, and no click can swing or
    // swap the tool.
    if (howTo) return MiniGameFrame::OnMouse(mouse, dx, dy, wheel, pressed, released);
    if (state == kPlay && weapon) {
        if (pressed == kSiegeRightButton) weapon->SwapTool();
        if (pressed == kSiegeLeftButton) weapon->Swing();
    }
    if (dx == 0 || !weapon || !gameCamera || !shop || !shop->World()) return false;
    RwLine ray{};
    // The ray goes through the pointer's position on screen; dx only tells that the mouse has
    // moved.
    const RwVec2 pixel{float(Ui_PointerX()), float(Ui_PointerY())};
    if (!RwCamera_GetPixelRay(gameCamera, &ray, &pixel)) return false;
    CollisionHit hit{nullptr, COLLIDE_FAR, {}, {}, 0};
    if (!WorldLineHitAtomics(shop->World(), &ray, &hit, 0)) return false;
    // The height of the hit is replaced by the floor's, so pointing at the side of a pile aims at
    // the floor below that point.
    weapon->AimAt({hit.point.x, floor, hit.point.z});
    return false;
}

void RatSiege::ReleaseResources() {
    if (music) {
        music->Stop();
        // The stream is not deleted here; only this game's reference to it is given up.
        --music->referenceCount;
        music = nullptr;
    }
    if (shop) shop->ClearMess();
    Font_Release(hudFont);
    MiniGames_DestroyCamera(gameCamera);
    rats.ReleasePiles();
    rats.ReleaseRats();
    swarm.Clear();
    weapon.reset();
    ReleaseTexture(ratIcon);
    ReleaseTexture(splatIcon);
    ReleaseTexture(masherIcon);
    // Released after the rats and the swarm, which were built from it.
    if (ratFile) ratFile->Release();
    ratFile = nullptr;
    MainFramework* app = GetApplication();
    if (app && app->input)
        if (MouseDevice* mouse = app->input->GetMouse()) mouse->SetWrap(0);
}

bool RatSiege::CleanUp() {
    // This game's own resources go first, while the base class's part is still in place.
    ReleaseResources();
    return MiniGameFrame::CleanUp();
}
