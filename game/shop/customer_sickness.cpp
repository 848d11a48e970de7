// What goes wrong on the way: falling sick after a poor meal, slipping on
// mess, and a group follower keeping up with its leader.

#include "engine/world/random.h"
#include "framework/scene/inches.h"
#include "game/shop/customer.h"
#include "game/shop/franchise_girl.h"
#include "game/shop/mess_decal.h"
#include "game/shop/serve_point.h"
#include "game/shop/shop_scene.h"

namespace {

constexpr float kThrowUpDelay = 0.2f;
constexpr float kSickMood = -50.0f;
constexpr float kPulse = 0.3f;
constexpr int32_t kSprayParticles = 5;
constexpr float kSprayGap = 0.025f;
constexpr float kVomitDepth = Inches(30);
constexpr int32_t kVomitKind = 1;
constexpr float kSickSoundGap = 2.0f;
constexpr int32_t kSickHead = 0;
constexpr int32_t kMouth = 2;
constexpr int32_t kBody = 5;
constexpr float kVoiceNear = Inches(10);
constexpr float kVoiceFar = Inches(50);
constexpr float kSlipDelay = 1.2f;
constexpr float kFallen = 4.0f;
constexpr float kFollowDistance = Inches(9);
constexpr float kFollowBeside = Inches(3);

constexpr const char* kFemaleSick[] = {"characters/female_sick1", "characters/female_sick2",
                                       "characters/female_sick3", "characters/female_sick4"};
constexpr const char* kMaleSick[] = {"characters/male_sick1", "characters/male_sick2",
                                     "characters/dude_throws_up", "characters/dude_coughs"};

bool FemaleVoice(int32_t type) { return (type >= 4 && type <= 7) || type == 14; }

}  // namespace

// Plays in stages: the presick action to its end, a delay of 0.2 s, then throwing up. The timer
// starts counting after presick and also covers the delay, so a 3 s animation is left about 2.8 s
// after it began.
void Customer::BeSick(float dt) {
    if (!presickDone_) {
        if (!PlayAction("presick", dt, false)) return;
        presickDone_ = 1;
    }
    stateTimer_ += dt;
    if (stateTimer_ <= kThrowUpDelay) return;
    // Guards the animation start and the mood loss, which must happen once and not every frame.
    if (!throwupStarted_) {
        PlayBlended("throwup", 0.5f, false);
        throwupStarted_ = 1;
        sickSound_ = 1;
        Profile().ChangeMood(kSickMood);
    }
    if (!vomitEmitter_.IsEnabled()) vomitEmitter_.SetEnabled(true);
    VomitPulse(dt);
    PlaySickSound(dt);
    if (stateTimer_ < GetAnimDuration("throwup")) return;
    vomitEmitter_.SetEnabled(false);
    // From here on SlipCheck ignores vomit for this customer, unless any mess makes them slip.
    slipsOnVomit_ = false;
    ReleaseChair();
    // Walking starts a sickness only below the threshold, so equality rules out another.
    serviceScore_ = sicknessThreshold_;
    favouritesSkipped_ = 0;
    sickSound_ = 0;
    SetWalkAnimation("walksick");
    SetState(CustomerState::Leave);
}

// One spray of 0.3 s for every time the head goes down.
void Customer::VomitPulse(float dt) {
    const RwXformMatrix* head = GetBoneMatrix(kSickHead);
    // The head's forward axis points straight down at 1. Above 0.9 means within about 26 degrees
    // of that; without the bone the value is 0 and no spray starts.
    const float down = head ? -head->at.y : 0.0f;
    const bool headDown = down > 0.9f && down < 1.0f;
    // Rearmed only with the head up and the last pulse spent, so a head held down gives one spray.
    if (!headDown && vomitPulseTimer_ <= 0.0f) vomitPulseTimer_ = kPulse;
    if (!headDown || vomitPulseTimer_ <= 0.0f) return;
    // The exact comparison holds on the first frame of a pulse, since the timer was assigned this
    // same constant and has not been reduced yet.
    if (vomitPulseTimer_ == kPulse) {
        if (vomitEmitter_.GetAtomic())
            vomitEmitter_.SetEmission(kSprayParticles, kSprayGap, ParticleEmitter::kCapacity, 0,
                                      0.0f);
        if (!sickOnce_) {
            // Set even when no mess is placed. It also keeps Walking from starting a second
            // sickness.
            sickOnce_ = 1;
            if (DoorPass() == 1 && Scene()) {
                const RwXformMatrix ahead = GetWorldMatrix();
                Scene()->AddMessAhead(&ahead, kVomitDepth, kVomitKind, MessDecal::kFadingIn);
            }
        }
    }
    vomitPulseTimer_ -= dt;
    // Zero particles end the spray while the emitter itself stays enabled for the next pulse.
    if (vomitPulseTimer_ <= 0.0f && vomitEmitter_.GetAtomic())
        vomitEmitter_.SetEmission(0, kSprayGap, ParticleEmitter::kCapacity, 0, 0.0f);
}

