#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/image/texture.h"
#include "framework/app/layer_2d.h"
#include "framework/app/main_framework.h"
#include "framework/ui/hover_tip.h"
#include "framework/ui/nine_panel.h"
#include "framework/ui/text_button.h"
#include "framework/ui/text_measure.h"
#include "tests/framework/ui/widget_fixture.h"

namespace ui_test {
namespace {

// Names the events it receives, and can delete a widget from a callback.
struct Recorder {
    std::vector<std::string> events;
    Widget* doomed = nullptr;
    void Press(int32_t value) { events.push_back("press " + std::to_string(value)); }
    void Release(int32_t) { events.push_back("release"); }
    void Over(int32_t) { events.push_back("over"); }
    void Out(int32_t) { events.push_back("out"); }
    void PressAndDelete(int32_t) {
        events.push_back("deleting");
        delete doomed;
        doomed = nullptr;
    }
};

void Listen(Widget& widget, Recorder& recorder, int32_t argument) {
    widget.onPress = MakeCallback(&recorder, &Recorder::Press, argument);
    widget.onRelease = MakeCallback(&recorder, &Recorder::Release);
    widget.onRollOver = MakeCallback(&recorder, &Recorder::Over);
    widget.onRollOut = MakeCallback(&recorder, &Recorder::Out);
}

using WidgetEventsTest = WidgetTest;

TEST_F(WidgetEventsTest, PressesGoToTheInnermostWidgetInsideItsOpenRectangle) {
    Recorder parentLog, childLog;
    Widget parent(100, 100, 200, 100);
    auto* child = new Widget(10, 10, 50, 20);  // 110..160 x 110..130 on screen
    parent.AddChild(child);
    Listen(parent, parentLog, 1);
    Listen(*child, childLog, 2);

    EXPECT_TRUE(parent.HandleMouse(0, 0, 0, 1, 0, 120, 120));
    EXPECT_EQ(childLog.events, (std::vector<std::string>{"press 2"}));
    EXPECT_TRUE(parentLog.events.empty());

    // On the child's edge the pointer is outside it: the parent takes it.
    childLog.events.clear();
    EXPECT_TRUE(parent.HandleMouse(0, 0, 0, 1, 0, 160, 120));
    EXPECT_EQ(childLog.events, (std::vector<std::string>{"out"}));
    EXPECT_EQ(parentLog.events, (std::vector<std::string>{"press 1"}));
    // On the parent's own edge: outside, and not swallowed.
    parentLog.events.clear();
    EXPECT_FALSE(parent.HandleMouse(0, 0, 0, 1, 0, 100, 120));
    EXPECT_EQ(parentLog.events, (std::vector<std::string>{"out"}));

    // A right-button press while that button is held: no press, no roll-over.
    SDL_Event right{};
    right.type = SDL_MOUSEBUTTONDOWN;
    right.button.button = SDL_BUTTON_RIGHT;
    InputFrame({right});
    childLog.events.clear();
    parentLog.events.clear();
    EXPECT_TRUE(parent.HandleMouse(0, 0, 0, 2, 0, 120, 120));  // top-level, inside
    EXPECT_TRUE(childLog.events.empty());
    EXPECT_TRUE(parentLog.events.empty());
    // Moving while a button is held changes no roll-over either.
    EXPECT_TRUE(parent.HandleMouse(5, 0, 0, 0, 0, 125, 120));
    EXPECT_TRUE(childLog.events.empty());
}

TEST_F(WidgetEventsTest, AnInvisibleTopLevelPanelPassesPressesToItsButtonsOnly) {
    Recorder panelLog, buttonLog;
    Widget panel(0, 0, 300, 300);
    panel.SetAlpha(0);
    auto* button = new Widget(10, 10, 30, 30);
    panel.AddChild(button);
    Listen(panel, panelLog, 0);
    Listen(*button, buttonLog, 0);
    EXPECT_TRUE(panel.HandleMouse(0, 0, 0, 1, 0, 20, 20));
    EXPECT_EQ(buttonLog.events, (std::vector<std::string>{"press 0"}));
    EXPECT_FALSE(panel.HandleMouse(0, 0, 0, 1, 0, 200, 200));
    EXPECT_TRUE(panelLog.events.empty());

    // Hidden or disabled: nothing at all.
    buttonLog.events.clear();
    panel.enabled = 0;
    EXPECT_FALSE(panel.HandleMouse(0, 0, 0, 1, 0, 20, 20));
    panel.enabled = 1;
    panel.visible = 0;
    EXPECT_FALSE(panel.HandleMouse(0, 0, 0, 1, 0, 20, 20));
    EXPECT_TRUE(buttonLog.events.empty());
}

TEST_F(WidgetEventsTest, AButtonDeletedByItsPressIsNotTouchedAgain) {
    // The whole tree goes, as a popup's tick deletes both panels: the
    // sanitizers fail this test if anything of it is read afterwards.
    Recorder recorder;
    auto* panel = new NinePanel(0, 0, 300, 200);
    auto* button = new TextButton(10, 10, 30, 30, nullptr);
    panel->AddChild(button);
    panel->AddChild(new TextButton(100, 10, 30, 30, nullptr));
    recorder.doomed = panel;
    button->onPress = MakeCallback(&recorder, &Recorder::PressAndDelete);
    EXPECT_TRUE(panel->HandleMouse(0, 0, 0, 1, 0, 20, 20));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"deleting"}));
    EXPECT_FALSE(Widget::IsLive(button));

    // A surviving button is idle again after its press.
    TextButton kept(0, 0, 30, 30, nullptr);
    kept.onPress = MakeCallback(&recorder, &Recorder::Press);
    EXPECT_TRUE(kept.HandleMouse(0, 0, 0, 1, 0, 5, 5));
    EXPECT_EQ(kept.state, TextButton::State::Idle);
}

