#include "game/shop/franchise_staff.h"

#include "framework/app/game_hooks.h"
#include "framework/app/text_table.h"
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
constexpr float kDonsMoodRate = -0.016666f;
constexpr float kCleaningMorale = -2.0f;
constexpr float kCleaningGauge = -1.0f;
constexpr float kLowGauge = 20.0f;
constexpr float kRecoveredMorale = 10.0f;
constexpr int kLowGaugeText = 13334;
constexpr int kWalkOutText = 13316;
constexpr int kNoticeTickButton = 1;
constexpr float kFranchiseCleanWalkTimeout = 10.0f;
constexpr float kFranchiseSpotWait = 10.0f;
constexpr char kOrderSound[] = "Druvo/Characters/FemaleFranchisePositive2";
constexpr int32_t kOrderSoundBone = 2;
constexpr float kSoundNear = 25.4f;
constexpr float kSoundFar = 127.0f;

}  // namespace

bool FranchiseStaffBase::InitFromRecord(GirlDef* record) {
    if (!record || !Reset(record->id)) return false;
    girl = record;
    speed = float(Skill(kStatDelivery)) * kFranchiseDeliverySpeed + 1.0f;
    SetHalfTurnTime(kTurnTime);
    return true;
}

int32_t FranchiseStaffBase::Skill(int stat) const {
    return girl ? int32_t(girl->stats[stat] + girl->bonuses[stat]) : 0;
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
    return company ? company->settings.personality : 0;
}

void FranchiseStaffBase::ChangeMorale(float delta) { girl->ChangeMorale(delta, Personality()); }

bool FranchiseStaffBase::Update(float dt) {
    if (!Worker::Update(dt)) return false;
    if (girl) {
        if (inMainUpdate) WearDown(dt);
        NoticeLowGauge();
        WatchMorale(dt);
    }
    RunActionTimer(dt);
    TakeRequests();
    RunState(dt);
    return true;
}

// Clothing too daring for her, or none, and having nothing left both cost
// morale.
void FranchiseStaffBase::WearDown(float dt) {
    const int32_t clothesId = girl->GetEquipped(kOutfitSlotClothes);
    const AccessoryDef* clothes = clothesId >= 0 ? GetAccessoryDef(int16_t(clothesId)) : nullptr;
    if (!clothes || clothes->id != clothesId || Skill(kStatBoldness) < clothes->exposure)
        ChangeMorale(kUncomfortableRate * dt);
    if (girl->secondGauge == 0.0f) ChangeMorale(kExhaustedRate * dt);
}

void FranchiseStaffBase::ShowNotice(int textId) {
    const std::u16string text = Unicode::GetText(textId, girl->name);
    noticeBox.Show(text.c_str(), kNoticeTickButton, true, nullptr, nullptr);
}

// Once a game, for all girls together, and only where her morale notice
// could be shown.
void FranchiseStaffBase::NoticeLowGauge() {
    Company* company = GetGame().company.get();
    if (!company || company->lowGaugeNoticeShown || !(girl->secondGauge < kLowGauge) ||
        !MoraleWatchRuns())
        return;
    ShowNotice(kLowGaugeText);
    company->lowGaugeNoticeShown = 1;
}

bool FranchiseStaffBase::MoraleWatchRuns() const {
    return !IsTutorialRunning() && !GetShopProcess().runningHost && State() != kStateStormOut &&
           State() != kStateWalkedOut && State() != kStateWalkTask;
}

// At 0 the notice, then after its tick the countdown; between 0 and 10 a
// countdown neither runs nor starts again, and from 10 it is back to full.
void FranchiseStaffBase::WatchMorale(float dt) {
    if (girl->morale > 0.0f || !MoraleWatchRuns()) {
        if (girl->morale >= kRecoveredMorale) {
            moodTimer = kMoodTime;
            moodNoticeShown = moodNoticeClosed = 0;
            walkOutDue = 0;
        }
        return;
    }
    if (!moodNoticeShown) {
        ShowNotice(kWalkOutText);
        moodNoticeShown = 1;
    }
    if (!moodNoticeClosed) {
        if (!noticeBox.TakeTicked()) return;
        moodNoticeClosed = 1;
    }
    if (inMainUpdate) {
        moodTimer -= dt;
        Company* company = GetGame().company.get();
        if (id == kDonsGirl && company) company->donDisposition += kDonsMoodRate * dt;
    }
    if (moodTimer > 0.0f || walkingOut || walkOutDue) return;
    walkOutDue = 1;
    if (ShopScene::ContextMenuIsAbout(this)) GetGameServices().contextMenuClose();
}

// A timer that ran past 0 gives its overshoot to the next state; one
// standing at 0 gives nothing.
void FranchiseStaffBase::RunActionTimer(float dt) {
    if (!(actionTimer > 0.0f)) return;
    actionTimer -= dt;
    if (actionTimer < 0.0f && State() != kStateIdleAtPost) AddCarriedTime(-actionTimer);
}

