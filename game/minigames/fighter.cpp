/*
 * Runs one side of a fist fight: plays its moves, times its blows, takes damage and draws its
 * health and blood. Each Update first lands a pending strike whose delay has passed, then moves on
 * from a one-shot move that has run out, then steers the spray. A blow goes from StartStrike
 * through LandStrike and Hit into the opponent's TakeHit, so the two fighters change each other's
 * state directly. A strikeStart_ or sprayStart_ of 0 means that nothing is pending. The opponent
 * must be set before the first strike or grab, because those paths use it without a check.
 */
#include "game/minigames/fighter.h"

#include "engine/core/image/texture.h"
#include "framework/app/sound_interfaces.h"
#include "framework/app/text_table.h"
#include "framework/scene/particle_emitter.h"
#include "framework/scene/scene_xforms.h"
#include "framework/ui/draw_2d.h"
#include "framework/ui/text_measure.h"
#include "framework/ui/text_print.h"
#include "framework/ui/text_state.h"
#include "game/minigames/mini_game.h"
#include "game/shop/actor.h"

namespace {

constexpr const char* kBloodTexture = "Misc/Textures/tx8_misc_blood";
constexpr const char* kBlock = "Impact/Block1";
constexpr const char* kKnockOut = "Impact/ZinnetImpact4";
constexpr const char* kCry = "characters/female_ahhh";
constexpr const char* kFallSound = "misc/pile_of_clothes";
constexpr float kSpraySeconds = 0.5f;
constexpr int32_t kSprayBone = 1;
constexpr float kBarLength = 200.0f;
constexpr float kBarGap = 20.0f;
constexpr float kBarDrop = 4.0f;
constexpr float kBarFrame = 3.0f;
constexpr TextKey kBarHeightText{5122};

void PlayFighterSound(const char* name) {
    if (gSoundInterface) gSoundInterface->PlayOnce(name);
}

// The actor's own position with the height of the spray bone, so the blood follows a bobbing or
// bending body; without the bone the height stays at the actor's origin.
RwVec3 SprayPoint(Actor* actor) {
    RwVec3 at = actor->Position();
    if (const RwXformMatrix* bone = actor->GetBoneMatrix(kSprayBone)) at.y = bone->pos.y;
    return at;
}

}  // namespace

Fighter::~Fighter() = default;

// Actor, opponent, intro phase, hit delay and the time left of the current move are kept; only the
// fight's state and the emitter start afresh.
void Fighter::Reset() {
    move_ = Move::kStance;
    health_ = kHealth;
    knockedOut_ = false;
    strikeStart_ = 0.0f;
    sprayStart_ = 0.0f;
    blood_.reset();
    // Without its texture the spray is left out.
    RwTex* texture = RwTex_Read(kBloodTexture, nullptr);
    if (!texture) return;
    // The texture was read just to learn whether it exists, so the reference goes back at once;
    // the emitter gets it by name below.
    RwTex_Release(texture);
    blood_ = std::make_unique<ParticleEmitter>();
    if (!blood_->Create()) {
        blood_.reset();
        return;
    }
    blood_->SetTexture(kBloodTexture, nullptr, nullptr);
    blood_->SetEmission(30, 0.1f, 0, 0, 0.0f);
    blood_->SetEmitterOffset(RwVec3{20.0f, 20.0f, 20.0f});
    blood_->SetEmitterSize(1.0f, 1.0f, 1.0f);
    // Both colours are the same red, and only the alpha runs from 1 to 0, so the drops fade out
    // and do not change hue.
    const RwColourF start{1.0f, 0.0f, 0.0f, 1.0f};
    const RwColourF end{1.0f, 0.0f, 0.0f, 0.0f};
    blood_->SetStartColour(&start, nullptr);
    blood_->SetEndColour(&end, nullptr);
    blood_->SetStartSize(0.2f, 0.2f, 0.0f, 0.0f);
    blood_->SetEndSize(0.0f, 0.0f, 0.0f, 0.0f);
    blood_->SetLife(0.6f, 0.0f);
    blood_->SetAngleParam(0.0f);
    blood_->SetSeed(77);
    // The emitter stays idle until StartBloodSpray enables it.
    blood_->SetEnabled(false);
}

