#pragma once
// The whole program for a benchmark: booted in-process by its own boot
// function over the sample data at 800 x 600 windowed, with no audio thread,
// on the chosen device backend, and played by a script from the frame pump
// until the script is done. One run lives at a time, and plays once.

#include <cstdint>
#include <optional>
#include <string>

#include "bench/data_folder.h"
#include "tests/support/script_player.h"
#include "tests/support/shell/program_seams.h"
#include "tests/support/shell/scripted_run.h"

namespace bench {

// frames: the counter steps one count a frame at 30 counts a second and the
// pacer never sleeps, so frames are alike however long they take. real: the
// monotonic clock and the pacer's own sleeps, the loop as it runs.
enum class ProgramClock { frames, real };

class ProgramRun {
public:
    // `prefix` names the program's temporary folder.
    ProgramRun(const std::string& prefix, test::ShellBackend backend, ProgramClock clock);
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    test::ScriptPlayer& Player() { return player_; }
    // Boots the program and plays the script; empty, or what went wrong.
    std::string Play();
    // The frames clock a frame on, for frames the caller runs outside the
    // program's loop.
    static void CountFrame() { ++gFrames; }

private:
    static int64_t FrameTicks() { return gFrames; }
    static void Pump();

    // The frame pump has no argument: the run playing and its frame count.
    static inline ProgramRun* gRun = nullptr;
    static inline int64_t gFrames = 0;

    test::ShellBackend backend_;
    DataFolder folder_;
    test::ProgramSeams seams_;
    std::optional<test::ScriptedRunSeams> runSeams_;
    test::ScriptPlayer player_{[] { return test::ScriptPoint{}; }};
    bool prepared_ = false;
};

// The screen manager's mode; 0 before there is one.
int Mode();
// The title's main page is the active screen.
bool OnTheTitle();
// Processor seconds of every thread of the process so far.
double ProcessCpuSeconds();

// The script's steps from the title into Seattle: a full campaign started
// as the title's button starts it, Seattle entered as the country map's OK
// button enters it. `wait` bounds each step in frames.
void IntoSeattle(test::ScriptPlayer& player, int32_t wait);
// The first site standing for sale in the city shown (its store shown as
// the player's, with no shop yet) bought as the tutorial buys it: the
// purchase confirmed and the city's prompt open. False when none stands.
bool BuyFirstFreeSite();

}  // namespace bench