// A panel's update turns its buttons idle before it follows the still
// pointer: the hovered one keeps its look, and its sound and callbacks still
// come once per entry and once per exit.
TEST_F(WidgetEventsTest, AnUpdatedPanelsHoveredButtonPlaysItsSoundOncePerEntry) {
    NinePanel panel(0, 0, 200, 100);
    auto* button = new TextButton(10, 10, 50, 20, nullptr);
    button->SetHoverLook(nullptr, "MenuSounds/SelectedBeep");
    panel.AddChild(button);
    Recorder recorder;
    Listen(*button, recorder, 0);
    PointAt(20, 20);
    for (int frame = 0; frame < 3; ++frame) panel.Update();
    EXPECT_EQ(button->state, TextButton::State::Hover);
    PointAt(150, 80);
    panel.Update();
    PointAt(20, 20);
    panel.Update();
    EXPECT_EQ(sound->played,
              (std::vector<std::string>{"MenuSounds/SelectedBeep", "MenuSounds/SelectedBeep"}));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"over", "out", "over"}));
}

TEST_F(WidgetEventsTest, RollOverPlaysItsSoundOncePerEntryAndTheTooltipShowsAfterASecond) {
    TextButton button(10, 10, 50, 20, u"Tip");
    button.SetHoverLook(nullptr, "MenuSounds/SelectedBeep");
    Recorder recorder;
    Listen(button, recorder, 0);
    for (int i = 0; i < 3; ++i) button.HandleMouse(1, 0, 0, 0, 0, 20 + i, 20);
    EXPECT_EQ(sound->played, (std::vector<std::string>{"MenuSounds/SelectedBeep"}));
    EXPECT_EQ(button.state, TextButton::State::Hover);

    // The tip's yellow fill among the drawn quads.
    const auto tipDrawn = [&] {
        for (const Quad& quad : Quads())
            if (quad.colour == 0xFFFFFFC8u) return true;
        return false;
    };
    const HoverTip& tip = GetHoverTip();
    PointAt(22, 20);
    app->frameTime = 0.6f;
    Frame([&] { button.Draw(0, 0, 255); });
    EXPECT_FALSE(tip.visible);
    EXPECT_FALSE(tipDrawn());
    Frame([&] { button.Draw(0, 0, 255); });
    ASSERT_TRUE(tip.visible);
    EXPECT_EQ(tip.text, u"Tip");
    EXPECT_FLOAT_EQ(tip.x, 22.0f + 32.0f);  // 32 pixels from the pointer
    EXPECT_FLOAT_EQ(tip.y, 20.0f + 32.0f);
    EXPECT_TRUE(tipDrawn());

    button.HandleMouse(1, 0, 0, 0, 0, 200, 20);
    EXPECT_TRUE(tip.fading);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"over", "out"}));
    button.HandleMouse(1, 0, 0, 0, 0, 20, 20);
    EXPECT_EQ(sound->played.size(), 2u);
}