void FranchiseStaffBase::TakeRequests() {
    if (walkOutDue && !walkingOut && !customer) AskToWalkOut();
    if (breakRequested) {
        if (customer) {
            customer->RestartAtCounter();
            customer = nullptr;
        }
        StopAll();
        breakRequested = 1;
        PushState(kStateBreak);
        NextState();
    }
    if (!cleaningJobs.empty() && !customer && stateList.empty()) CleanNextJob();
    if (calmRequested && !customer && stateList.empty()) {
        StopAll();
        calmRequested = 1;
        calming = 0;
        PushState(kStateCalm);
        NextState();
    }
}

// Until the scene lets her go she keeps her state and asks again next
// frame.
void FranchiseStaffBase::AskToWalkOut() {
    PlayBlended("angry", 0.0f, true);
    const ActorMessage leaving = ActorMessage::Number(MsgStaffWalksOut, id);
    if (!Scene() || !Scene()->OnMessage(&leaving)) return;
    PushState(kStateStormOut);
    walkingOut = 1;
    walkOutDue = 0;
    UpdateWalkAnimation();
    NextState();
}

void FranchiseStaffBase::RunState(float dt) {
    const float gaugeTime = inMainUpdate && girl ? dt : 0.0f;
    switch (State()) {
        case kStateGreeting:
            GreetingStep();
            break;
        case kStateIdleAtPost:
            if (!stateList.empty()) NextState();
            break;
        case kStateToSpot:
            if (girl) girl->AddSecondGauge(kWalkingGaugeRate * gaugeTime);
            SpotStep();
            break;
        case kStateWalkTask:
            if (girl) girl->AddSecondGauge(kWalkingGaugeRate * gaugeTime);
            WalkTaskStep(dt);
            break;
        case kStateOrder:
            OrderStep();
            break;
        case kStateServe:
            ServeStep(dt);
            if (girl) girl->AddSecondGauge(kServingGaugeRate * gaugeTime);
            break;
        case kStateRefuse:
            RefuseStep();
            break;
        case kStateClean:
            if (CleanStep(dt) && girl) {
                ChangeMorale(kCleaningMorale);
                girl->AddSecondGauge(kCleaningGauge);
            }
            break;
        case kStateCleanRest:
            CleanRestStep(dt);
            break;
        case kStateBreak:
            BreakStep(dt);
            break;
        case kStateCalm:
            CalmStep(dt);
            break;
        default:
            break;
    }
}

void FranchiseStaffBase::GreetingStep() {
    if (SpeedSetting() != 0) actionTimer = 0.0f;
    if (actionTimer > 0.0f) return;
    handOverFrames = 0;
    NextState();
}

void FranchiseStaffBase::SpotStep() {
    if (Movement() != MoveMode::Standing) return;
    if (Scene()) Scene()->PickEgg();
    ChooseIdle();
    SetState(kStateAtSpot);
    spotWaitTimer = kFranchiseSpotWait;
}

// At game speed setting 2 the next state starts while the walk goes on. A
// walk to a cleaning job that stays blocked too long gives up every job.
void FranchiseStaffBase::WalkTaskStep(float dt) {
    const int32_t next = PeekState();
    if (Movement() != MoveMode::Standing && SpeedSetting() != 2) {
        if (next == kStateClean && Movement() == MoveMode::Waiting) {
            cleanWalkTimeout -= dt;
            if (cleanWalkTimeout < 0.0f) {
                cleanWalkTimeout = kFranchiseCleanWalkTimeout;
                cleaningJobs.clear();
                cleaning = 0;
                stateList.clear();
                ReturnToPost();
            }
        }
    } else {
        if (next != kStateClean && next != kStateCleanRest && mop) {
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
        actionTimer = 0.0f;
        NextState();
        return;
    }
    if (PlayingName() != "order") {
        actionTimer = GetAnimDuration("order");
        PlayNamedAnimation("order", 0);
        const RwXformMatrix* bone = GetBoneMatrix(kOrderSoundBone);
        if (Scene() && bone)
            Scene()->PlaySound3D(kOrderSound, &bone->pos, kSoundNear, kSoundFar, 0);
    }
    if (actionTimer <= 0.0f) NextState();
}

// The customer hears "no" when her "na" ends.
void FranchiseStaffBase::RefuseStep() {
    if (actionTimer > 0.0f) return;
    actionTimer = 0.0f;
    if (customer) {
        const ActorMessage refused = ActorMessage::Plain(MsgOrderFailed);
        customer->OnMessage(&refused);
    }
    PushState(kStateIdleAtPost);
    NextState();
}

void FranchiseStaffBase::UpdateWalkAnimation() {
    if (walkingOut || (girl && girl->morale >= kHastyMorale))
        SetWalkAnimation("walkhasty");
    else if (WalkAnimation() == "walkhasty")
        SetWalkAnimation("walk");
}
