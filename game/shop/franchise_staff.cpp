/*
 * Runs a frame of a staff girl's work: her gauge and morale wear down, notices and the walk-out
 * countdown follow from them, and her current state takes its step. Update fixes the order, so a
 * walk-out that falls due is seen by TakeRequests in the same frame, and the action timer is run
 * down before the state step reads it. States are queued with PushState and entered through
 * NextState; break and calming requests become such queued states. The record in girl_ is borrowed
 * and may be null, which leaves morale and gauge alone.
 */
#include "game/shop/franchise_staff.h"

#include "framework/app/game_hooks.h"
#include "framework/app/text_table.h"
#include "framework/scene/inches.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_services.h"
#include "game/model/game_tables.h"
#include "game/model/girl_def.h"
#include "game/model/table_records.h"
#include "game/shop/customer.h"
#include "game/shop/shop_process.h"
#include "game/shop/shop_scene.h"

namespace {

constexpr float kFranchiseDeliverySpeed = 0.01f;
constexpr float kTurnTime = 2.0f;
// Per second of game time.
constexpr float kUncomfortableRate = -0.25f;
constexpr float kExhaustedRate = -0.5f;
constexpr float kWalkingGaugeRate = -0.1f;
constexpr float kServingGaugeRate = -0.25f;
// About one point a minute: 60 s * -0.016666 is roughly -1.
constexpr float kDonsMoodRate = -0.016666f;
// This and the gauge cost below are flat amounts, charged once when CleanStep returns true and not
// scaled by dt.
constexpr float kCleaningMorale = -2.0f;
constexpr float kCleaningGauge = -1.0f;
constexpr float kLowGauge = 20.0f;
constexpr float kRecoveredMorale = 10.0f;
constexpr TextKey kLowGaugeText{13334};
constexpr TextKey kWalkOutText{13316};
constexpr int kNoticeTickButton = 1;
constexpr char kOrderSound[] = "Druvo/Characters/FemaleFranchisePositive2";
constexpr int32_t kOrderSoundBone = 2;
constexpr float kSoundNear = Inches(10);
constexpr float kSoundFar = Inches(50);

}  // namespace

bool FranchiseStaffBase::InitFromRecord(GirlDef* record) {
    if (!record || !Reset(record->id)) return false;
    girl_ = record;
    // A delivery skill of 50 gives 50 * 0.01 + 1 = 1.5, and a skill of 0 leaves the speed at 1.
    // girl_ must be set first, since Skill reads it.
    speed = float(Skill(kStatDelivery)) * kFranchiseDeliverySpeed + 1.0f;
    SetHalfTurnTime(kTurnTime);
    return true;
}

int32_t FranchiseStaffBase::Skill(int stat) const {
    return girl_ ? int32_t(girl_->stats[stat] + girl_->bonuses[stat]) : 0;
}

Worker::ServingRules FranchiseStaffBase::GetServingRules() const {
    ServingRules rules;
    rules.dirtPerHandOver = 0.02f;
    rules.skill = Skill(kStatIntelligence);
    rules.carryHandOverOvershoot = true;
    rules.countsChange = true;
    return rules;
}

int FranchiseStaffBase::Personality() const {
    const Company* company = GetGame().company.get();
    return company ? company->GetSettings().personality : 0;
}

// Needs a record: girl_ is not tested here, so callers check it first. The personality from the
// company's settings goes along with the change, 0 when there is no company.
void FranchiseStaffBase::ChangeMorale(float delta) { girl_->ChangeMorale(delta, Personality()); }

bool FranchiseStaffBase::Update(float dt) {
    if (!Worker::Update(dt)) return false;
    if (girl_) {
        if (InMainUpdate()) WearDown(dt);
        NoticeLowGauge();
        WatchMorale(dt);
    }
    // Runs with or without a record. The timer comes before the state step because steps such as
    // OrderStep and RefuseStep end when it reads 0.
    RunActionTimer(dt);
    TakeRequests();
    RunState(dt);
    return true;
}

// Clothing too daring for her, or none, and having nothing left both cost
// morale.
void FranchiseStaffBase::WearDown(float dt) {
    const int32_t clothesId = girl_->GetEquipped(kOutfitSlotClothes);
    const AccessoryDef* clothes = clothesId >= 0 ? GetAccessoryDef(int16_t(clothesId)) : nullptr;
    // The id is narrowed to 16 bits for the lookup, so the entry found must carry the full id or
    // she counts as unclothed. Boldness equal to the exposure is enough.
    if (!clothes || clothes->id != clothesId || Skill(kStatBoldness) < clothes->exposure)
        ChangeMorale(kUncomfortableRate * dt);
    // Adds to the clothing cost: with both, she is charged -0.25 and -0.5 for each second, so 4 s
    // ask for -3 in two calls.
    if (girl_->secondGauge == 0.0f) ChangeMorale(kExhaustedRate * dt);
}

