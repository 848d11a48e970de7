#pragma once

// The engine on the recording device with the application's texture hooks,
// the current directory in a generated data directory, and helpers that
// write fonts of chosen cells beside the generated ones.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/camera.h"
#include "framework/app/layer_2d.h"
#include "framework/app/video_subsystem.h"
#include "framework/ui/font_metrics.h"
#include "platform/win32/fake_window.h"
#include "tests/framework/app/shell_fixture.h"
#include "tests/support/engine_call_log.h"

namespace ui_test {

// A cell of a test font in pixels of the 256 x 32 test atlas.
struct Cell {
    char16_t code;
    int32_t x, y, w, h;
    float before = 0.0f;
    float after = 0.0f;
};

class UiTest : public app_test::ShellTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes "Misc/Textures/<name>.png" (a 256 x 32 atlas) and "<name>.dat"
    // from the header line and the cells.
    void WriteFont(const std::string& name, const std::string& header,
                   const std::vector<Cell>& cells);
    void WriteMetrics(const std::string& name, const std::string& text);
    // Loads a font of these cells (border 0 unless given) and selects it.
    int LoadCells(const std::string& name, const std::vector<Cell>& cells, int border = 0);

    win32::FakeWindow window{1024, 768};
    std::unique_ptr<VideoSubsystem> video{CreateVideoSubsystem()};
};

// UiTest with the twelve layers, a 256 x 128 camera on a frame and a log of
// what the layers send the engine when they render.
class LayerUiTest : public UiTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // One layer frame on the camera: the log cleared, begin, draw, end (the
    // layers render into the log).
    void Frame(const std::function<void()>& draw);

    RwCamera* camera = nullptr;
    std::unique_ptr<test::EngineCallLog> log;
};

// The metrics line of a cell: seven hexadecimal words.
std::string MetricsLine(const Cell& cell);

}  // namespace ui_test
