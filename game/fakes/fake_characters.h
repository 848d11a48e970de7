#pragma once

// Shop characters that record the messages they are sent, until the
// characters' own behaviour exists.

#include <vector>

#include "game/shop/actor.h"
#include "game/shop/general_staff.h"
#include "game/shop/patron.h"
#include "game/shop/zinnet.h"

template <class Character>
class RecordingCharacter : public Character {
public:
    bool OnMessage(const ActorMessage* message) override {
        messages.push_back(*message);
        return true;
    }

    std::vector<ActorMessage> messages;
};

// Staff also count the resets and returns to their post they are told.
template <class Member>
class RecordingWorker : public RecordingCharacter<Member> {
public:
    void ResetToIdle() override { ++resets; }
    void ReturnToPost() override { ++returns; }

    int resets = 0;
    int returns = 0;
};

using FakeActor = RecordingCharacter<Actor>;
using FakePatron = RecordingCharacter<Patron>;
using FakeGeneralStaff = RecordingWorker<GeneralStaff>;
using FakeZinnet = RecordingWorker<Zinnet>;
