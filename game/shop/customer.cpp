// The customer's life around its visit: set-up from its profile, the clone,
// clean-up, the messages it takes and what it answers the actor's queries.

#include "game/shop/customer.h"

#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/random.h"
#include "engine/world/world_membership.h"
#include "framework/app/game_hooks.h"
#include "framework/ui/bitmap_font.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/shop/chair.h"
#include "game/shop/franchise_girl.h"
#include "game/shop/general_staff.h"
#include "game/shop/patron.h"
#include "game/shop/serve_point.h"
#include "game/shop/shop_matrices.h"
#include "game/shop/shop_scene.h"

namespace {

constexpr const char* kDialogFont = "Misc/Textures/tx8_font_verdana10b1";
constexpr const char* kVomitTexture = "Shops/Textures/tx8_prt_vomit1";
constexpr float kVomitGap = 0.025f;

// By difficulty 0, 1 and 2.
constexpr float kPoundingThreshold[] = {10.0f, 20.0f, 50.0f};
constexpr int32_t kSicknessThreshold[] = {-3, 0, 4};
constexpr uint32_t kClumsyChance[] = {5, 10, 15};

constexpr float kHelpWait = 30.0f;
constexpr float kHelpedMood = 200.0f;

// Clamped because the result indexes tables of three entries: a setting of -1 reads as 0, one of 7
// as 2.
int32_t Difficulty() {
    const int32_t difficulty = GetGame().company->GetSettings().difficulty;
    return difficulty < 0 ? 0 : (difficulty > 2 ? 2 : difficulty);
}

}  // namespace

Customer::Customer() { ResetWalk(); }

// Members missing from this list start at their declared defaults, which is how the clone comes to
// have no bag, tray or chair, and bagHung_ and slideBack_ at 0 to match. A new plain field has to
// be added here as well, or clones silently lose its value.
Customer::Customer(const Customer& source)
    : Actor(source),
      bubble_(source.bubble_),
      helped_(source.helped_),
      served_(source.served_),
      gaveUp_(source.gaveUp_),
      leaving_(source.leaving_),
      greeting_(source.greeting_),
      likedStaff_(source.likedStaff_),
      slipsOnVomit_(source.slipsOnVomit_),
      slipsOnAnyMess_(source.slipsOnAnyMess_),
      serviceScore_(source.serviceScore_),
      favourites_(source.favourites_),
      slipSoundPlayed_(source.slipSoundPlayed_),
      slipStarted_(source.slipStarted_),
      giveAways_(source.giveAways_),
      presickDone_(source.presickDone_),
      vomitSide_(source.vomitSide_),
      sickSound_(source.sickSound_),
      sickSoundTimer_(source.sickSoundTimer_),
      forcedThought_(source.forcedThought_),
      visitProfile_(source.visitProfile_ ? std::make_unique<CustomerProfile>(*source.visitProfile_)
                                         : nullptr),
      overcharged_(source.overcharged_),
      halfPatienceWarned_(source.halfPatienceWarned_),
      standUp_(source.standUp_),
      traySlideDuration_(source.traySlideDuration_),
      slideFrom_(source.slideFrom_),
      slideTo_(source.slideTo_),
      slideCurve_(source.slideCurve_),
      slideFromTurn_(source.slideFromTurn_),
      slideToTurn_(source.slideToTurn_),
      slideArc_(source.slideArc_),
      seatApproach_(source.seatApproach_),
      bagTimer_(source.bagTimer_),
      orderedProduct_(source.orderedProduct_),
      spotTimer_(source.spotTimer_),
      entrance_(source.entrance_),
      messTimer_(source.messTimer_),
      sicknessDelay_(source.sicknessDelay_),
      vomitPulseTimer_(source.vomitPulseTimer_),
      sicknessThreshold_(source.sicknessThreshold_),
      poundingThreshold_(source.poundingThreshold_),
      sickOnce_(source.sickOnce_),
      helpWait_(source.helpWait_),
      sicknessClock_(source.sicknessClock_),
      throwupStarted_(source.throwupStarted_),
      favouritesSkipped_(source.favouritesSkipped_),
      greeted_(source.greeted_),
      stateTimer_(source.stateTimer_),
      mealStart_(source.mealStart_),
      mealRemainder_(source.mealRemainder_),
      slideProgress_(source.slideProgress_),
      standPlace_(source.standPlace_),
      evaluated_(source.evaluated_) {
    for (int32_t i = 0; i < kRatingCount; ++i) ratings_[i] = source.ratings_[i];
    // Cleanup releases the handle it finds, so a clone sharing the source's handle would release
    // it a second time.
    if (source.fontHandle_ > 0) fontHandle_ = Font_Load(kDialogFont);
    // The emitter is set up afresh instead of copied, and starts disabled even if the source was
    // being sick.
    if (source.vomitEmitter_.GetAtomic()) SetUpVomitEmitter();
}

