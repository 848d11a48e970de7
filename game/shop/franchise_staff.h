#pragma once
// A franchise staff girl's duties in a shop: serving at her counter,
// cleaning, breaks, calming customers who slipped, and her morale, which
// wears down and, once at 0, warns the player before she walks out.
// franchise_staff.cpp holds her update, rates, notices, requests and
// states; franchise_staff_errands.cpp the break and the calming walks.
// Zinnet (franchise_girl.h) adds her model and outfit.

#include <cstdint>
#include <string>

#include "framework/app/text_key.h"
#include "framework/ui/popup_box.h"
#include "game/shop/worker.h"

struct GirlDef;

class FranchiseStaffBase : public Worker {
public:
    static constexpr int32_t kRosterBase = 256;
    static constexpr int32_t kDonsGirl = 12;
    static constexpr float kMoodTime = WalkOutCountdown::kFullTime;
    static constexpr float kHastyMorale = 270.0f;

    explicit FranchiseStaffBase(GirlDef* record) : girl_(record) {}

    bool Update(float dt) override;
    RwXformMatrix* GetFootMatrixA() override { return GetBoneMatrix(28); }
    RwXformMatrix* GetFootMatrixB() override { return GetBoneMatrix(49); }
    int GetRosterNumber() override { return RecordId() - kRosterBase; }
    RwXform* GetHandBone() override { return GetBoneXform(11); }
    ServingRules GetServingRules() const override;

    // Reset with her id; her delivery speeds the animations. False without
    // a record.
    bool InitFromRecord(GirlDef* record);
    // "walkhasty" while walking out or in high spirits, else "walk".
    void UpdateWalkAnimation();
    // The statistic with her outfit's bonus; 0 without a record.
    int32_t Skill(int stat) const;

    // Her record, not owned; null without.
    GirlDef* Record() const { return girl_; }
    // The box of her notices: the low gauge, the warning before she walks
    // out; the player's tick closes it.
    PopupBox& Notice() { return noticeBox_; }
    const PopupBox& Notice() const { return noticeBox_; }
    // Her mood timer ran out: she leaves once no customer holds her.
    bool WalkOutDue() const { return walkOutDue_; }

protected:
    friend class WorkerTestSeam;

private:
    int Personality() const;
    void ChangeMorale(float delta);
    void WearDown(float dt);
    void ShowNotice(TextKey textId);
    void NoticeLowGauge();
    bool MoraleWatchRuns() const;
    void WatchMorale(float dt);
    void RunActionTimer(float dt);
    void TakeRequests();
    void AskToWalkOut();
    void RunState(float dt);
    void GreetingStep();
    void SpotStep();
    void WalkTaskStep(float dt);
    void OrderStep();
    void RefuseStep();
    // The break and the calming (franchise_staff_errands.cpp).
    void BreakStep(float dt);
    void QueueBreakWalks();
    void QueuePostWalk();
    void CalmStep(float dt);
    void QueueCalmWalks();
    bool AnotherGirlOnBreak(RwVec3* where) const;

    PopupBox noticeBox_;
    GirlDef* girl_ = nullptr;  // not owned
    bool walkOutDue_ = false;
};
