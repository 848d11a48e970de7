#pragma once
// What a scripted run of the whole program sets round it, for the road and
// the program's benchmarks alike: the performance counter stepped by the
// caller's frame count (or left as the program seams chose it), the sound
// device mixing only on request (an audio thread would draw random numbers
// whenever the device asks, between any two frames) and a mid-morning on a
// day without the title's banner. Leaving puts them back, with the frame
// pump and the program's hook records.

#include "platform/win32/timer.h"

namespace test {

// The settings file of an 800 x 600 windowed run.
inline constexpr char kScriptedRunIni[] = "[Video]\r\nFullScreen=0\r\nWinW=800\r\nWinH=600\r\n";

class ScriptedRunSeams {
public:
    ScriptedRunSeams(win32::CounterSource frames, int64_t framesPerSecond);
    // The counter left as it is.
    ScriptedRunSeams();
    ~ScriptedRunSeams();
    ScriptedRunSeams(const ScriptedRunSeams&) = delete;
    ScriptedRunSeams& operator=(const ScriptedRunSeams&) = delete;
};

}  // namespace test
