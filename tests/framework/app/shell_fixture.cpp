/*
 * Lays the fake game's hooks and log recording over the base fixture once that is up, and ends the
 * recording and resets the application context before the base is torn down.
 */
#include "tests/framework/app/shell_fixture.h"

#include "framework/app/app_context.h"
#include "framework/app/win_main.h"
#include "platform/win32/window.h"

namespace app_test {

void ShellTest::SetUp() {
    test::ShellFixture::SetUp();
    FakeGame_Setup() = {};
    hooks = FakeGame_Hooks();
    SetGameHooks(&hooks);
    uiHooks = FakeGame_AppUiHooks();
    SetAppUiHooks(&uiHooks);
    FakeLog_SetRecording(true);
    FakeLog_Clear();
}

void ShellTest::TearDown() {
    FakeLog_SetRecording(false);
    FakeLog_Clear();
    AppContext_Reset();
    test::ShellFixture::TearDown();
}

int Entry() { return WinMain(nullptr, nullptr, "", win32::SW_SHOWNORMAL); }

}  // namespace app_test
