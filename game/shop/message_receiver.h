#pragma once
// Everything that takes part in a shop's simulation: the per-frame entry
// with its time hand-off, and the one message record characters and the
// scene send each other (a direct call, handled before the send returns).

#include <cstdint>

class Actor;
class ServePoint;

enum MessageType : int32_t {
    MsgComeToCounter = 1,
    MsgGreet = 2,
    MsgTakeOrder = 3,
    MsgOrderServed = 6,
    MsgOrderFailed = 7,
    MsgServePointFree = 8,
    MsgCustomerLeft = 9,
    MsgHelpComing = 10,
    MsgHelpedUp = 11,
    MsgStartPatronPounding = 13,
    MsgLeaveShop = 15,
    MsgFloorMess = 17,
    MsgApplianceMess = 18,
    MsgTakeBreak = 19,
    MsgHelpCustomer = 20,
    MsgCancelHelp = 21,
    MsgStartGeezerGamble = 25,
    MsgStaffWalksOut = 26,
    MsgFocusCamera = 28,
};

// The value is tagged so that a pointer survives whole on 64 bits and a
// reader asking for the wrong kind gets a null or 0, never a reinterpreted word.
struct ActorMessage {
    enum class Kind : uint8_t { kNone, kNumber, kActor, kServePoint };

    static ActorMessage Plain(int32_t type);
    static ActorMessage Number(int32_t type, int32_t number);
    static ActorMessage WithActor(int32_t type, Actor* actor);
    static ActorMessage WithServePoint(int32_t type, ServePoint* servePoint);

    int32_t GetNumber() const { return kind == Kind::kNumber ? value.number : 0; }
    Actor* GetActor() const { return kind == Kind::kActor ? value.actor : nullptr; }
    ServePoint* GetServePoint() const {
        return kind == Kind::kServePoint ? value.servePoint : nullptr;
    }

    int32_t type = 0;
    Kind kind = Kind::kNone;
    union {
        int32_t number;
        Actor* actor;
        ServePoint* servePoint;
    } value{0};
};

class MessageReceiver {
public:
    // Re-runs for carried time in one RunUpdate; a receiver that adds time on
    // every call would otherwise never return.
    static constexpr int32_t kMaxReruns = 64;
    static constexpr float kMaxTime = 1000.0f;

    MessageReceiver() = default;
    virtual ~MessageReceiver() = default;

    // True when the message was taken; no sender reads it.
    virtual bool OnMessage(const ActorMessage* message) = 0;
    // Derived updates call this first and stop when it answers false.
    virtual bool Update(float dt);

    void AddCarriedTime(float t);
    void SetExtraTime(float t);
    // One Update with the frame time (0 while the application is paused,
    // written back into *dt), then one for each time carried over.
    bool RunUpdate(float* dt);

    float carriedTime = 0.0f;
    float extraTime = 0.0f;
    uint8_t inMainUpdate = 1;
    // RunUpdates cut short by the re-run cap, their carried time dropped.
    int32_t droppedReruns = 0;
    // Updates run for carried time so far, whoever reads them resets them.
    int32_t rerunsMade = 0;
};
