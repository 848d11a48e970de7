#pragma once
// The one way tests put a member of staff into a situation her behaviour
// reaches only after many steps: busy with a customer, in a state, with
// states or walks listed, in the middle of serving, a walk-out countdown.

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "game/shop/franchise_staff.h"
#include "game/shop/worker.h"

class WorkerTestSeam {
public:
    // The member stands for this record of the girls' or the staff's table.
    static void GiveRecordId(Worker& member, int32_t id) { member.id_ = id; }
    static void BusyWith(Worker& member, Customer* customer) { member.customer_ = customer; }
    static void FreeOfCustomer(Worker& member) { member.customer_ = nullptr; }
    // On her way to calm or help the customer.
    static void OnTheWayToCalm(Worker& member, Actor* customer) {
        member.errands_.CancelCalm();
        if (customer) member.errands_.RequestCalm(customer);
    }
    // In the state, the one left unchanged.
    static void PutInState(Worker& member, WorkerState state) {
        member.StartInState(int32_t(state));
    }
    // These states, and only these, still to run.
    static void ListStates(Worker& member, std::initializer_list<WorkerState> states) {
        member.queue_.ClearStates();
        for (const WorkerState next : states) member.queue_.PushState(next);
    }
    // Walks to nowhere queued, leading back to the post.
    static void QueueIdleWalks(Worker& member, int count) {
        for (int i = 0; i < count; ++i)
            member.queue_.QueueWalk(WorkerState::IdleAtPost, nullptr, RwVec3{}, RwVec3{}, 0);
    }
    // No idle chosen yet.
    static void NoIdleChosenYet(Worker& member) { member.idles_.lastChoice_ = 0.0f; }
    // Only these idles were played lately.
    static void PlayedLately(Worker& member, std::vector<std::string> names) {
        member.idles_.recent_ = std::move(names);
    }
    // The cleaning jobs she was told of are forgotten.
    static void ForgetCleaningJobs(Worker& member) { member.cleaning_.GiveUp(); }
    // The action under way (a greeting, an order, a "na") has this long left.
    static void ActionRunsFor(Worker& member, float seconds) { member.actionTimer_ = seconds; }
    // Fetched and handed over, the till animation done: the sale is next.
    static void ReadyToRingUp(Worker& member, int16_t product) {
        member.handOver_.Stop();
        member.handOver_.MarkTillDone();
        member.product_ = product;
    }
    // On a break with its timer running.
    static void RestingOnBreak(Worker& member, bool resting) {
        if (resting)
            member.errands_.StartBreakTimer();
        else
            member.errands_.EndBreak();
    }
    static void StormingOff(Worker& member, bool storming) { member.walkingOut_ = storming; }
    // Her notice shown and ticked, the walk-out countdown has this long left.
    static void CountdownUnderWay(Worker& member, float seconds) {
        member.countdown_.NoteNoticeShown();
        member.countdown_.NoteNoticeClosed();
        member.countdown_.left_ = seconds;
    }
    // Her countdown ran out: she leaves once no customer holds her.
    static void DueToWalkOut(FranchiseStaffBase& girl) { girl.walkOutDue_ = true; }
};