// Captions are cut in the middle only when strictly wider than 0.95 x the
// button: 300 pixels in a 300-pixel button is cut, 285 is not.
TEST_F(WidgetTest, CaptionsWiderThanTheButtonAreCutInTheMiddle) {
    const int font = LoadCells("tx8_font_cells", {{u'a', 0, 0, 15, 10}, {u'.', 20, 0, 5, 10}});
    const RwColour32 white{255, 255, 255, 255};
    ASSERT_FLOAT_EQ(Text_GetWidth(std::u16string(19, u'a').c_str()), 285.0f);
    TextButton button(0, 0, 300, 40, nullptr);
    const std::u16string fits(19, u'a');
    button.SetText(&fits, font, 1.0f, &white, nullptr);
    EXPECT_EQ(button.caption, fits);
    const std::u16string wide(20, u'a');
    button.SetText(&wide, font, 1.0f, &white, nullptr);
    EXPECT_EQ(button.caption, std::u16string(9, u'a') + u"..." + std::u16string(9, u'a'));
    EXPECT_FLOAT_EQ(button.captionWidth, 18 * 15.0f + 15.0f);
    EXPECT_FLOAT_EQ(button.captionHeight, 10.0f);
    EXPECT_EQ(button.font, font);
    EXPECT_EQ(button.hoverColour.alpha, 255);
}

TEST_F(WidgetTest, NinePanelsKeepAnOddHeight) {
    EXPECT_EQ(NinePanel(0, 0, 10, 200).height, 201);
    EXPECT_EQ(NinePanel(0, 0, 10, 201).height, 201);
    EXPECT_EQ(Widget(0, 0, 10, 200).height, 200);
}

// Corners at their own size, borders and middle tiled by their repeat
// counts, every piece at the panel's own alpha (the clock where the shimmer
// is nil), then the background over the pieces.
TEST_F(WidgetTest, APanelDrawsItsCornersOnceAndTilesBordersAndMiddle) {
    app->totalTime = FlickerFreeTime();
    NinePanel panel(10, 20, 100, 60);  // 61 high
    const int32_t sizes[9][2] = {{8, 6},  {10, 6}, {8, 7},  {10, 7}, {8, 4},
                                 {10, 4}, {16, 6}, {16, 7}, {32, 16}};
    for (int i = 0; i < 9; ++i) panel.pieces[i] = Texture(sizes[i][0], sizes[i][1]);
    panel.SetAlpha(200);
    Frame([&] { EXPECT_FALSE(panel.Draw(5, 5, 17)); });
    const std::vector<Quad> quads = Quads();
    ASSERT_EQ(quads.size(), 9u);
    const struct {
        float x, y, w, h, u1, v1;
    } expected[9] = {{15, 25, 8, 6, 1, 1},           {105, 25, 10, 6, 1, 1},
                     {15, 79, 8, 7, 1, 1},           {105, 79, 10, 7, 1, 1},
                     {15, 31, 8, 48, 1, 12},         {105, 31, 10, 48, 1, 12},
                     {23, 25, 82, 6, 82.0f / 16, 1}, {23, 79, 82, 7, 82.0f / 16, 1},
                     {23, 31, 82, 48, 82.0f / 32, 3}};
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(quads[i].raster, RasterState(panel.pieces[i]->surface));
        EXPECT_FLOAT_EQ(quads[i].x, expected[i].x);
        EXPECT_FLOAT_EQ(quads[i].y, expected[i].y);
        EXPECT_FLOAT_EQ(quads[i].w, expected[i].w);
        EXPECT_FLOAT_EQ(quads[i].h, expected[i].h);
        // Nearest sampling shifts both ends by half a texel: the spans count.
        EXPECT_FLOAT_EQ(quads[i].u1 - quads[i].u0, expected[i].u1);
        EXPECT_FLOAT_EQ(quads[i].v1 - quads[i].v0, expected[i].v1);
        EXPECT_EQ(quads[i].colour >> 24, 200u);
    }
}

