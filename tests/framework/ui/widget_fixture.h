#pragma once

// The widgets' world: the application object with its input and the video
// subsystem's rasters (the menu camera draws onto them), the toolkit's game
// hooks as recording fakes, a sound interface that records what it plays,
// and helpers that feed the mouse and read the quads the layers drew.

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "tests/framework/ui/ui_fixture.h"
#include "tests/support/ui/flicker_free_time.h"
#include "tests/support/ui/recording_sound.h"

class MainFramework;
class MouseDevice;
struct RwTex;

namespace ui_test {

using test::RecordingSound;

// One textured or plain quad as the layers sent it.
struct Quad {
    intptr_t raster;  // 0 for none
    float x, y, w, h;
    float u0, v0, u1, v1;
    uint32_t colour;
};

class WidgetTest : public LayerUiTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The pointer placed without motion.
    void PointAt(int x, int y);
    // One input frame with these events.
    void InputFrame(std::initializer_list<SDL_Event> events = {});
    // The left button down (a frame), then up (a frame).
    void LeftDown();
    void LeftUp();
    // A texture with one reference, for a widget to own.
    static RwTex* Texture(int32_t width, int32_t height);
    // Stores a localised text under its key (group x 256 + entry).
    static void SetText(int key, const std::string& text);
    // A test font of 10 x 10 cells for 'a' to 'h', a space 5 wide, selected.
    int LoadLetters();
    // The drawn strips of four vertices, with the texture bound for each.
    std::vector<Quad> Quads() const;

    MainFramework* app = nullptr;
    MouseDevice* mouse = nullptr;
    RecordingSound* sound = nullptr;
};

using test::FlickerFreeTime;

}  // namespace ui_test
