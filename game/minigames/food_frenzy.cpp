/*
 * Runs a timed game in which the girl throws food at waiting customers, who judge it by their wish
 * and their patience. Update steps a state machine from the intro box through the camera's orbit
 * and the how-to screen to play and result. Accept calls SetUp, which takes over the camera, the
 * girl and the customers; CleanUp hands them back. In play, a click makes a projectile whose
 * target is fixed at the throw; when its time is up Decide counts the reaction and sends the
 * customer away. The places this frees gather in freeSpots_ and are filled at the end of the step.
 * selectedProduct_ copies the console's selection and must be read again when that changes.
 */
#include "game/minigames/food_frenzy.h"

#include <cmath>
#include <cstdio>

#include "engine/core/angles.h"
#include "engine/core/camera.h"
#include "engine/core/image/texture.h"
#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/world_membership.h"
#include "framework/app/app_cursor.h"
#include "framework/app/key_codes.h"
#include "framework/app/main_framework.h"
#include "framework/app/sound_interfaces.h"
#include "framework/app/text_table.h"
#include "framework/scene/geometry_helpers.h"
#include "framework/scene/inches.h"
#include "framework/scene/scene_textures.h"
#include "framework/scene/scene_xforms.h"
#include "framework/ui/bitmap_font.h"
#include "framework/ui/text_button.h"
#include "framework/ui/ui_application.h"
#include "game/minigames/mini_game_camera.h"
#include "game/minigames/mini_game_random.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_tables.h"
#include "game/model/product_def.h"
#include "game/model/shop.h"
#include "game/shop/camera_frame.h"
#include "game/shop/customer.h"
#include "game/shop/franchise_girl.h"
#include "game/shop/patron.h"
#include "game/shop/serve_point.h"
#include "game/shop/shop_scene.h"

namespace {

constexpr const char* kFrenzyMusic = "Music/Druvo/Mini Games/Zare Food Frenzy";
constexpr const char* kFrenzyHowToTexture = "MiniGames/Textures/tex_mini_zareFoodHowTo";
constexpr const char* kFrenzyHudFont = "Misc/Textures/tx8_font_impact15-1";
constexpr const char* kConsoleTexture = "MiniGames/Textures/tx1_fff_console";
constexpr const char* kSelectorTexture = "MiniGames/Textures/tx1_fff_selector";
constexpr const char* kReticles[2] = {"MiniGames/Textures/tex_mini_targetReticle1",
                                      "MiniGames/Textures/tex_mini_targetReticle2"};
constexpr const char* kEmotionIcons[FoodFrenzy::kCounts] = {"Menus/ContextMenus/tex_cxm_emoangry",
                                                            "Menus/ContextMenus/tex_cxm_emoneutral",
                                                            "Menus/ContextMenus/tex_cxm_emohappy"};
constexpr const char* kGirlSpot = "robZn";
constexpr const char* kFrenzyQueue = "queue00";
constexpr const char* kThrowSound = "misc/pile_of_clothes";

constexpr int kFrenzyTickOnly = 1;
enum FrenzyButton : int { kFrenzyLeftButton = 1 };
// The thought icons a leaving customer shows.
enum Reaction : int32_t { kReactionAngry = 3, kReactionHappy = 4, kReactionNeutral = 10 };

constexpr int32_t kGirlHeightBone = 28;
constexpr int32_t kGirlEyeBone = 1;
constexpr float kOrbitTurn = 0.2f * 180.0f;  // degrees a second
constexpr float kOrbitAbove = Inches(20);
constexpr float kOrbitDistance = Inches(30);
constexpr float kOrbitSeconds = 4.0f;
constexpr float kFrenzyFadeSeconds = 3.0f;
constexpr float kFrenzyHalfView = 0.62831855f;  // 36 degrees
constexpr float kFrenzyHowToVolume = 0.6f;
constexpr float kEyeAbove = 8.0f;
constexpr float kLeanBack = -0.25f;  // radians about x
constexpr float kLift = Inches(3);
constexpr float kCameraRight = Inches(0.8);
constexpr float kCameraUp = -Inches(1.5);
constexpr float kCameraAhead = 5.5f;
constexpr float kFasterFrom = 30.0f;
constexpr float kFastestFrom = 15.0f;
constexpr float kFaster = 1.7f;
constexpr float kFastestCustomer = 2.5f;
constexpr float kPatienceBase = 10.0f;
constexpr float kPatienceRange = 5.0f;
constexpr float kAngryAdvance = 5.0f;
constexpr float kHappyPatience = 5.0f;
constexpr float kTopRaise = 5.0f;
constexpr float kLowerPart = 0.33f;
constexpr float kThrowGain = 1.66f;
constexpr float kThrowBase = 30.0f;
// The upward speed of an aimed throw: 30 for the upper part of a customer and 10.08 for the lower
// part, which gives a flatter arc.
constexpr float kUpperLift = 30.0f;
constexpr float kLowerLift = 30.0f - 19.92f;
constexpr float kFlatSpeed = 90.0f;
constexpr float kFlatLift = 5.1f;
constexpr float kGravity = 100.0f;
constexpr float kSpin = 720.0f;  // degrees a second

MainFramework* FrenzyApp() { return GetApplication(); }

float GirlBoneHeight(Zinnet* girl, int32_t bone) {
    const RwXformMatrix* m = girl ? girl->GetBoneMatrix(bone) : nullptr;
    return m ? m->pos.y : 0.0f;
}

// An idle customer is one who can be aimed at, served or lose patience; those walking in or
// leaving are passed over.
bool Waiting(const Customer* customer) { return customer->State() == CustomerState::Idle; }

// The wish is the first entry of the visit profile's favourites, so a customer without a profile
// has none.
bool HasWish(const Customer* customer) {
    return customer->VisitProfile() && !customer->VisitProfile()->favourites.empty();
}

int32_t FirstWish(const Customer* customer) {
    return HasWish(customer) ? customer->VisitProfile()->favourites.front() : -1;
}

void ClearWish(Customer* customer) {
    if (customer->VisitProfile()) customer->VisitProfile()->favourites.clear();
}

// Replaces the whole list, so a customer has one wish at a time. The id is stored in 16 bits and
// must fit them.
void SetWish(Customer* customer, int32_t product) {
    if (!customer->VisitProfile()) return;
    customer->VisitProfile()->favourites.clear();
    customer->VisitProfile()->favourites.push_back(static_cast<int16_t>(product));
}

// The customer's box with its top raised, cut into the part below the cut
// and the part above it.
void SplitBox(Customer* customer, RwBounds3* lower, RwBounds3* upper) {
    RwBounds3 box{};
    customer->GetBoundingBox(&box);
    box.maximum.y += kTopRaise;
    // A box from 0 to 95 is raised to 100 and cut at 33: the lower third is one part, the rest the
    // other, and they share the plane of the cut.
    const float cut = box.minimum.y + (box.maximum.y - box.minimum.y) * kLowerPart;
    *lower = box;
    lower->maximum.y = cut;
    *upper = box;
    upper->minimum.y = cut;
}

// The direction without its height, at unit length. A vector pointing straight up or down has no
// such direction and would divide by zero, so the fallback is returned.
RwVec3 Horizontal(const RwVec3& v, const RwVec3& fallback) {
    const float length = std::sqrt(v.x * v.x + v.z * v.z);
    return length > 0.0f ? RwVec3{v.x / length, 0.0f, v.z / length} : fallback;
}

}  // namespace