void Customer::PlaySickSound(float dt) {
    if (!sickSound_) return;
    sickSoundTimer_ += dt;
    if (sickSoundTimer_ <= kSickSoundGap) return;
    sickSoundTimer_ = 0.0f;
    const uint32_t pick = RpRandGen_Next() % 4u;
    PlaySoundAtBone(FemaleVoice(Profile().GetType()) ? kFemaleSick[pick] : kMaleSick[pick], kMouth,
                    kVoiceNear, kVoiceFar);
}

void Customer::LieAfterSlip(float dt) {
    if (!slipStarted_) {
        slipStarted_ = 1;
        ReleaseTray();
        PlayBlended("slipup", 0.25f, false);
        // SlipCheck set the timer to the animation's length. Taking 1.2 s off starts the wait for
        // help earlier: 3 s becomes 1.8 s.
        stateTimer_ -= kSlipDelay;
        SetIdleAnimation("slipup");
    }
    // The sound waits until the body bone is less than 4 units above the customer's position, so
    // it falls together with the landing.
    if (!slipSoundPlayed_ && BonePosition(kBody).y - Position().y < kFallen) {
        slipSoundPlayed_ = 1;
        PlaySoundAtBone("misc/pile_of_clothes", kBody, kVoiceNear, kVoiceFar);
    }
    stateTimer_ -= dt;
    if (stateTimer_ >= 0.0f) return;
    // Counts once the fall is over; until it runs out the customer lies idle.
    helpWait_ -= dt;
    if (helpWait_ > 0.0f) {
        UpdateIdle(dt, nullptr);
        return;
    }
    if (Scene()) {
        for (const auto& point : Scene()->Grids().Points()) {
            Zinnet* girl = point->Girl();
            // Only the girl on her way to this customer is called off, because the customer now
            // gets up alone.
            if (!girl || girl->Errands().CalmTarget() != this) continue;
            const ActorMessage cancel = ActorMessage::Plain(MsgCancelHelp);
            girl->OnMessage(&cancel);
            break;
        }
    }
    SetState(CustomerState::Leave);
}

// Without a leader the follower walks out directly and not through Leave, so the chair and the
// verdict are dealt with here, under the same once-only flag.
void Customer::Follow(float dt) {
    Customer* lead = dynamic_cast<Customer*>(Leader());
    if (!lead) {
        WalkOut();
        ReleaseChair();
        if (!evaluated_) {
            evaluated_ = 1;
            EvaluateVisit();
        }
        favouritesSkipped_ = 0;
        return;
    }
    if (lead->State() == CustomerState::Receive) {
        SetState(CustomerState::Receive);
        // The follower begins Receive with a bag timer of its own, not at the leader's progress.
        bagTimer_ = 0.0f;
        return;
    }
    const RwVec3 apart = RwVec3_Sub(lead->Position(), Position());
    // Both sides are squared, which spares the root.
    if (RwVec3_Dot(apart, apart) <= kFollowDistance * kFollowDistance) {
        UpdateIdle(dt, nullptr);
        return;
    }
    // The offset runs along the world's x axis, whichever way the leader faces.
    const RwVec3 beside = RwVec3_Add(lead->Position(), RwVec3{kFollowBeside, 0.0f, 0.0f});
    RwVec3 spot{};
    if (!Scene() ||
        !Scene()->FindFreeSpotNear(this, &beside, &spot, false, nullptr, 0, nullptr, false) ||
        !WalkTo(&spot, nullptr, nullptr)) {
        UpdateIdle(dt, nullptr);
        return;
    }
    SetState(CustomerState::Walking);
    // Arrival leads back here, where the distance is measured anew, as the leader may have moved
    // on.
    EnterAfterWalk(CustomerState::Follow);
}
