// The boot's logo step with the generated logo movie playing.

#include <algorithm>

#include "framework/app/win_main.h"
#include "game/fakes/fake_log.h"
#include "platform/d3d9/recording/recording.h"
#include "platform/win32/messages.h"
#include "tests/framework/app/shell_fixture.h"
#include "tools/mkdata/logo_movie.h"

namespace app_test {
namespace {

int Entry() { return WinMain(nullptr, nullptr, "", win32::SW_SHOWNORMAL); }

TEST_F(ShellTest, AQuitDuringTheLogoMovieEndsItAndTheProgram) {
    ASSERT_TRUE(Mkdata_WriteLogoMovie(DataPath("")));
    win32::PostQuitMessage(0);
    EXPECT_EQ(Entry(), 2);
    EXPECT_TRUE(Shell().boxes.empty());
    // It was playing: its two tiles were made and its frames presented.
    EXPECT_GE(d3d9::Recording().log.Count("DrawPrimitiveUP"), 2u);
    const auto& lines = FakeLog_Lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "CreateCompanyAndTables"), 0);
}

}  // namespace
}  // namespace app_test