// The call is qualified because a destructor does not dispatch to derived classes. CleanUp may
// have run before; the music, camera, projectiles and restore flag are cleared there, so they are
// not handled twice.
FoodFrenzy::~FoodFrenzy() { FoodFrenzy::CleanUp(); }

void FoodFrenzy::SetParticipant(Zinnet* girl) {
    MiniGameFrame::SetParticipant(girl);
    // Must be taken before SetUp moves her to the throwing spot; CleanUp puts this matrix back.
    if (girl && girl->clump && girl->clump->xform)
        savedParticipantMatrix_ = girl->clump->xform->modelling;
}

bool FoodFrenzy::Update(float dt) {
    RefreshCameraFrame(gameCamera_);
    switch (state_) {
        case State::kIntro:
            if (Box().TakeTicked()) {
                // Nothing in the shop is touched until the box is ticked; crossing it ends the
                // game without SetUp having run.
                Accept();
            } else if (Box().TakeCrossed()) {
                if (MainFramework* app = FrenzyApp()) app->menuOpen = false;
                state_ = State::kFinished;
            }
            break;
        case State::kOrbit:
            UpdateActors(dt);
            for (const std::unique_ptr<Actor>& actor : OwnedActors()) {
                auto* customer = dynamic_cast<Customer*>(actor.get());
                // The check of the playing animation keeps the loop from being restarted every
                // frame.
                if (!customer || customer->ForcedThought() != kReactionAngry ||
                    customer->PlayingAnimation() == "angry")
                    continue;
                customer->PlayBlended("angry", 0.25f, true);
                // Each starts at a random point of up to 5 seconds into the animation, so that the
                // angry customers do not move in step.
                customer->SetAnimTime("angry", MiniGames_RandomUnit() * kAngryAdvance);
            }
            Orbit(dt);
            if (MiniGames_Now() - letterboxStart_ >= kOrbitSeconds) {
                orbitEnd_ = MiniGames_Now();
                state_ = State::kFade;
            }
            break;
        case State::kFade:
            Orbit(dt);
            break;
        case State::kHowToSetUp:
            StartHowTo();
            break;
        case State::kHowTo:
            HoldParticipant();
            if (!InstructionsOpen()) {
                SetMusicVolume(kFrenzyHowToVolume);
                AppCursor_SetVisible(false);
                state_ = State::kPlay;
            }
            break;
        case State::kPlay:
            SetMusicVolume(1.0f);
            PlayFrame(dt);
            // Tested after the frame was played, so a product that lands in the last frame still
            // counts. Those still in the air are not judged; ReleaseResources destroys them.
            if (timeLeft_ <= 0.0f) {
                ShowResult();
                state_ = State::kResult;
            }
            break;
        case State::kResult:
            if (Box().TakeTicked()) state_ = State::kFinished;
            break;
        case State::kFinished:
            break;
    }
    return true;
}