TEST_F(WidgetTest, APanelWithoutMiddleIsFilledWithItsTintInsideTheBorders) {
    NinePanel panel(0, 0, 50, 40);  // 41 high
    panel.pieces[NinePanel::kLeftBorder] = Texture(4, 4);
    panel.pieces[NinePanel::kTopBorder] = Texture(4, 3);
    const RwColour32 tint{1, 2, 3, 4};
    panel.SetColours(&tint, nullptr);
    Frame([&] { panel.Draw(0, 0, 255); });
    std::vector<Quad> quads = Quads();
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_EQ(quads[0].raster, 0);
    EXPECT_FLOAT_EQ(quads[0].x, 4.0f);
    EXPECT_FLOAT_EQ(quads[0].y, 3.0f);
    EXPECT_FLOAT_EQ(quads[0].w, 46.0f);
    EXPECT_FLOAT_EQ(quads[0].h, 38.0f);
    EXPECT_EQ(quads[0].colour, 0x04010203u);
}

// Idle: the background; hover: the hover texture; pressed: the pressed
// texture, else the hover one. The caption is centred in the current colour.
TEST_F(WidgetTest, AButtonShowsItsThreeLooks) {
    const int font = LoadCells("tx8_font_cells", {{u'a', 0, 0, 10, 8}});
    TextButton button(20, 30, 60, 40, nullptr);
    button.background = Texture(4, 4);
    button.SetHoverLook(Texture(5, 5), nullptr);
    const RwColour32 normal{10, 20, 30, 255};
    const RwColour32 hover{40, 50, 60, 255};
    const std::u16string caption = u"aa";
    button.SetText(&caption, font, 1.0f, &normal, &hover);
    const struct {
        TextButton::State state;
        RwTex* look;
        uint32_t textColour;
    } looks[] = {{TextButton::State::Idle, button.background, 0xFF0A141Eu},
                 {TextButton::State::Pressed, button.hoverTexture, 0xFF0A141Eu},
                 {TextButton::State::Hover, button.hoverTexture, 0xFF28323Cu}};
    for (const auto& look : looks) {
        SCOPED_TRACE(static_cast<int>(look.state));
        if (look.state == TextButton::State::Hover) button.OnRollOver();
        button.state = look.state;
        Frame([&] { EXPECT_TRUE(button.Draw(1, 2, 255)); });
        const std::vector<Quad> quads = Quads();
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_EQ(quads[0].raster, RasterState(look.look->surface));
        EXPECT_FLOAT_EQ(quads[0].x, 21.0f);
        EXPECT_FLOAT_EQ(quads[0].y, 32.0f);
        EXPECT_FLOAT_EQ(quads[0].w, 60.0f);
        // The caption's two glyphs, centred: 21 + 30 - 10, 32 + 20 - 4.
        const auto draws = log->Draws();
        ASSERT_EQ(draws.size(), 2u);
        EXPECT_FLOAT_EQ(draws[1]->vertices[0].x, 41.0f);
        EXPECT_FLOAT_EQ(draws[1]->vertices[0].y, 48.0f);
        EXPECT_EQ(draws[1]->vertices[0].colour, look.textColour);
    }
    button.SetPressedLook("Misc/Textures/none");
    EXPECT_EQ(button.pressedTexture, nullptr);
}

}  // namespace
}  // namespace ui_test
