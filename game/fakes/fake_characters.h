#pragma once

// Shop characters that stand in for the customers and staff until their own
// behaviour exists: real actors that record the messages they are sent and
// walk a script of targets, the next one each time they stand still.

#include <cstddef>
#include <string>
#include <vector>

#include "engine/world/clump.h"
#include "game/shop/actor.h"
#include "game/shop/franchise_girl.h"
#include "game/shop/general_staff.h"
#include "game/shop/patron.h"
#include "game/shop/shop_scene.h"

template <class Character, int kFootA, int kFootB, bool kLeavesNoDirt>
class StandInCharacter : public Character {
public:
    StandInCharacter() { this->ResetWalk(); }
    // A member of staff with her record.
    template <class Record>
    explicit StandInCharacter(Record* record) : Character(record) {
        this->ResetWalk();
    }

    bool OnMessage(const ActorMessage* message) override {
        messages.push_back(*message);
        return true;
    }
    bool Update(float dt) override {
        if (!Actor::Update(dt)) return false;
        while (this->Movement() == Actor::MoveMode::Standing && this->IsSettled() &&
               next < script.size()) {
            const RwVec3 target = script[next++];
            if (this->WalkTo(&target, nullptr, nullptr)) break;
        }
        return true;
    }
    RwXformMatrix* GetFootMatrixA() override { return this->GetBoneMatrix(kFootA); }
    RwXformMatrix* GetFootMatrixB() override { return this->GetBoneMatrix(kFootB); }
    bool LeavesNoDirt() override { return kLeavesNoDirt; }
    std::u16string GetName() override { return u"Stand-in"; }
    int GetRosterNumber() override { return rosterNumber; }
    const char* GetFootstepSound() override {
        return footstep.empty() ? nullptr : footstep.c_str();
    }
    bool IsCarryingFood() override { return carryingFood; }

    std::vector<ActorMessage> messages;
    std::vector<RwVec3> script;  // walk targets, taken in order
    size_t next = 0;
    std::string footstep;  // empty: no footsteps
    int rosterNumber = 0;
    bool carryingFood = false;
};

// Staff also count the resets and returns to their post they are told. A
// greeting makes the member busy with that customer; an order is answered on
// the member's next update from the script of replies (a score sends the
// served message with a take-away bag, kRefuse the refusal; no product is
// always refused); leaving the counter frees the member again.
template <class Member, int kFootA, int kFootB>
class StandInWorker : public StandInCharacter<Member, kFootA, kFootB, true> {
    using Base = StandInCharacter<Member, kFootA, kFootB, true>;

public:
    static constexpr int kRefuse = -1;
    static constexpr int32_t kServing = 32;

    StandInWorker() { this->StartInState(int32_t(WorkerState::IdleAtPost)); }
    template <class Record>
    explicit StandInWorker(Record* record) : Base(record) {
        this->StartInState(int32_t(WorkerState::IdleAtPost));
    }

    void ResetToIdle() override { ++resets; }
    bool ReturnToPost() override {
        ++returns;
        return true;
    }
    bool OnMessage(const ActorMessage* message) override {
        Base::OnMessage(message);
        if (message->type == MsgGreet) {
            this->TakeCustomer(dynamic_cast<Customer*>(message->GetActor()));
            this->StartInState(kServing);
        } else if (message->type == MsgTakeOrder) {
            orders.push_back(message->GetNumber());
            orderPending = true;
        } else if (message->type == MsgCustomerLeft) {
            this->DropCustomer();
            this->StartInState(int32_t(WorkerState::IdleAtPost));
        }
        return true;
    }
    bool Update(float dt) override {
        if (!Base::Update(dt)) return false;
        if (orderPending && this->HasCustomer()) Reply();
        return true;
    }

    int resets = 0;
    int returns = 0;
    std::vector<int> replies;  // taken in order; score 5 once they run out
    size_t nextReply = 0;
    std::vector<int> orders;  // the products ordered
    bool orderPending = false;

private:
    void Reply() {
        orderPending = false;
        const int scripted = nextReply < replies.size() ? replies[nextReply++] : 5;
        const int reply = orders.back() < 0 ? kRefuse : scripted;
        if (reply == kRefuse) {
            const ActorMessage refuse = ActorMessage::Plain(MsgOrderFailed);
            this->ServedCustomer()->OnMessage(&refuse);
            return;
        }
        if (this->Scene() && this->Scene()->bagModel)
            this->ServedCustomer()->SetBag(RpClump_Clone(this->Scene()->bagModel));
        const ActorMessage served = ActorMessage::Number(MsgOrderServed, reply);
        this->ServedCustomer()->OnMessage(&served);
    }
};

using FakePatron = StandInCharacter<Patron, 46, 26, false>;
using FakeZinnet = StandInWorker<Zinnet, 28, 49>;