void FranchiseStaffBase::ShowNotice(TextKey textId) {
    const std::u16string text = Unicode::GetText(textId, girl_->name);
    noticeBox_.Show(text.c_str(), kNoticeTickButton, true, nullptr, nullptr);
}

// Once a game, for all girls together, and only where her morale notice
// could be shown.
void FranchiseStaffBase::NoticeLowGauge() {
    Company* company = GetGame().company.get();
    // A gauge of exactly 20 gives no notice yet. The company keeps the shown flag, which is what
    // makes the notice shared between girls.
    if (!company || company->WasLowGaugeNoticeShown() || !(girl_->secondGauge < kLowGauge) ||
        !MoraleWatchRuns())
        return;
    ShowNotice(kLowGaugeText);
    company->NoteLowGaugeNoticeShown();
}

bool FranchiseStaffBase::MoraleWatchRuns() const {
    const WorkerState now = State();
    return !IsTutorialRunning() && !GetShopProcess().runningHost && now != WorkerState::StormOut &&
           now != WorkerState::WalkedOut && now != WorkerState::WalkTask;
}

// At 0 the notice, then after its tick the countdown; between 0 and 10 a
// countdown neither runs nor starts again, and from 10 it is back to full.
void FranchiseStaffBase::WatchMorale(float dt) {
    // Recovery is checked even while the watch is paused, so morale of 10 or more also cancels a
    // walk-out already due. At 5 the due flag stays set and she still leaves.
    if (girl_->morale > 0.0f || !MoraleWatchRuns()) {
        if (girl_->morale >= kRecoveredMorale) {
            RunCountdown().Restart();
            walkOutDue_ = false;
        }
        return;
    }
    WalkOutCountdown& countdown = RunCountdown();
    if (!countdown.NoticeShown()) {
        ShowNotice(kWalkOutText);
        countdown.NoteNoticeShown();
    }
    if (!countdown.NoticeClosed()) {
        // The countdown waits here, frame after frame, until the player ticks the box; it can
        // start in the frame of the tick.
        if (!noticeBox_.TakeTicked()) return;
        countdown.NoteNoticeClosed();
    }
    if (InMainUpdate()) {
        countdown.RunDown(dt);
        Company* company = GetGame().company.get();
        if (RecordId() == kDonsGirl && company) company->ChangeDonDisposition(kDonsMoodRate * dt);
    }
    // Falls due once: the flag stops later frames from closing the context menu again while she
    // waits for her customer to be done.
    if (countdown.TimeLeft() > 0.0f || WalkingOut() || walkOutDue_) return;
    walkOutDue_ = true;
    if (ShopScene::ContextMenuIsAbout(this)) GetGameServices().contextMenuClose();
}

// A timer that ran past 0 gives its overshoot to the next state; one
// standing at 0 gives nothing.
void FranchiseStaffBase::RunActionTimer(float dt) {
    // If the timer had 0.1 s left and dt is 0.25, the 0.15 s overshoot is carried on, so timed
    // states do not lose time to frame length. At her post nothing timed is running, and it is
    // dropped.
    const float overshoot = RunDownActionTime(dt);
    if (overshoot > 0.0f && State() != WorkerState::IdleAtPost) AddCarriedTime(overshoot);
}

void FranchiseStaffBase::TakeRequests() {
    if (walkOutDue_ && !WalkingOut() && !HasCustomer()) AskToWalkOut();
    // A break cuts in even while she serves: the customer starts again at the counter before being
    // dropped. Cleaning and calming wait until she has no customer and no listed states.
    if (RunErrands().BreakRequested()) {
        if (Customer* customer = ServedCustomer()) {
            customer->RestartAtCounter();
            DropCustomer();
        }
        StopAll();
        // BreakStep queues its walks only while the request stands, so it is raised again after
        // StopAll and before the state is entered. The calming below follows the same order.
        RunErrands().AskBreakAgain();
        PushState(WorkerState::Break);
        NextState();
    }
    if (HasCleaningJobs() && !HasCustomer() && !HasListedStates()) CleanNextJob();
    if (RunErrands().CalmRequested() && !HasCustomer() && !HasListedStates()) {
        StopAll();
        RunErrands().AskCalmAgain();
        PushState(WorkerState::Calm);
        NextState();
    }
}

// Until the scene lets her go she keeps her state and asks again next
// frame.
void FranchiseStaffBase::AskToWalkOut() {
    PlayBlended("angry", 0.0f, true);
    const ActorMessage leaving = ActorMessage::Number(MsgStaffWalksOut, RecordId());
    if (!Scene() || !Scene()->OnMessage(&leaving)) return;
    PushState(WorkerState::StormOut);
    // Must come before UpdateWalkAnimation, which picks "walkhasty" by asking WalkingOut.
    StartWalkingOut();
    walkOutDue_ = false;
    UpdateWalkAnimation();
    NextState();
}