void FoodFrenzy::Accept() {
    if (MainFramework* app = FrenzyApp()) app->menuOpen = false;
    // Comes first because it chooses gameCamera_ and puts the girl on her spot, and both are used
    // below.
    SetUp(true);
    RwVec3 centre = Participant() ? Participant()->Position() : RwVec3{};
    if (Scene()) Scene()->GetMiniGameCentre(&centre);
    // The centre's height is replaced in either case: 20 inches above one of her bones, whether
    // the place came from the scene or from her position.
    centre.y = GirlBoneHeight(Participant(), kGirlHeightBone) + kOrbitAbove;
    orbitCentre_ = centre;
    if (RwXform* frame = gameCamera_ ? gameCamera_->object.xform : nullptr) {
        // Puts the camera on the centre itself for the moment. Orbit reads just its direction and
        // moves it out to the circle on its first step.
        frame->modelling.pos = orbitCentre_;
        RwXform_MarkDirty(frame);
    }
    // An already open stream is kept, so its reference is not lost.
    if (gMusicManager && !music_) music_ = gMusicManager->OpenStream(kFrenzyMusic);
    if (music_) music_->Play(true);
    introStart_ = letterboxStart_ = MiniGames_Now();
    MiniGames_ReadFrameTimerOnce();
    state_ = State::kOrbit;
}

// The camera circles the centre, looking at it level from its height.
void FoodFrenzy::Orbit(float dt) {
    RwXform* frame = gameCamera_ ? gameCamera_->object.xform : nullptr;
    if (!frame) return;
    // 36 degrees a second, which makes 144 degrees in the four seconds before the fade; the
    // circling goes on during the fade.
    const float angle = dt * kOrbitTurn * kDegreesToRadians;
    // No angle is stored: the camera's own direction is the orbit's state, flattened so that a
    // tilted shop view becomes level on the first step.
    const RwVec3 at = Horizontal(frame->modelling.at, RwVec3{0.0f, 0.0f, 1.0f});
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const RwVec3 turned{at.x * c + at.z * s, 0.0f, at.z * c - at.x * s};
    // The eye lies 30 inches behind the centre, against the turned direction, so the centre stays
    // in the middle of the view.
    const RwVec3 eye = RwVec3_Sub(orbitCentre_, RwVec3_Scale(turned, kOrbitDistance));
    XformLookAt(frame, &eye, &orbitCentre_, nullptr);
}

void FoodFrenzy::StartHowTo() {
    InitInstructionsScreen(kFrenzyHowToTexture, gameCamera_);
    for (const std::unique_ptr<Actor>& actor : OwnedActors()) {
        auto* customer = dynamic_cast<Customer*>(actor.get());
        // Customers on the move finish their walk; the others are brought to rest and blended out
        // of whatever they were playing, such as the angry loop.
        if (!customer || customer->State() == CustomerState::Leave ||
            customer->State() == CustomerState::Walking)
            continue;
        customer->WaitIdle();
        customer->PlayBlended("idle", 0.25f, true);
    }
    RwXform* frame = gameCamera_ ? gameCamera_->object.xform : nullptr;
    const RwXformMatrix* eyeBone =
        Participant() ? Participant()->GetBoneMatrix(kGirlEyeBone) : nullptr;
    RwVec3 queue{};
    // Without the bone or the queue's locator the camera stays where the orbit left it, and the
    // how-to still opens.
    if (frame && eyeBone && Scene() && Scene()->GetLocator(kFrenzyQueue, &queue, nullptr)) {
        // The offset is added along the world's z axis, not upwards. The target then takes the
        // eye's height, so the view is level.
        const RwVec3 eye = RwVec3_Add(eyeBone->pos, RwVec3{0.0f, 0.0f, kEyeAbove});
        const RwVec3 target{queue.x, eye.y, queue.z};
        const RwVec3 up{0.0f, 1.0f, 0.0f};
        XformLookAt(frame, &eye, &target, &up);
    }
    ShowContinueButton();
    AppCursor_SetVisible(true);
    MiniGames_ReadFrameTimerOnce();
    state_ = State::kHowTo;
}

bool FoodFrenzy::SetUp(bool build) {
    if (!build) return true;
    // Tells CleanUp that the girl was moved and has to be put back.
    restoreParticipant_ = true;
    ServePoint* first = Scene() && !Scene()->Grids().Points().empty()
                            ? Scene()->Grids().Points()[0].get()
                            : nullptr;
    // The first serve point's girl leaves the world unless she is the one playing; CleanUp brings
    // her back under the same test.
    if (first && first->Girl() && first->Girl() != Participant())
        first->Girl()->SetInWorld(Scene()->World(), false);
    ResetParticipantAndShop();
    if (!hudFont_) hudFont_ = Font_Load(kFrenzyHudFont);
    consoleTexture_ = RwTex_Read(kConsoleTexture, nullptr);
    selectorTexture_ = RwTex_Read(kSelectorTexture, nullptr);
    for (int i = 0; i < 2; ++i) reticles_[i] = RwTex_Read(kReticles[i], nullptr);
    AppCursor_SetVisible(false);
    for (int i = 0; i < kCounts; ++i) emotionIcons_[i] = RwTex_Read(kEmotionIcons[i], nullptr);
    // The order matters: the customers get their wishes first, and the console is then dealt from
    // those wishes.
    PlaceCamera();
    PlaceCustomers();
    DealConsole();
    selectedProduct_ = console_.Selected().product;
    return true;
}