// The move changes even without an actor; the time left is then 0, so the next ActionDone ends a
// one-shot at once and the fight does not hang.
void Fighter::PlayMove(const char* name, bool keepTime, Move next, float blendIn, float blendOut) {
    move_ = next;
    if (!actor_) {
        actionLeft_ = 0.0f;
        return;
    }
    SceneModel::PlayRequest play;
    play.name = name;
    // A blow plays once and fades back into the stance kept under it.
    play.loop = keepTime ? 1 : 0;
    play.fadeInTime = blendIn;
    play.fadeOutTime = blendOut;
    play.scale = 1;
    actor_->PlayAnim(play);
    actor_->SetPlayingAnimationName(name);
    // A loop has no end to wait for and leaves 0 here, so ActionDone is meant for moves played
    // once.
    actionLeft_ = keepTime ? 0.0f : actor_->GetAnimDuration(name);
}

// Each call takes dt off the time left, so it must be asked once a frame. A move of 1 second at
// steps of 0.25 is done on the fourth call.
bool Fighter::ActionDone(float dt) {
    actionLeft_ -= dt;
    return actionLeft_ <= 0.0f;
}

void Fighter::SetHitDelay(const char* name) {
    // Half the animation: a jab of 0.8 seconds lands once more than 0.4 seconds have passed.
    hitDelay_ = actor_ ? 0.5f * actor_->GetAnimDuration(name) : 0.0f;
}

void Fighter::MarkStrikeStart() { strikeStart_ = MiniGames_Now(); }

void Fighter::StartStrike(const char* name, Move next) {
    MarkStrikeStart();
    SetHitDelay(name);
    PlayMove(name, false, next);
}

// True means hit and still standing. From 7 health, six hits return true and the seventh knocks
// out and returns false; later hits return false and change nothing.
bool Fighter::TakeHit() {
    if (health_ == 0) return false;
    if (--health_ > 0) return true;
    PlayMove("knockoutidle", true, move_);
    // The lying loop is started first and stepped a full second, well past its 0.05 second
    // blend-in, so that the knockout played over it fades out into the lying pose and not into the
    // stance.
    if (actor_) actor_->Actor::Update(1.0f);
    PlayMove("knockout", false, Move::kKnockedOut, 0.0f, 0.5f);
    PlayFighterSound(kFallSound);
    knockedOut_ = true;
    return false;
}

void Fighter::Update(float dt) {
    // Checked before the switch, while move_ still names the blow; once the move has gone back to
    // the stance, LandStrike finds nothing to land.
    if (strikeStart_ != 0.0f && MiniGames_Now() - strikeStart_ > hitDelay_) LandStrike();
    switch (move_) {
        case Move::kLeftJab:
        case Move::kRightJab:
        case Move::kGrabMissed:
            if (ActionDone(dt)) move_ = Move::kStance;
            break;
        case Move::kGrab:
            if (ActionDone(dt)) {
                // The grab itself does no damage. It leads to the head butt, whose strike clock
                // starts here, and the opponent is held meanwhile.
                StartStrike("headbutt", Move::kHeadButt);
                opponent_->PlayMove("grabbed", false, Move::kGrabbed);
            }
            break;
        case Move::kHeadButt:
            if (ActionDone(dt)) PlayMove("fightidle", true, Move::kStance);
            break;
        case Move::kBlockRight:
        case Move::kBlockLeft:
            if (ActionDone(dt)) {
                move_ = Move::kStance;
                // Drops the jab that this block was holding; otherwise it would land on the first
                // frame after the guard came down.
                opponent_->strikeStart_ = 0.0f;
            }
            break;
        case Move::kLeanBack:
            if (ActionDone(dt)) {
                PlayMove("fightidle", true, Move::kStance);
                opponent_->strikeStart_ = 0.0f;
            }
            break;
        case Move::kGrabbed:
            if (ActionDone(dt)) PlayMove("held", true, Move::kHeld);
            break;
        case Move::kKnockedOut:
            if (ActionDone(dt)) move_ = Move::kKnockedOutDown;
            break;
        // These moves have no timed end here. All moves are listed without a default, so a
        // compiler that checks enum switches can point out a new one.
        case Move::kStance:
        case Move::kPause:
        case Move::kButted:
        case Move::kReeling:
        case Move::kStunned:
        case Move::kHeld:
        case Move::kKnockedOutDown:
        case Move::kPatronBeaten:
        case Move::kGirlBeaten:
        case Move::kGirlWaiting:
        case Move::kGirlPickingUp:
        case Move::kPatronFading:
        case Move::kPatronFadingOut:
        case Move::kGirlWon:
        case Move::kFinished:
            break;
    }
    UpdateBloodSpray();
    if (blood_) blood_->Update(dt);
}

