#include "tests/framework/app/shell_fixture.h"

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
    SetGameHooks(nullptr);
    SetAppUiHooks(nullptr);
    test::ShellFixture::TearDown();
}

}  // namespace app_test