void FoodFrenzy::DealConsole() { console_.Deal(Wishes(), Scene() ? Scene()->GetShop() : nullptr); }

void FoodFrenzy::ShuffleConsole() {
    console_.Shuffle(Wishes(), Scene() ? Scene()->GetShop() : nullptr);
}

void FoodFrenzy::PlaceCamera() {
    const CameraFrame* view = Scene() && !Scene()->Cameras().ShopViews().empty()
                                  ? Scene()->Cameras().ShopViews()[0].get()
                                  : nullptr;
    gameCamera_ = view ? view->camera : nullptr;
    if (gameCamera_ && gameCamera_->object.xform) {
        // Matrix and view window of this shared shop camera are saved before anything changes
        // them; ReleaseResources restores both.
        savedCameraMatrix_ = gameCamera_->object.xform->modelling;
        savedViewWindow_ = gameCamera_->viewWindow;
        const float width = float(Ui_ScreenWidth());
        const float height = float(Ui_ScreenHeight());
        const float aspect = height > 0.0f ? width / height : 1.0f;
        // The longer side of the screen gets the half angle of 36 degrees, and the other an angle
        // scaled by the aspect. At 4:3 the vertical half angle is 36 / 1.333 = 27 degrees. A
        // screen height of 0 counts as square.
        const RwVec2 window =
            aspect > 1.0f ? RwVec2{std::tan(kFrenzyHalfView), std::tan(kFrenzyHalfView / aspect)}
                          : RwVec2{std::tan(kFrenzyHalfView * aspect), std::tan(kFrenzyHalfView)};
        RwCamera_SetViewWindow(gameCamera_, &window);
    }
    const RwXformMatrix* spot = Scene() ? Scene()->FindLocator(kGirlSpot) : nullptr;
    if (!Participant() || !spot) return;
    // TeleportTo takes a point to look at, not a direction, so the locator's at axis is added to
    // its position.
    const RwVec3 facing = RwVec3_Add(spot->pos, spot->at);
    Participant()->TeleportTo(&spot->pos, &facing);
    const std::string idle = "idle01";
    Participant()->UpdateIdle(0.0f, &idle);
}

void FoodFrenzy::PlaceCustomers() {
    RwVec3 girlSpot{};
    const bool facing = Scene() && Scene()->GetLocator(kGirlSpot, &girlSpot, nullptr);
    int32_t placed = 0;
    for (const std::unique_ptr<Actor>& actor : OwnedActors()) {
        auto* customer = dynamic_cast<Customer*>(actor.get());
        if (!customer) continue;
        // Done for all of them, so that a customer sent away below leaves no wish behind for the
        // console.
        ClearWish(customer);
        customer->ReleaseReservedCells();
        // Patience starts at 10 seconds plus a random part of 5 more.
        customer->GiveSpotPatience(kPatienceBase + MiniGames_RandomUnit() * kPatienceRange);
        char name[16];  // "fff" and any int
        // The spots are named fff0, fff1 and so on. The number rises only when a customer was
        // placed, so the first missing locator ends the placing and the remaining customers are
        // sent away.
        std::snprintf(name, sizeof name, "fff%d", placed);
        RwVec3 spot{};
        if (placed < kSpots && Scene() && Scene()->GetLocator(name, &spot, nullptr)) {
            SetWish(customer, PickNewWish());
            customer->TeleportTo(&spot, facing ? &girlSpot : nullptr);
            customer->WaitIdle();
            ++placed;
        } else {
            // This is the customer's own SendAway, not the game's: no spot is freed and no
            // reaction counted, so nobody is spawned in place of a surplus customer.
            customer->SendAway();
        }
    }
}

// Picks at random among the products the shop can make and no customer is wishing for, so that a
// new wish differs from the others. Returns -1 without a shop or when no product is left.
int32_t FoodFrenzy::PickNewWish() {
    const Shop* owner = Scene() ? Scene()->GetShop() : nullptr;
    if (!owner) return -1;
    std::vector<int32_t> open;
    for (const auto& [id, product] : GetGameTables().products) {
        if (!product || owner->CountMakeable(id, false) <= 0) continue;
        bool wished = false;
        for (const std::unique_ptr<Actor>& actor : OwnedActors()) {
            const auto* customer = dynamic_cast<const Customer*>(actor.get());
            // A customer without a wish gives -1 here, which rules out no product.
            wished = wished || (customer && FirstWish(customer) == id);
        }
        if (!wished) open.push_back(id);
    }
    // Also keeps the remainder below from dividing by zero.
    if (open.empty()) return -1;
    return open[MiniGames_Random() % open.size()];
}

