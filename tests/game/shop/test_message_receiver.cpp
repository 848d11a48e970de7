// The per-frame entry with its carried and handed-over time, and the
// message record's value.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "framework/app/main_framework.h"
#include "game/shop/message_receiver.h"
#include "game/shop/serve_point.h"

namespace {

// Adds the scripted carried time on each call, then the last entry on every
// later call.
class ScriptedReceiver : public MessageReceiver {
public:
    // What one Update call saw: its time step, and whether it counted as the frame's main update.
    struct Call {
        float dt;
        bool inMainUpdate;
    };

    bool OnMessage(const ActorMessage*) override { return false; }
    // Records the call first, so calls.size() is at least 1 and the index below cannot go under 0.
    // With carried {0.3, 0.2, 0} the first call adds 0.3, the second 0.2, and the third and later
    // ones 0. Clearing calls starts the script again from its first entry.
    bool Update(float dt) override {
        calls.push_back({dt, InMainUpdate()});
        if (!carried.empty()) {
            // Stops at the last entry, so a script of one value repeats it on each call.
            const size_t at = std::min(calls.size(), carried.size()) - 1;
            AddCarriedTime(carried[at]);
        }
        return true;
    }

    std::vector<float> carried;
    std::vector<Call> calls;
};

TEST(MessageReceiver, TimesAreClampedToTheirRange) {
    struct Case {
        const char* what;
        float start;
        float add;
        float expected;
    };
    // The starts are all in range, so the second step is what gets clamped. 0.25 + 0.5 is exact in
    // binary, which lets the test compare with EXPECT_EQ.
    const Case cases[] = {
        {"below 0 gives 0", 0.0f, -5.0f, 0.0f},
        {"1000 or more gives 1000", 0.0f, 2000.0f, 1000.0f},
        {"a sum over 1000 gives 1000", 999.0f, 2.0f, 1000.0f},
        {"not a number gives 0", 1.0f, std::numeric_limits<float>::quiet_NaN(), 0.0f},
        {"within the range adds", 0.25f, 0.5f, 0.75f},
    };
    for (const Case& c : cases) {
        ScriptedReceiver receiver;
        receiver.AddCarriedTime(c.start);
        receiver.AddCarriedTime(c.add);
        EXPECT_EQ(receiver.CarriedTime(), c.expected) << c.what;
        // The extra time gets the finished sum in one go, 999 + 2 = 1001 for instance, and must
        // end at the same value as the carried time. Adding to not-a-number stays not-a-number, so
        // that case reaches the clamp here too.
        receiver.SetExtraTime(c.start + c.add);
        EXPECT_EQ(receiver.ExtraTime(), c.expected) << c.what;
    }
}

TEST(MessageReceiver, StartsInItsMainUpdateWithNoTime) {
    const ScriptedReceiver receiver;
    EXPECT_TRUE(receiver.InMainUpdate());
    EXPECT_EQ(receiver.CarriedTime(), 0.0f);
    EXPECT_EQ(receiver.ExtraTime(), 0.0f);
}

TEST(MessageReceiver, HandedOverTimeRunsAfterTheFrameAndIsSpent) {
    ScriptedReceiver receiver;
    receiver.SetExtraTime(0.5f);
    float dt = 0.1f;
    // RunUpdate takes the step by pointer because it may change it, as it does while paused. Here
    // 0.1 must come back untouched, with the extra 0.5 given to a second call and not added to the
    // first.
    EXPECT_TRUE(receiver.RunUpdate(&dt));
    ASSERT_EQ(receiver.calls.size(), 2u);
    EXPECT_EQ(receiver.calls[0].dt, 0.1f);
    EXPECT_EQ(receiver.calls[1].dt, 0.5f);
    EXPECT_EQ(receiver.ExtraTime(), 0.0f);
    EXPECT_EQ(dt, 0.1f);
}

TEST(MessageReceiver, CarriedTimeGetsAFurtherCallOutsideTheMainUpdate) {
    ScriptedReceiver receiver;
    // The call with 0.05 carries 0.3, the call with 0.3 carries 0.2, and the call with 0.2 carries
    // nothing, which ends the chain: three calls, two of them re-runs.
    receiver.carried = {0.3f, 0.2f, 0.0f};
    float dt = 0.05f;
    receiver.RunUpdate(&dt);
    ASSERT_EQ(receiver.calls.size(), 3u);
    EXPECT_EQ(receiver.calls[1].dt, 0.3f);
    EXPECT_EQ(receiver.calls[2].dt, 0.2f);
    EXPECT_TRUE(receiver.calls[0].inMainUpdate);
    EXPECT_FALSE(receiver.calls[1].inMainUpdate);
    EXPECT_FALSE(receiver.calls[2].inMainUpdate);
    // The flag is not put back at the end of the run, so after re-runs it still reads false.
    EXPECT_FALSE(receiver.InMainUpdate());
    EXPECT_EQ(receiver.DroppedReruns(), 0);
    EXPECT_EQ(receiver.TakeRerunsMade(), 2);
}

TEST(MessageReceiver, AReceiverCarryingTimeOnEveryCallIsCutShortAndCounted) {
    ScriptedReceiver receiver;
    // The one entry repeats, so each call asks for another and only the limit of kMaxReruns ends
    // the run.
    receiver.carried = {0.1f};
    float dt = 0.1f;
    EXPECT_TRUE(receiver.RunUpdate(&dt));
    EXPECT_EQ(receiver.calls.size(), size_t(1 + MessageReceiver::kMaxReruns));
    EXPECT_EQ(receiver.DroppedReruns(), 1);
    // The time left over at the cut is thrown away, so it cannot start re-runs in the next frame.
    EXPECT_EQ(receiver.CarriedTime(), 0.0f);

    receiver.carried = {0.0f};
    receiver.calls.clear();
    receiver.RunUpdate(&dt);
    EXPECT_EQ(receiver.calls.size(), 1u);
    // The drop count adds up over runs: a run that is not cut leaves it at 1.
    EXPECT_EQ(receiver.DroppedReruns(), 1);
    // The second run made no re-runs, so the total still holds those of the first until it is
    // taken.
    EXPECT_EQ(receiver.TakeRerunsMade(), MessageReceiver::kMaxReruns)
        << "the cut run's re-runs count";
}

TEST(MessageReceiver, APausedApplicationGivesOneUpdateOfNoTime) {
    MainFramework* app = CreateMainFramework("");
    ASSERT_NE(app, nullptr);
    // The receiver is not handed the application; an open menu reaches it through the framework
    // created above.
    app->menuOpen = true;
    ScriptedReceiver receiver;
    receiver.SetExtraTime(0.5f);
    float dt = 0.25f;
    receiver.RunUpdate(&dt);
    // Deleted before the checks, because a failing ASSERT returns at once and would leave the
    // paused application behind for later tests.
    delete app;
    // The pause is written back to the caller's step as 0. Extra time is not held back by it and
    // still runs with its full 0.5.
    EXPECT_EQ(dt, 0.0f);
    ASSERT_EQ(receiver.calls.size(), 2u);
    EXPECT_EQ(receiver.calls[0].dt, 0.0f);
    EXPECT_EQ(receiver.calls[1].dt, 0.5f);
}

TEST(ActorMessage, AValueIsReadOnlyAsTheKindItWasMadeOf) {
    // A pointer above 4 GB keeps its upper half.
    auto* actor = reinterpret_cast<Actor*>(uintptr_t(0x7FFF12345678ull));
    // The address is made up, so it may be compared but never followed. Cut to 32 bits it would
    // read 0x12345678 and fail the comparison below.
    const ActorMessage greet = ActorMessage::WithActor(MsgGreet, actor);
    EXPECT_EQ(greet.type, 2);
    EXPECT_EQ(greet.GetActor(), actor);
    // Asking for another kind gives 0 or null, not the pointer's bits read as something else.
    EXPECT_EQ(greet.GetNumber(), 0);
    EXPECT_EQ(greet.GetServePoint(), nullptr);

    ServePoint point;
    const ActorMessage free = ActorMessage::WithServePoint(MsgServePointFree, &point);
    EXPECT_EQ(free.GetServePoint(), &point);
    EXPECT_EQ(free.GetActor(), nullptr);

    // A negative number has to keep its sign.
    const ActorMessage mess = ActorMessage::Number(MsgFloorMess, -7);
    EXPECT_EQ(mess.GetNumber(), -7);
    EXPECT_EQ(mess.GetActor(), nullptr);
    EXPECT_EQ(ActorMessage::Plain(MsgTakeBreak).GetNumber(), 0);
}

}  // namespace
