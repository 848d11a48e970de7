#include "bench/program_run.h"

#include "app/boot/program_install.h"
#include "framework/app/main_framework.h"
#include "framework/app/screen_manager.h"
#include "framework/app/win_main.h"
#include "game/screens/title_screen.h"
#include "platform/win32/messages.h"
#include "tools/mkdata/data_directory.h"

namespace bench {
namespace {

constexpr int64_t kFramesPerSecond = 30;

test::ShellClock SeamsClock(ProgramClock clock) {
    return clock == ProgramClock::real ? test::ShellClock::Real : test::ShellClock::Manual;
}

}  // namespace

ProgramRun::ProgramRun(const std::string& prefix, test::ShellBackend backend, ProgramClock clock)
    : backend_(backend), folder_(prefix), seams_(folder_.Path(), backend, SeamsClock(clock)) {
    if (clock == ProgramClock::frames)
        runSeams_.emplace(FrameTicks, kFramesPerSecond);
    else
        runSeams_.emplace();
    prepared_ = seams_.Installed() && Mkdata_WriteDataDirectory(folder_.Path() + "/bin/GameData") &&
                Mkdata_WriteFile(folder_.Path() + "/bin/skorrel.ini", test::kScriptedRunIni);
    gFrames = 0;
}

ProgramRun::~ProgramRun() { gRun = nullptr; }

std::string ProgramRun::Play() {
    if (!prepared_) return "the program's folder could not be made";
    Program_Install(test::ShellDeviceFactory(backend_));
    gRun = this;
    win32::SetFramePumpCallback(Pump);
    const int code = WinMain(nullptr, nullptr, "", win32::SW_SHOWNORMAL);
    if (!player_.Failure().empty()) return "stuck at: " + player_.Failure();
    if (!test::Shell().boxes.empty()) return "a message box: " + test::Shell().boxes.front();
    if (code != 0) return "the program ended with " + std::to_string(code);
    return {};
}

void ProgramRun::Pump() {
    ++gFrames;
    gRun->player_.Frame();
    if (gRun->player_.Done()) win32::PostQuitMessage(0);
}

int Mode() {
    const MainFramework* app = GetApplication();
    return app && app->screens ? app->screens->GetMode() : 0;
}

bool OnTheTitle() {
    const auto* title = dynamic_cast<const TitleScreen*>(GetScreenById(ScreenId::Title));
    return Mode() == GameMode::Title && title && title->active &&
           title->currentPage == TitleScreen::kMainPage;
}

}  // namespace bench