// One product for each customer with a wish; the console is dealt and shuffled from this list.
std::vector<int32_t> FoodFrenzy::Wishes() const {
    std::vector<int32_t> wishes;
    for (const std::unique_ptr<Actor>& actor : Actors()) {
        const auto* customer = dynamic_cast<const Customer*>(actor.get());
        if (customer && HasWish(customer)) wishes.push_back(FirstWish(customer));
    }
    return wishes;
}

void FoodFrenzy::HoldParticipant() {
    const RwXformMatrix* spot = Scene() ? Scene()->FindLocator(kGirlSpot) : nullptr;
    RwXform* frame = Participant() && Participant()->clump ? Participant()->clump->xform : nullptr;
    if (!spot || !frame) return;
    // Built from the locator every time and written with replace, so calling it each frame does
    // not add up the lean or the lift.
    RwXformMatrix held = RwXformMatrix_Identity();
    const RwVec3 xAxis{1.0f, 0.0f, 0.0f};
    // The rotation takes degrees: -0.25 radians is about -14.3.
    RwXformMatrix_Rotate(&held, &xAxis, kLeanBack * kRadiansToDegrees, RW_COMBINE_REPLACE);
    RwXformMatrix placed{};
    // The lean is the first factor, so it turns her about her own x axis before the locator places
    // her in the shop.
    RwXformMatrix_Multiply(&placed, &held, spot);
    placed.pos.y += kLift;
    RwXform_Transform(frame, &placed, RW_COMBINE_REPLACE);
}

void FoodFrenzy::PlayFrame(float dt) {
    FollowParticipant();
    // Customers come before projectiles: one whose patience ends in this frame leaves angry, even
    // if a product would reach him in the same frame.
    UpdateCustomers(dt);
    timeLeft_ -= dt;
    UpdateProjectiles(dt);
    // Spots are filled after both loops, so no customer is added while they walk the list, and the
    // wishes of those who left are free to be picked again.
    for (const RwVec3& spot : freeSpots_) SpawnCustomer(spot);
    freeSpots_.clear();
    if (shuffleTime_ > 0.0f) {
        shuffleTime_ -= dt;
        // Reshuffles on every frame until the time is up. The selected product is taken over once
        // at the end, since the slots change under it until then.
        ShuffleConsole();
        if (shuffleTime_ < 0.0f) selectedProduct_ = console_.Selected().product;
    }
}

// From her eyes, a little right of and below them, looking where she faces.
void FoodFrenzy::FollowParticipant() {
    RwXform* frame = gameCamera_ ? gameCamera_->object.xform : nullptr;
    const RwXformMatrix* eyeBone =
        Participant() ? Participant()->GetBoneMatrix(kGirlEyeBone) : nullptr;
    if (!frame || !eyeBone) return;
    const RwVec3 eye = eyeBone->pos;
    // Flattened, so that her lean does not tip the view towards the floor or the ceiling.
    const RwVec3 look = Horizontal(Participant()->GetWorldMatrix().at, RwVec3{0.0f, 0.0f, 1.0f});
    const RwVec3 target = RwVec3_Add(eye, look);
    const RwVec3 up{0.0f, 1.0f, 0.0f};
    RwXformMatrix m{};
    BuildLookAtMatrix(&m, &eye, &target, &up);
    // The offsets run along the camera's own axes, so they turn with her.
    m.pos = RwVec3_Add(m.pos, RwVec3_Scale(m.right, kCameraRight));
    m.pos = RwVec3_Add(m.pos, RwVec3_Scale(m.up, kCameraUp));
    m.pos = RwVec3_Add(m.pos, RwVec3_Scale(m.at, kCameraAhead));
    RwXform_Transform(frame, &m, RW_COMBINE_REPLACE);
}

// The customers hurry in the last half minute; their patience runs in
// real time.
void FoodFrenzy::UpdateCustomers(float dt) {
    // With 20 seconds left a step of 0.02 moves the customers by 0.034 but costs them 0.02 of
    // patience. Under 15 seconds the factor is 2.5.
    const float speed = timeLeft_ < kFastestFrom  ? kFastestCustomer
                        : timeLeft_ < kFasterFrom ? kFaster
                                                  : 1.0f;
    for (size_t i = 0; i < OwnedActors().size();) {
        auto* customer = dynamic_cast<Customer*>(OwnedActors()[i].get());
        if (!customer) {
            ++i;
            continue;
        }
        customer->Update(dt * speed);
        if (Waiting(customer)) {
            customer->LoseSpotPatience(dt);
            // The wish is tested too because SendAway clears it, which keeps a customer from being
            // counted twice.
            if (customer->SpotPatience() <= 0.0f && HasWish(customer)) {
                ++counts_[kAngry];
                SendAway(customer, kReactionAngry);
            }
        }
        if (customer->State() == CustomerState::Gone) {
            // Projectiles hold plain pointers to their targets, so these are cleared before the
            // customer is destroyed; the product then flies on without a target.
            for (Projectile& p : projectiles_)
                if (p.target == customer) p.target = nullptr;
            // The scene and its staff let go of the customer before the erase below, which
            // destroys him.
            Scene()->ForgetActor(customer);
            Scene()->ReleaseFromStaff(customer);
            ShopScene::TakeOutOfWorld(customer);
            OwnedActors().erase(OwnedActors().begin() + long(i));
            // The index stays, because the erase has moved the next actor into this place.
            continue;
        }
        ++i;
    }
}

