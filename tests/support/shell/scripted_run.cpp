/*
 * Pins the sound device and local time for a repeatable run, then clears them together with the
 * callbacks the run may have installed.
 */
#include "tests/support/shell/scripted_run.h"

#include "framework/app/app_ui_hooks.h"
#include "framework/app/game_hooks.h"
#include "platform/dsound/dsound_test.h"
#include "platform/win32/local_time.h"
#include "platform/win32/messages.h"

namespace test {

// Make this after ProgramSeams, whose constructor sets the counter too; its destructor, not this
// class's, puts the counter back.
ScriptedRunSeams::ScriptedRunSeams(win32::CounterSource frames, int64_t framesPerSecond)
    : ScriptedRunSeams() {
    win32::SetPerformanceCounterSource(frames, framesPerSecond);
}

ScriptedRunSeams::ScriptedRunSeams() {
    const dsound::DirectSoundTestSetup quiet{.refuseCreate = false, .manualMix = true};
    dsound::DirectSound_SetTestSetup(&quiet);
    const win32::SYSTEMTIME day{2026, 3, 6, 14, 10, 30, 0, 0};
    win32::SetLocalTimeForTest(&day);
}

ScriptedRunSeams::~ScriptedRunSeams() {
    win32::SetFramePumpCallback(nullptr);
    win32::SetLocalTimeForTest(nullptr);
    dsound::DirectSound_SetTestSetup(nullptr);
    SetGameHooks(nullptr);
    SetAppUiHooks(nullptr);
}

}  // namespace test