// The link is made on both sides before the state changes, so Follow begins with its leader known.
void Customer::StartFollowing(Customer* leader) {
    leader->AddFollower(this);
    FollowLeader(leader);
    SetState(CustomerState::Follow);
}

Customer::~Customer() { Cleanup(); }

bool Customer::InitFromProfile(std::unique_ptr<CustomerProfile> profile, RWSfile* crumbFile) {
    StartInState(int32_t(CustomerState::ToQueue));
    ResetWalk();
    visitProfile_ = std::move(profile);
    // A missing profile is replaced by a default one, so the code below can use it without a null
    // check.
    if (!visitProfile_) visitProfile_ = std::make_unique<CustomerProfile>();
    favourites_ = visitProfile_->favourites;
    // The first favourite is the initial choice; -1 stands for no product when the list is empty.
    orderedProduct_ = favourites_.empty() ? -1 : favourites_.front();

    pounder_ = nullptr;
    // The random fraction runs from 0 to 1, so this lies between 5 and 55 and the sickness delay
    // below between 1 and 6.
    messTimer_ = 5.0f + RandomFraction() * 50.0f;
    sicknessDelay_ = 1.0f + RandomFraction() * 5.0f;
    vomitPulseTimer_ = 0.0f;
    slipSoundPlayed_ = 0;
    bubble_.Reset();
    helped_ = served_ = gaveUp_ = leaving_ = greeting_ = likedStaff_ = false;
    sickOnce_ = 0;
    helpWait_ = 0.0f;
    slipsOnVomit_ = slipsOnAnyMess_ = false;
    slipStarted_ = 0;
    giveAways_ = 0;
    serviceScore_ = 0;
    sicknessClock_ = -1.0f;
    presickDone_ = throwupStarted_ = 0;
    vomitSide_ = sickSound_ = 0;
    sickSoundTimer_ = 0.0f;
    forcedThought_ = 0;
    favouritesSkipped_ = 0;
    for (int32_t& rating : ratings_) rating = kRatingStart;
    overcharged_ = 0;
    chair_ = nullptr;
    groupChairs_.clear();
    halfPatienceWarned_ = 0;
    greeted_ = 0;
    stateTimer_ = 0.0f;
    mealStart_ = mealRemainder_ = 0.0f;
    standUp_ = 0;
    traySlideDuration_ = 0.5f;
    slideProgress_ = 1.1f;
    bagTimer_ = 0.0f;
    spotTimer_ = 0.0f;
    bagHung_ = 0;
    evaluated_ = 0;
    slideBack_ = 0;

    // A handle already held is kept, so setting up the same customer again does not load the font
    // twice.
    if (fontHandle_ <= 0) fontHandle_ = Font_Load(kDialogFont);
    if (crumbFile && !crumbFile->clumps.empty()) {
        crumbs_ = std::make_unique<SceneModel>();
        // Crumbs are optional: a model that fails to initialise is dropped at once, and
        // ReleaseCrumbs accepts null.
        if (!crumbs_->Init(crumbFile->clumps.front())) crumbs_.reset();
    }
    SetUpVomitEmitter();

    const int32_t difficulty = Difficulty();
    poundingThreshold_ = kPoundingThreshold[difficulty];
    sicknessThreshold_ = kSicknessThreshold[difficulty];
    // At difficulty 1 the remainders 0 to 9 pass, about one customer in ten. A profile whose
    // henchman value is 1 is never clumsy, though the random number is drawn for it all the same.
    if (RpRandGen_Next() % 100u < kClumsyChance[difficulty] && visitProfile_->henchman != 1)
        slipsOnVomit_ = slipsOnAnyMess_ = true;
    return true;
}

void Customer::HangVomitOn(RwXform* frame) {
    if (vomitEmitter_.GetAtomic()) vomitEmitter_.AttachToXform(frame);
}

