#pragma once

// A scripted user for in-process runs of the program, played one frame at a
// time from the frame pump callback. Each step waits, for at most a bound of
// frames, until its condition on the program objects holds, then hands the
// input layer its events: keys down and up, relative motion one axis a frame
// (the mouse accelerates a frame's later records, so one record a frame
// lands the pointer exactly), buttons down and up. A wait past its bound
// stops the script and names the step.

#include <SDL.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

namespace test {

struct ScriptPoint {
    int32_t x = 0;
    int32_t y = 0;
};

class ScriptPlayer {
public:
    using Condition = std::function<bool()>;
    // Where the program's pointer is now.
    using PointerReader = std::function<ScriptPoint()>;
    // A place read when the move starts: where a button is then.
    using PointSource = std::function<ScriptPoint()>;

    explicit ScriptPlayer(PointerReader pointer) : pointer_(std::move(pointer)) {}

    // Starts a step: its actions wait until ready holds, at most bound frames.
    ScriptPlayer& Step(std::string name, Condition ready, int32_t bound);
    // Down this frame, up the next.
    ScriptPlayer& Key(SDL_Scancode key);
    // Relative motion until the pointer is at the point (bounded too).
    ScriptPlayer& MoveTo(PointSource point);
    ScriptPlayer& Button(uint8_t button, bool down);
    // Moves there, then the button down and up on the next frames.
    ScriptPlayer& Click(PointSource point, uint8_t button = SDL_BUTTON_LEFT);
    // Runs once, in the frame the step reaches it (a test's checks).
    ScriptPlayer& Then(std::function<void()> call);

    // One frame of the script: the recording device's log is cleared (a long
    // run would keep every frame's calls), then the current action runs.
    void Frame();
    bool Done() const { return actions_.empty() || !failure_.empty(); }
    // Empty while nothing failed.
    const std::string& Failure() const { return failure_; }
    int32_t Frames() const { return frames_; }

private:
    enum class Kind { Wait, KeyDown, KeyUp, Move, ButtonDown, ButtonUp, Call };
    struct Action {
        explicit Action(Kind k) : kind(k) {}
        Kind kind;
        std::string step;
        Condition ready;
        int32_t bound = 0;
        SDL_Scancode key = SDL_SCANCODE_UNKNOWN;
        uint8_t button = 0;
        PointSource point;
        std::function<void()> call;
    };

    ScriptPlayer& Add(Action action);
    // True when the action is over; false to run it again next frame.
    bool Run(Action& action);
    bool Move(Action& action);

    PointerReader pointer_;
    std::deque<Action> actions_;
    std::string currentStep_;
    std::string failure_;
    ScriptPoint target_;
    int32_t waited_ = 0;
    int32_t frames_ = 0;
};

}  // namespace test
