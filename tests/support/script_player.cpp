/*
 * Plays a queue of input actions against the running program, one call of Frame at a time. The
 * builder methods only append actions, each stamped with the current step's name; Frame then runs
 * the front action and drops it once Run says it is over. waited_ counts the frames the front
 * action has been held and is shared by waits and moves. A wait or move past its bound sets
 * failure_, which makes Done true and leaves the remaining actions unplayed.
 */
#include "tests/support/script_player.h"

#include "platform/d3d9/recording/recording.h"
#include "platform/dinput/dinput.h"
#include "tests/platform/dinput/sdl_events.h"

namespace test {

namespace {

// Frames a move may take: the pointer is clamped to the window, so a target
// outside it is never reached.
constexpr int32_t kMoveFrames = 8;

}  // namespace

ScriptPlayer& ScriptPlayer::Add(Action action) {
    action.step = currentStep_;
    actions_.push_back(std::move(action));
    return *this;
}

ScriptPlayer& ScriptPlayer::Step(std::string name, Condition ready, int32_t bound) {
    currentStep_ = std::move(name);
    Action wait(Kind::Wait);
    wait.ready = std::move(ready);
    wait.bound = bound;
    return Add(std::move(wait));
}

ScriptPlayer& ScriptPlayer::Key(SDL_Scancode key) {
    Action down(Kind::KeyDown);
    down.key = key;
    Action up(Kind::KeyUp);
    up.key = key;
    return Add(std::move(down)).Add(std::move(up));
}

ScriptPlayer& ScriptPlayer::MoveTo(PointSource point) {
    Action move(Kind::Move);
    move.bound = kMoveFrames;
    move.point = std::move(point);
    return Add(std::move(move));
}

ScriptPlayer& ScriptPlayer::Button(uint8_t button, bool down) {
    Action press(down ? Kind::ButtonDown : Kind::ButtonUp);
    press.button = button;
    return Add(std::move(press));
}

ScriptPlayer& ScriptPlayer::Click(PointSource point, uint8_t button) {
    return MoveTo(std::move(point)).Button(button, true).Button(button, false);
}

ScriptPlayer& ScriptPlayer::Then(std::function<void()> call) {
    Action run(Kind::Call);
    run.call = std::move(call);
    return Add(std::move(run));
}

void ScriptPlayer::Frame() {
    ++frames_;
    d3d9::Recording().log.Clear();
    while (!Done() && Run(actions_.front())) {
        const Kind kind = actions_.front().kind;
        // Waits, moves and calls end without sending an event, so the next action may run in the
        // same frame. A key or button event ends the frame, which keeps a press and its release in
        // separate frames.
        const bool tookFrame = kind != Kind::Wait && kind != Kind::Move && kind != Kind::Call;
        actions_.pop_front();
        // Must return to 0 for the next action: a move reads its target only while the count is 0.
        waited_ = 0;
        if (tookFrame) return;
    }
}

bool ScriptPlayer::Run(Action& action) {
    using namespace dinput_test;
    switch (action.kind) {
        case Kind::Wait:
            if (action.ready()) return true;
            // With a bound of 8, eight frames may find the condition false; the ninth fails the
            // script.
            if (++waited_ > action.bound)
                failure_ = "step \"" + action.step + "\" waited past its bound of " +
                           std::to_string(action.bound) + " frames";
            return false;
        case Kind::KeyDown:
        case Kind::KeyUp:
            dinput::DirectInput_Deliver(KeyEvent(action.key, action.kind == Kind::KeyDown));
            return true;
        case Kind::ButtonDown:
        case Kind::ButtonUp:
            dinput::DirectInput_Deliver(
                ButtonEvent(action.button, action.kind == Kind::ButtonDown));
            return true;
        case Kind::Move:
            return Move(action);
        case Kind::Call:
            action.call();
            return true;
    }
    return true;
}

// One axis a frame; done, without an event, once the pointer is there. The
// place is read once, as the move starts.
bool ScriptPlayer::Move(Action& action) {
    if (waited_ == 0) target_ = action.point();
    const ScriptPoint at = pointer_();
    if (at.x == target_.x && at.y == target_.y) return true;
    if (++waited_ > action.bound) {
        failure_ = "step \"" + action.step + "\": the pointer stayed at " + std::to_string(at.x) +
                   "," + std::to_string(at.y) + " short of " + std::to_string(target_.x) + "," +
                   std::to_string(target_.y);
        return false;
    }
    using namespace dinput_test;
    // The x axis goes first. If the pointer follows exactly, going from 0,0 to 5,3 sends 5,0, then
    // 0,3, and the third frame finds it there and goes on to the next action.
    dinput::DirectInput_Deliver(at.x != target_.x ? MotionEvent(target_.x - at.x, 0)
                                                  : MotionEvent(0, target_.y - at.y));
    return false;
}

}  // namespace test