// The one way a customer leaves during play. It must be called while he still stands on his spot,
// because his present position is where the next one will walk to.
void FoodFrenzy::SendAway(Customer* customer, int32_t reaction) {
    customer->ForceThought(reaction);
    customer->SendAway();
    ClearWish(customer);
    freeSpots_.push_back(customer->Position());
}

void FoodFrenzy::SpawnCustomer(const RwVec3& spot) {
    if (!Scene()) return;
    Patron* made = nullptr;
    Scene()->MakeCustomer(nullptr, &made, nullptr);
    if (!made) return;
    // The game, not the scene, runs it from now on.
    Scene()->Customers().Release(made);
    // The release above and this line hand ownership over; without the release the scene's list
    // and this one would both hold him.
    OwnedActors().emplace_back(made);
    SetWish(made, PickNewWish());
    RwVec3 queue{};
    RwVec3 queueLook{0.0f, 0.0f, 1.0f};
    Scene()->GetLocator(kFrenzyQueue, &queue, &queueLook);
    // The look target lies one step from the spot along the queue's direction, so newcomers stop
    // facing the way the queue does.
    const RwVec3 look = RwVec3_Add(spot, queueLook);
    made->WalkTo(&spot, &look, nullptr);
    made->HeadForSpot();
}

// Finds the nearest waiting customer on the ray. The two outputs are written only when one is
// found, so the caller must test the result before using the point.
Customer* FoodFrenzy::AimedCustomer(const RwLine& ray, bool* upper, RwVec3* point) {
    RwVec3 d{};
    const RwVec3 span = RwVec3_Sub(ray.end, ray.start);
    RwVec3_Normalise(&d, &span);
    Customer* best = nullptr;
    float bestDistance = 0.0f;
    for (const std::unique_ptr<Actor>& actor : OwnedActors()) {
        auto* customer = dynamic_cast<Customer*>(actor.get());
        if (!customer || !Waiting(customer)) continue;
        RwBounds3 lower{};
        RwBounds3 top{};
        SplitBox(customer, &lower, &top);
        RwVec3 hit{};
        // The upper part is tried first, so a ray that passes through both parts counts as an
        // upper hit.
        bool isUpper = RayBoxIntersect(&ray.start, &d, &top, &hit) != 0;
        if (!isUpper && RayBoxIntersect(&ray.start, &d, &lower, &hit) == 0) continue;
        const RwVec3 off = RwVec3_Sub(hit, ray.start);
        // Squared distances are enough to compare, which saves the root.
        const float distance = RwVec3_Dot(off, off);
        if (best && distance >= bestDistance) continue;
        best = customer;
        bestDistance = distance;
        *upper = isUpper;
        *point = hit;
    }
    return best;
}

// Answers whether the pointer is on a customer, so the first box hit will do and need not be the
// nearest. Unlike AimedCustomer it accepts leaving customers and leaves out just the walking ones.
Customer* FoodFrenzy::CustomerUnder(int x, int y) {
    RwLine ray{};
    const RwVec2 pixel{float(x), float(y)};
    if (!gameCamera_ || !RwCamera_GetPixelRay(gameCamera_, &ray, &pixel)) return nullptr;
    RwVec3 d{};
    const RwVec3 span = RwVec3_Sub(ray.end, ray.start);
    RwVec3_Normalise(&d, &span);
    for (const std::unique_ptr<Actor>& actor : OwnedActors()) {
        auto* customer = dynamic_cast<Customer*>(actor.get());
        if (!customer || customer->State() == CustomerState::Walking) continue;
        RwBounds3 bounds{};
        customer->GetBoundingBox(&bounds);
        bounds.maximum.y += kTopRaise;
        if (RayBoxIntersect(&ray.start, &d, &bounds, nullptr) != 0) return customer;
    }
    return nullptr;
}