void Customer::SetUpVomitEmitter() {
    // Any earlier emitter goes first, so this can be called again. If creation fails the customer
    // simply has none, which HangVomitOn allows for by checking the atomic.
    vomitEmitter_.Destroy();
    if (!vomitEmitter_.Create()) return;
    vomitEmitter_.SetEmission(0, kVomitGap, ParticleEmitter::kCapacity, 0, 0.0f);
    vomitEmitter_.SetEmitterSize(0.4f, 0.2f, 0.0f);
    // Colours run from 0 to 1, hence the division: alpha fades from 180/255, about 0.71, to
    // 32/255, about 0.13, while the particles grow from 2 to 6.
    const RwColourF start{1.0f, 1.0f, 1.0f, 180.0f / 255.0f};
    const RwColourF end{1.0f, 1.0f, 1.0f, 32.0f / 255.0f};
    vomitEmitter_.SetStartColour(&start, nullptr);
    vomitEmitter_.SetEndColour(&end, nullptr);
    vomitEmitter_.SetStartSize(2.0f, 2.0f, 0.0f, 0.0f);
    vomitEmitter_.SetEndSize(6.0f, 6.0f, 0.0f, 0.0f);
    const RwVec3 velocity{0.0f, 0.0f, 60.0f};
    const RwVec3 variation{0.2f, 0.2f, 0.0f};
    vomitEmitter_.SetVelocity(&velocity, &variation);
    vomitEmitter_.SetLife(1.0f, 0.0f);
    vomitEmitter_.SetEmitterOffset(RwVec3{0.0f, -20.0f, 0.0f});
    vomitEmitter_.SetAngleParam(kPi / 4.0f);
    vomitEmitter_.SetTexture(kVomitTexture, nullptr, nullptr);
    // Left off until sickness needs it; setting up must not emit anything.
    vomitEmitter_.SetEnabled(false);
}

bool Customer::Cleanup() {
    vomitEmitter_.Destroy();
    ReleaseTray();
    ReleaseBag();
    ReleaseCrumbs();
    // The scene's selection lets go of this customer while the pointer is still valid, since the
    // destructor also comes through here.
    if (Scene()) Scene()->Customers().Deselect(this);
    // Out of the queue first: the stop forgets the serve point.
    LeaveServePointQueue();
    Stop();
    visitProfile_.reset();
    Font_Release(fontHandle_);
    chair_ = nullptr;
    return true;
}

void Customer::ReleaseFoodModels() {
    for (ClumpOwner& food : foodModels_) {
        // Each food frame is unhooked from its parent before its clump goes, so the tray's frame
        // keeps no link to a deleted child.
        if (food && food->xform) RwXform_Detach(food->xform);
        food.reset();
    }
}

// Food goes before the tray, because its frames hang on the tray's and have to be detached while
// that still exists.
void Customer::ReleaseTray() {
    ReleaseFoodModels();
    tray_.reset();
}

// Drops the swinging chain, then the bag, unhooked from whatever frame carries it. Clearing
// bagHung_ makes the next bag count as not yet hung.
void Customer::ReleaseBag() {
    bagChain_.reset();
    if (bag_ && bag_->xform) RwXform_Detach(bag_->xform);
    bag_.reset();
    bagHung_ = 0;
}

void Customer::ReleaseCrumbs() {
    if (!crumbs_) return;
    if (crumbs_->clump) {
        // The clump leaves its world before the model is deleted; one that is in no world needs no
        // removal.
        if (RpWorld* in = RpClump_GetWorld(crumbs_->clump)) RpWorld_RemoveClump(in, crumbs_->clump);
    }
    crumbs_.reset();
}

// Frees the seat for another customer and forgets it. The chair itself belongs to the scene and is
// not deleted.
void Customer::ReleaseChair() {
    if (chair_) chair_->SetOccupied(false);
    chair_ = nullptr;
}

// Drops the models the customer carries and returns to the plain walk. The profile, ratings and
// chair reservation are not reset here.
void Customer::ResetStates() {
    Actor::ResetStates();
    ReleaseCrumbs();
    ReleaseBag();
    ReleaseTray();
    SetWalkAnimation("walk");
}

