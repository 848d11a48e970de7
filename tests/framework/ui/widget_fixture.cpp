/*
 * Builds the application on top of the layer fixture, feeds it mouse input and turns logged draws
 * back into rectangles. SetUp lends the application the fixture's video subsystem, gives it an
 * input manager and installs the recording sound; TearDown undoes this before the base class
 * closes the engine. InputFrame passes events through the input manager, while Quads reads the log
 * that the last Frame filled.
 */
#include "tests/framework/ui/widget_fixture.h"

#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "framework/app/input_manager.h"
#include "framework/app/main_framework.h"
#include "framework/app/mouse_device.h"
#include "framework/app/sound_interfaces.h"
#include "framework/app/text_table.h"
#include "framework/ui/widget.h"
#include "game/fakes/fake_game.h"
#include "game/fakes/fake_log.h"
#include "platform/dinput/dinput.h"

namespace ui_test {

void WidgetTest::SetUp() {
    LayerUiTest::SetUp();
    // The fakes are global, so settings and log lines from an earlier test are cleared first.
    FakeGame_Setup() = {};
    FakeLog_SetRecording(true);
    FakeLog_Clear();
    app = CreateMainFramework("");
    app->video = video.get();
    app->input = new InputManager(&window);
    ASSERT_TRUE(app->input->SetEnabled(true));
    mouse = app->input->GetMouse();
    ASSERT_NE(mouse, nullptr);
    ASSERT_TRUE(video->CreateRasters());
    sound = new RecordingSound();
    gSoundInterface = sound;
}

void WidgetTest::TearDown() {
    // The fixture's unique_ptr owns the video subsystem, so the application must let go of it
    // before shutting down.
    app->video = nullptr;  // the fixture's
    app->Shutdown();       // input and the sound interface
    delete app;
    video->DestroyRasters();
    FakeLog_SetRecording(false);
    FakeLog_Clear();
    LayerUiTest::TearDown();
}

void WidgetTest::PointAt(int x, int y) {
    mouse->SetX(x);
    mouse->SetY(y);
}

void WidgetTest::InputFrame(std::initializer_list<SDL_Event> events) {
    // The events are all delivered before the single update, so they fall in the same frame. An
    // empty list just advances input by 0.016 seconds.
    for (const SDL_Event& event : events) dinput::DirectInput_Deliver(event);
    app->input->Update(0.016f);
}

void WidgetTest::LeftDown() {
    SDL_Event event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = SDL_BUTTON_LEFT;
    InputFrame({event});
}

void WidgetTest::LeftUp() {
    SDL_Event event{};
    event.type = SDL_MOUSEBUTTONUP;
    event.button.button = SDL_BUTTON_LEFT;
    InputFrame({event});
}

RwTex* WidgetTest::Texture(int32_t width, int32_t height) {
    return RwTex_Create(RwSurface_Create(width, height, 32, RW_SURFACE_TEXTURE));
}

void WidgetTest::SetText(int key, const std::string& text) {
    // Key 0x0203 becomes the line "2 3 Text ...": the group is the high part and the entry the low
    // byte.
    const std::string line =
        std::to_string(key >> 8) + " " + std::to_string(key & 0xFF) + " Text " + text + "\r\n";
    std::vector<uint8_t> bytes;
    // Widens the line to little-endian UTF-16 by adding a zero byte, so "A" is 41 00. This suits
    // ASCII text; UTF-8 sequences are not decoded.
    for (char c : line) {
        bytes.push_back(static_cast<uint8_t>(c));
        bytes.push_back(0);
    }
    Unicode::ReadTable(bytes.data(), bytes.size());
}

int WidgetTest::LoadLetters() {
    std::vector<Cell> cells = {{u' ', 100, 0, 5, 10}};
    // Cells start 12 pixels apart, leaving a gap of 2; "h" ends at 94, clear of the space at 100.
    for (char16_t c = u'a'; c <= u'h'; ++c) cells.push_back({c, (c - u'a') * 12, 0, 10, 10});
    return LoadCells("tx8_font_letters", cells);
}

std::vector<Quad> WidgetTest::Quads() const {
    std::vector<Quad> quads;
    intptr_t raster = 0;
    for (const test::EngineCall& call : log->Calls()) {
        // Remembers the latest texture binding, which applies to the draws after it until the next
        // one.
        if (call.kind == test::EngineCall::State && call.state == 1) raster = call.value;
        // Glyphs go out as indexed draws, so text is left out of the result.
        if (call.kind != test::EngineCall::Draw2D || call.vertices.size() != 4) continue;
        const auto& v = call.vertices;
        // Strips run top-left, bottom-left, top-right, bottom-right; the
        // colour rectangle the other way round.
        const float left = std::min(v[0].x, v[3].x), top = std::min(v[0].y, v[3].y);
        // Vertices 0 and 3 are opposite corners in both orders, so minimum and maximum give the
        // same rectangle either way.
        const float right = std::max(v[0].x, v[3].x), bottom = std::max(v[0].y, v[3].y);
        quads.push_back({raster, left, top, right - left, bottom - top, v[0].u, v[0].v, v[3].u,
                         v[3].v, v[0].colour});
    }
    return quads;
}

}  // namespace ui_test