void FranchiseStaffBase::RunState(float dt) {
    // Zero outside the main update, so the walking and serving steps still run but cost no gauge.
    // In the main update a 10 s walk costs 1 point.
    const float gaugeTime = InMainUpdate() && girl_ ? dt : 0.0f;
    switch (State()) {
        case WorkerState::Greeting:
            GreetingStep();
            break;
        case WorkerState::IdleAtPost:
            if (HasListedStates()) NextState();
            break;
        case WorkerState::ToSpot:
            if (girl_) girl_->AddSecondGauge(kWalkingGaugeRate * gaugeTime);
            SpotStep();
            break;
        case WorkerState::WalkTask:
            if (girl_) girl_->AddSecondGauge(kWalkingGaugeRate * gaugeTime);
            WalkTaskStep(dt);
            break;
        case WorkerState::Order:
            OrderStep();
            break;
        case WorkerState::Serve:
            ServeStep(dt);
            if (girl_) girl_->AddSecondGauge(kServingGaugeRate * gaugeTime);
            break;
        case WorkerState::Refuse:
            RefuseStep();
            break;
        case WorkerState::Clean:
            if (CleanStep(dt) && girl_) {
                ChangeMorale(kCleaningMorale);
                girl_->AddSecondGauge(kCleaningGauge);
            }
            break;
        case WorkerState::CleanRest:
            CleanRestStep(dt);
            break;
        case WorkerState::Break:
            BreakStep(dt);
            break;
        case WorkerState::Calm:
            CalmStep(dt);
            break;
        // Nothing to do per frame in these states; they are left from elsewhere, such as by
        // TakeRequests.
        case WorkerState::WalkedOut:
        case WorkerState::AtSpot:
        case WorkerState::StormOut:
        case WorkerState::CookChoose:
        case WorkerState::Cook:
            break;
    }
}

void FranchiseStaffBase::GreetingStep() {
    // Any raised speed setting skips the rest of the greeting.
    if (SpeedSetting() != 0) SetActionTime(0.0f);
    if (ActionTimeLeft() > 0.0f) return;
    RestartHandOverCount();
    NextState();
}

void FranchiseStaffBase::SpotStep() {
    if (Movement() != MoveMode::Standing) return;
    if (Scene()) Scene()->PickEgg();
    WaitAtSpot();
}

// At game speed setting 2 the next state starts while the walk goes on. A
// walk to a cleaning job that stays blocked too long gives up every job.
void FranchiseStaffBase::WalkTaskStep(float dt) {
    const WorkerState next = PeekState();
    if (Movement() != MoveMode::Standing && SpeedSetting() != 2) {
        // Patience runs only while she is held up on the way to a cleaning job; a blocked walk to
        // anything else keeps waiting.
        if (next == WorkerState::Clean && Movement() == MoveMode::Waiting &&
            CleanWalkPatienceRunsOut(dt)) {
            GiveUpCleaning();
            ReturnToPost();
        }
    } else {
        // The mop stays in hand between cleaning and its rest, and is put away before any other
        // state starts.
        if (next != WorkerState::Clean && next != WorkerState::CleanRest && HoldsMop()) {
            RemoveMop();
            SetWalkAnimation("walk");
        }
        NextState();
    }
    UpdateWalkAnimation();
}

// Cut short at raised speeds; at normal speed the whole "order", her voice
// at her head.
void FranchiseStaffBase::OrderStep() {
    if (SpeedSetting() != 0) {
        SetActionTime(0.0f);
        NextState();
        return;
    }
    // The playing name marks the order as begun, so the timer, animation and voice start once and
    // later frames only wait. The timer takes the animation's length, which ends the state with
    // it.
    if (PlayingName() != "order") {
        SetActionTime(GetAnimDuration("order"));
        PlayNamedAnimation("order", 0);
        const RwXformMatrix* bone = GetBoneMatrix(kOrderSoundBone);
        if (Scene() && bone)
            Scene()->PlaySound3D(kOrderSound, &bone->pos, kSoundNear, kSoundFar, 0);
    }
    if (ActionTimeLeft() <= 0.0f) NextState();
}

// The customer hears "no" when her "na" ends.
void FranchiseStaffBase::RefuseStep() {
    // The refusal is sent only if a customer is still being served, but she returns to her post
    // either way.
    if (ActionTimeLeft() > 0.0f) return;
    SetActionTime(0.0f);
    if (Customer* customer = ServedCustomer()) {
        const ActorMessage refused = ActorMessage::Plain(MsgOrderFailed);
        customer->OnMessage(&refused);
    }
    PushState(WorkerState::IdleAtPost);
    NextState();
}

// Morale of exactly 270 already counts as hasty. Only "walkhasty" is turned back to "walk", so
// another walk animation set elsewhere is left in place.
void FranchiseStaffBase::UpdateWalkAnimation() {
    if (WalkingOut() || (girl_ && girl_->morale >= kHastyMorale))
        SetWalkAnimation("walkhasty");
    else if (WalkAnimation() == "walkhasty")
        SetWalkAnimation("walk");
}