void FoodFrenzy::ThrowProduct(int x, int y) {
    RpClump* model = Scene() ? Scene()->FindProductModel(selectedProduct_) : nullptr;
    RwLine ray{};
    const RwVec2 pixel{float(x), float(y)};
    // Without a model, camera or ray, and likewise without a clone, the method ends before any
    // stock is spent.
    if (!model || !gameCamera_ || !RwCamera_GetPixelRay(gameCamera_, &ray, &pixel)) return;
    RpClump* clump = RpClump_Clone(model);
    if (!clump) return;
    RwVec3 d{};
    const RwVec3 span = RwVec3_Sub(ray.end, ray.start);
    RwVec3_Normalise(&d, &span);
    Projectile p;
    p.product = selectedProduct_;
    p.clump = clump;
    RwVec3 hit{};
    p.target = AimedCustomer(ray, &p.upper, &hit);
    const RwXformMatrix* eye = RwXform_GetWorldMatrix(gameCamera_->object.xform);
    float h = kFlatSpeed;
    float u = kFlatLift;
    if (p.target) {
        const float dx = hit.x - eye->pos.x;
        const float dz = hit.z - eye->pos.z;
        // Speed over the ground grows with the distance: a hit 60 units away gives 1.66 x 60 - 30
        // = 69.6. Without a target the flat values 90 and 5.1 stay.
        h = kThrowGain * std::sqrt(dx * dx + dz * dz) - kThrowBase;
        u = p.upper ? kUpperLift : kLowerLift;
    }
    // The ray gives the horizontal direction alone, and the height comes from the lift. As d has
    // unit length in three dimensions, a steep aim also slows the throw over the ground.
    p.velocity = RwVec3{d.x * h, u, d.z * h};
    RwXform_Transform(clump->xform, eye, RW_COMBINE_REPLACE);
    if (Scene()->World()) RpWorld_AddClump(Scene()->World(), clump);
    // From here the list owns the clump, which is destroyed when its time is up or in
    // ReleaseResources.
    projectiles_.push_back(p);
    // Paid at the throw, so a miss costs a product as well. The caller has checked that there is
    // stock.
    --console_.Selected().stock;
    if (Scene()->GetShop()) Scene()->GetShop()->MakeProduct(selectedProduct_);
    if (gSoundInterface) gSoundInterface->PlayOnce(kThrowSound);
}

void FoodFrenzy::UpdateProjectiles(float dt) {
    const RwVec3 spinAxis{0.8f, -0.2f, 0.0f};
    for (size_t i = 0; i < projectiles_.size();) {
        Projectile& p = projectiles_[i];
        // Gravity acts before the move: a lift of 30 with a step of 0.1 becomes 20, and the
        // product rises by 2.
        p.velocity.y -= kGravity * dt;
        if (RwXform* frame = p.clump ? p.clump->xform : nullptr) {
            const RwVec3 centre = frame->modelling.pos;
            const RwVec3 moved = RwVec3_Add(centre, RwVec3_Scale(p.velocity, dt));
            // The position is zeroed for the rotation, so the product spins about its own origin
            // and does not swing around the world's.
            frame->modelling.pos = RwVec3{};
            RwXform_Rotate(frame, &spinAxis, kSpin * dt, RW_COMBINE_POST);
            frame->modelling.pos = moved;
            // The position was written straight into the matrix, so the frame has to be told that
            // it changed.
            RwXform_MarkDirty(frame);
        }
        p.timeLeft -= dt;
        // Time, not contact, ends the flight: the target was chosen at the throw, and no collision
        // is tested on the way.
        if (p.timeLeft > 0.0f) {
            ++i;
            continue;
        }
        // Tested again on arrival, since the target may have left, or been served by an earlier
        // product, during the flight.
        if (p.target && Waiting(p.target) && HasWish(p.target)) Decide(p);
        if (p.clump) {
            if (RpWorld* world = RpClump_GetWorld(p.clump)) RpWorld_RemoveClump(world, p.clump);
            RpClump_Destroy(p.clump);
        }
        projectiles_.erase(projectiles_.begin() + long(i));
    }
}

// Every hit is paid for, whatever the customer thinks of it.
void FoodFrenzy::Decide(const Projectile& p) {
    Customer* customer = p.target;
    int32_t reaction = kReactionAngry;
    // A wrong product angers whatever the patience. With the right one, 6 seconds of patience left
    // make a happy customer and exactly 5 a neutral one.
    if (FirstWish(customer) != p.product) {
        ++counts_[kAngry];
    } else if (customer->SpotPatience() > kHappyPatience) {
        ++counts_[kHappy];
        reaction = kReactionHappy;
    } else {
        ++counts_[kNeutral];
        reaction = kReactionNeutral;
    }
    if (Company* company = GetGame().company.get()) company->ServeFrenzyOrder(p.product);
    // Comes last because it clears the wish that was compared above.
    SendAway(customer, reaction);
}

void FoodFrenzy::ShowResult() {
    // Happy counts double and angry takes one off: 5 happy, 2 neutral and 3 angry give 10 + 2 - 3
    // = 9 out of 10 customers.
    const int32_t score = 2 * counts_[kHappy] + counts_[kNeutral] - counts_[kAngry];
    const int32_t total = counts_[kAngry] + counts_[kNeutral] + counts_[kHappy];
    std::u16string text = score > 0   ? Unicode::GetText(kTextMany, total, counts_[kHappy])
                          : total > 0 ? Unicode::GetText(kTextSome, total)
                                      : Unicode::GetText(kTextNone);
    // A score of 0 or less is worded as a loss, so its sign is dropped here, while the reputation
    // below takes the signed score.
    text += Unicode::GetText(score > 0 ? kTextFrenzyScore : kTextLoss, std::abs(score));
    Box().Show(text.c_str(), kFrenzyTickOnly, true, nullptr, nullptr);
    if (Scene() && Scene()->GetShop()) Scene()->GetShop()->AddReputation(float(score));
}