// A jab held by the matching block sounds against it every frame and stays
// pending until the block ends; a dodge lets it pass.
void Fighter::LandStrike() {
    switch (move_) {
        case Move::kLeftJab:
        case Move::kRightJab: {
            const Move block = move_ == Move::kLeftJab ? Move::kBlockLeft : Move::kBlockRight;
            if (opponent_->move_ == block) {
                PlayFighterSound(kBlock);
                return;
            }
            if (opponent_->move_ == Move::kLeanBack) return;
            // Cleared before the hit so that one blow counts once; the two returns above leave it
            // pending for the defender's block or dodge to clear as it ends.
            strikeStart_ = 0.0f;
            Hit(move_ == Move::kLeftJab ? "Impact/ZinnetImpact2" : "Impact/ZinnetImpact3", false);
            break;
        }
        case Move::kHeadButt:
            strikeStart_ = 0.0f;
            Hit("Impact/ZinnetImpact3", true);
            break;
        case Move::kStance:
        case Move::kPause:
        case Move::kGrab:
        case Move::kGrabMissed:
        case Move::kButted:
        case Move::kBlockRight:
        case Move::kBlockLeft:
        case Move::kLeanBack:
        case Move::kReeling:
        case Move::kStunned:
        case Move::kGrabbed:
        case Move::kHeld:
        case Move::kKnockedOut:
        case Move::kKnockedOutDown:
        case Move::kPatronBeaten:
        case Move::kGirlBeaten:
        case Move::kGirlWaiting:
        case Move::kGirlPickingUp:
        case Move::kPatronFading:
        case Move::kPatronFadingOut:
        case Move::kGirlWon:
        case Move::kFinished:
            break;
    }
}

void Fighter::Hit(const char* impact, bool butt) {
    // On a knockout TakeHit has already set the opponent's move and animation, so a reaction
    // played after it would overwrite them.
    if (!opponent_->TakeHit()) {
        PlayFighterSound(kKnockOut);
        return;
    }
    PlayFighterSound(impact);
    PlayFighterSound(kCry);
    opponent_->StartBloodSpray();
    // A head butt overrides a stun, while a jab keeps a stunned opponent stunned and sends one in
    // another move reeling.
    if (butt)
        opponent_->PlayMove("reactionhit", false, Move::kButted, 0.05f, 0.05f);
    else if (opponent_->move_ == Move::kStunned)
        opponent_->PlayMove("reactionhit", false, Move::kStunned, 0.1f, 0.3f);
    else
        opponent_->PlayMove("reactionhit", false, Move::kReeling, 0.05f, 0.7f);
}

void Fighter::StartBloodSpray() {
    sprayStart_ = MiniGames_Now();
    if (blood_) blood_->SetEnabled(true);
    // Aims the emitter at once, so that it does not start from the place of the last spray.
    UpdateBloodSpray();
}

void Fighter::UpdateBloodSpray() {
    if (sprayStart_ == 0.0f || !blood_ || !actor_ || !opponent_ || !opponent_->actor_) return;
    if (MiniGames_Now() - sprayStart_ > kSpraySeconds) {
        sprayStart_ = 0.0f;
        blood_->SetEnabled(false);
        return;
    }
    const RwVec3 from = SprayPoint(actor_);
    const RwVec3 to = opponent_->actor_->Position();
    RwXformMatrix m{};
    // The matrix looks from the bleeding fighter towards the opponent, and its at axis serves as
    // the velocity, so the blood flies at whoever struck.
    BuildLookAtMatrix(&m, &from, &to, nullptr);
    blood_->SetMatrix(&m);
    blood_->SetVelocity(&m.at, nullptr);
}

void Fighter::Render(float x, float y, const std::u16string& name, RwCamera* camera) {
    Text_PrintN(x, y, name.c_str(), int(name.size()));
    // With 3 of 7 health f is about 0.43: at scale 1 the bar is about 86 long and its colour is
    // 145 red and 109 green. Full health is pure green.
    const float f = float(health_) / float(kHealth);
    const float scale = Text_GetUiScale();
    const float left = x + Text_GetWidth(name.c_str()) + kBarGap;
    const float top = y + kBarDrop;
    const float length = kBarLength * scale;
    const float height = Text_GetHeight(Unicode::GetText(kBarHeightText).c_str(), nullptr);
    const uint8_t frame[4] = {0, 0, 0, 255};
    // The black frame is drawn first and at full length, so the part of the bar that was lost
    // shows as black.
    DrawColourRect(camera, left - kBarFrame, top - kBarFrame, length + 2 * kBarFrame,
                   height + 2 * kBarFrame, frame);
    const uint8_t fill[4] = {uint8_t((1.0f - f) * 255.0f), uint8_t(f * 255.0f), 0, 255};
    DrawColourRect(camera, left, top, f * length, height, fill);
    if (blood_) blood_->Render();
}