// Returns true for each message, including types it does not handle. Messages that send the
// customer walking set two states: the one entered now and the one the walk leads to.
bool Customer::OnMessage(const ActorMessage* message) {
    switch (message->type) {
        case MsgComeToCounter:
            stateTimer_ = 0.0f;
            SetState(CustomerState::AtCounter);
            bubble_.RestartHold();
            break;
        case MsgOrderServed: {
            serviceScore_ = message->GetNumber();
            SetState(CustomerState::LeaveCounter);
            EnterAfterWalk(CustomerState::Receive);
            stateTimer_ = 0.0f;
            served_ = true;
            // A score of 4 leaves the rating alone and a score of 5 the mood. With a score of 8
            // and one favourite skipped, the rating goes from 16 to 20 and the mood changes by 30
            // - 10 = 20.
            ratings_[kRatingService] += serviceScore_ - 4;
            if (visitProfile_)
                visitProfile_->ChangeMood(
                    float((serviceScore_ - 5) * 10 - 10 * favouritesSkipped_));
            break;
        }
        case MsgOrderFailed:
            // served_ stays false and neither mood nor ratings change here; the customer just
            // walks off without an order.
            SetState(CustomerState::LeaveCounter);
            EnterAfterWalk(CustomerState::Leave);
            stateTimer_ = 0.0f;
            break;
        case MsgHelpComing:
            helpWait_ = kHelpWait;
            break;
        case MsgHelpedUp:
            if (visitProfile_) visitProfile_->ChangeMood(kHelpedMood);
            helped_ = true;
            // Help has arrived, so the wait that MsgHelpComing started is over.
            helpWait_ = 0.0f;
            break;
        case MsgLeaveShop:
            // The queue place is given up first, so those behind are not held up. Leave is also
            // set as the state after a walk, so a walk ends in leaving too.
            LeaveServePointQueue();
            SetState(CustomerState::Leave);
            EnterAfterWalk(CustomerState::Leave);
            break;
        default:
            break;
    }
    return true;
}

// This and the next two queries also answer without a profile, as after Cleanup: an empty name, no
// sound, and -1 as the number.
std::u16string Customer::GetName() {
    return visitProfile_ ? visitProfile_->name : std::u16string();
}

const char* Customer::GetFootstepSound() {
    if (!visitProfile_ || visitProfile_->footstepSound.empty()) return nullptr;
    // The pointer belongs to the profile's string, so it is valid no longer than the profile.
    return visitProfile_->footstepSound.c_str();
}

int Customer::GetRosterNumber() { return visitProfile_ ? visitProfile_->serial : -1; }

// Takes ownership of the new bag. The old one is deleted first, so the bag already held must not
// be passed in again.
void Customer::SetBag(RpClump* newBag) {
    ReleaseBag();
    bag_.reset(newBag);
    if (!bag_ || !bag_->xform || !bag_->xform->parent) return;
    // Copied by value before detaching, while it still includes the parent's placement. A frame
    // without a parent has its local matrix as its world matrix, so writing the copy back leaves
    // the bag where it was.
    const RwXformMatrix placement = *RwXform_GetWorldMatrix(bag_->xform);
    RwXform_Detach(bag_->xform);
    RwXform_Transform(bag_->xform, &placement, RW_COMBINE_REPLACE);
}

void Customer::RestartAtCounter() {
    // Outside the three counter states this does nothing, so a customer already walking away is
    // not pulled back.
    if (State() != CustomerState::AtCounter && State() != CustomerState::Order &&
        State() != CustomerState::AwaitOrder)
        return;
    SetState(CustomerState::AtCounter);
    greeted_ = 0;
    stateTimer_ = 0.0f;
    greeting_ = false;
    // Skipped favourites are forgotten too, or they would still lower the mood when the restarted
    // order is served.
    favouritesSkipped_ = 0;
}

Worker* Customer::CounterStaff() const {
    if (!AssignedServePoint()) return nullptr;
    return AssignedServePoint()->Server();
}

// Keeps the low 16 bits: 0 gives 0 and 65535 gives 1, so both ends can occur.
float Customer::RandomFraction() { return float(RpRandGen_Next() & 0xFFFFu) * (1.0f / 65535.0f); }

// Single-precision constants, the product kept wider: a mood of 99 is
// unhappy and 198 still neutral.
int32_t Customer::MoodClass(float mood) {
    // For 99 the product is about 0.330000008, just under the limit's 0.330000013. Rounded to
    // float it would equal the limit, the test would fail and 99 would count as neutral. A mood of
    // 100 gives 0.333 and is neutral, 199 gives 0.663 and is happy.
    const double q = double(mood) * double(0.0033333334f);
    if (q < double(0.33f)) return 2;
    if (q < double(0.66f)) return 1;
    return 0;
}

// Without that bone's matrix the customer's own position stands in, so callers get a usable point
// either way.
RwVec3 Customer::BonePosition(int32_t bone) {
    const RwXformMatrix* matrix = GetBoneMatrix(bone);
    return matrix ? matrix->pos : Position();
}

// Compares addresses, so it asks whether the customer is on the scene's own floor grid, not on one
// with equal contents.
bool Customer::OnFloorGrid() const { return Scene() && Grid() == &Scene()->Grids().Floor(); }

void Customer::PlaySoundAtBone(const char* name, int32_t bone, float nearDistance,
                               float farDistance) {
    // Sounds are played by the scene, so a customer without one stays silent.
    if (!Scene()) return;
    const RwVec3 at = BonePosition(bone);
    Scene()->PlaySound3D(name, &at, nearDistance, farDistance, 0);
}