bool FoodFrenzy::OnKey(KeyboardDevice*, int key, bool down) {
    // The selection is locked while the console shuffles, and key releases are left for others to
    // handle.
    if (shuffleTime_ > 0.0f || !down) return false;
    switch (key) {
        case KeyCode::A:
            console_.SelectLeft();
            break;
        case KeyCode::D:
            console_.SelectRight();
            break;
        case KeyCode::Space:
            // Only starts the clock; PlayFrame does the shuffling and takes the new selection at
            // its end.
            shuffleTime_ = kShuffleTime;
            break;
        default:
            return false;
    }
    selectedProduct_ = console_.Selected().product;
    return true;
}

bool FoodFrenzy::OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed, int released) {
    if (InstructionsOpen()) return MiniGameFrame::OnMouse(mouse, dx, dy, wheel, pressed, released);
    const int x = Ui_PointerX();
    const int y = Ui_PointerY();
    const int height = Ui_ScreenHeight();
    if (pressed == kFrenzyLeftButton) {
        // Slots cannot be picked during a shuffle, but a click on the console is still swallowed
        // below and so does not arm a throw.
        const int32_t slot = shuffleTime_ > 0.0f ? -1 : FrenzyConsole::SlotAt(x, y, height);
        if (slot != -1) {
            console_.Select(slot);
            selectedProduct_ = console_.Selected().product;
            return true;
        }
        if (FrenzyConsole::OnConsole(x, y, height)) return true;
        // The press arms and the release throws, so the aim can be moved while the button is held.
        if (shuffleTime_ <= 0.0f && console_.Selected().stock > 0) throwArmed_ = true;
        return false;
    }
    if (released == kFrenzyLeftButton && throwArmed_) {
        throwArmed_ = false;
        // Stock is checked again because the keys may have changed the selection since the press.
        if (console_.Selected().stock > 0) ThrowProduct(x, y);
        return true;
    }
    // Updated on plain movement; a frame with a press or release keeps the last answer.
    if (pressed == 0 && released == 0) pointerOnCustomer_ = CustomerUnder(x, y) != nullptr;
    return false;
}

void FoodFrenzy::SetMusicVolume(float volume) {
    if (music_) music_->SetVolume(volume);
}

void FoodFrenzy::ReleaseResources() {
    AppCursor_SetVisible(true);
    if (music_) {
        music_->Stop();
        // Gives back the reference held since the stream was opened in Accept.
        --music_->referenceCount;
        music_ = nullptr;
    }
    Font_Release(hudFont_);
    ReleaseTexture(consoleTexture_);
    ReleaseTexture(selectorTexture_);
    for (RwTex*& texture : reticles_) ReleaseTexture(texture);
    for (RwTex*& texture : emotionIcons_) ReleaseTexture(texture);
    // The camera belongs to the shop's view, so it is restored and not destroyed. The pointer is
    // cleared afterwards, which also keeps a second call from restoring it again.
    if (gameCamera_ && gameCamera_->object.xform) {
        RwXform_Transform(gameCamera_->object.xform, &savedCameraMatrix_, RW_COMBINE_REPLACE);
        RwCamera_SetViewWindow(gameCamera_, &savedViewWindow_);
    }
    gameCamera_ = nullptr;
    // Products still in flight leave their world before they are destroyed, as they do on landing.
    for (Projectile& p : projectiles_) {
        if (!p.clump) continue;
        if (RpWorld* world = RpClump_GetWorld(p.clump)) RpWorld_RemoveClump(world, p.clump);
        RpClump_Destroy(p.clump);
    }
    projectiles_.clear();
}

// Undoes SetUp in the order resources, first serve point's girl, participant. Without a scene
// there is nothing of the shop to restore, and the base class does the rest.
bool FoodFrenzy::CleanUp() {
    if (!Scene()) return MiniGameFrame::CleanUp();
    ReleaseResources();
    ServePoint* first =
        !Scene()->Grids().Points().empty() ? Scene()->Grids().Points()[0].get() : nullptr;
    // Only a girl who is in no world is put back, so one already returned is not added twice.
    if (first && first->Girl() && first->Girl() != Participant() && !first->Girl()->GetWorld())
        first->Girl()->SetInWorld(Scene()->World(), true);
    // The flag is set by SetUp alone, so a declined game leaves the girl as she was; clearing it
    // makes a second call harmless to her.
    if (restoreParticipant_ && Participant()) {
        if (Participant()->clump && Participant()->clump->xform)
            RwXform_Transform(Participant()->clump->xform, &savedParticipantMatrix_,
                              RW_COMBINE_REPLACE);
        Participant()->ResetToIdle();
        Participant()->ReturnToPost();
        restoreParticipant_ = false;
    }
    // Comes last, since the steps above still need the scene and the participant.
    return MiniGameFrame::CleanUp();
}
