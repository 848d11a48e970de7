// The boot's logo step with the generated logo movie playing.

#include <algorithm>

#include "engine/d3d9/device_cache.h"
#include "framework/app/movie_player.h"
#include "framework/app/win_main.h"
#include "game/fakes/fake_log.h"
#include "platform/d3d9/recording/recording.h"
#include "platform/win32/messages.h"
#include "tests/framework/app/shell_fixture.h"
#include "tools/mkdata/logo_movie.h"

namespace app_test {
namespace {

int Entry() { return WinMain(nullptr, nullptr, "", win32::SW_SHOWNORMAL); }

// The player asks for the device when its first picture is ready: the quit
// comes while that picture is shown.
d3d9::IDirect3DDevice9* DeviceThenQuit() {
    win32::PostQuitMessage(0);
    return RwDxDevice_GetUncached();
}

TEST_F(ShellTest, AQuitDuringTheLogoMovieEndsItAndTheProgram) {
    ASSERT_TRUE(Mkdata_WriteLogoMovie(DataPath("")));
    const MoviePlayerHooks quitting = {DeviceThenQuit, nullptr};
    SetMoviePlayerHooks(&quitting);
    EXPECT_EQ(Entry(), 2);
    SetMoviePlayerHooks(nullptr);
    EXPECT_TRUE(Shell().boxes.empty());
    // One picture drawn, then the movie stopped at the quit.
    EXPECT_GE(d3d9::Recording().log.Count("DrawPrimitiveUP"), 1u);
    const auto& lines = FakeLog_Lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "CreateCompanyAndTables"), 0);
}

}  // namespace
}  // namespace app_test
