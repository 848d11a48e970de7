// Fuzz target: the settings file beside the program, read by the video
// subsystem as it opens on the window (the display mode and the windowed
// placement), then placed again, its rasters made and resized to sizes the
// window may take (each resize writes the file back, and the next placement
// reads that), switched to the mode it found, and closed.

#include <memory>
#include <string_view>

#include "framework/app/video_subsystem.h"
#include "game_shell.h"
#include "harness.h"
#include "platform/win32/fake_window.h"

namespace {

constexpr char kSettingsFile[] = "bin/skorrel.ini";

struct WindowSize {
    int width;
    int height;
};
constexpr WindowSize kWindowSizes[] = {{800, 600}, {1, 1}, {0, -5}, {4096, 3072}};

void resizeAndPlace(VideoSubsystem& video) {
    for (const WindowSize& size : kWindowSizes) {
        video.Resize(size.width, size.height);
        video.GetAspect();
        video.ApplyWindowMode();
    }
}

void playSettings(fuzz::GameShell& shell, std::string_view input) {
    shell.WriteFile(kSettingsFile, input);
    win32::FakeWindow window(1024, 768);
    const std::unique_ptr<VideoSubsystem> video(CreateVideoSubsystem());
    if (!video) fuzz::Fail("no video subsystem");
    if (video->Open(&window, true)) {
        video->ApplyWindowMode();
        if (video->CreateRasters()) resizeAndPlace(*video);
        video->SwitchVideoMode(video->FindVideoMode(), video->IsFullScreen());
        video->DestroyRasters();
    }
    video->Close();
}

}  // namespace

VELLORAN_FUZZ_TARGET(settings) { return fuzz::RunGame(data, size, playSettings); }
