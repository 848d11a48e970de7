#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/image/texture.h"
#include "framework/app/layer_2d.h"
#include "framework/app/mouse_device.h"
#include "framework/ui/menu_globals.h"
#include "framework/ui/text_panel.h"
#include "tests/framework/ui/widget_fixture.h"

namespace ui_test {
namespace {

constexpr int kRowSample = 8198;
constexpr int kBoxSample = 18433;

SDL_Event Motion(int dx, int dy) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.xrel = dx;
    event.motion.yrel = dy;
    return event;
}

class TextPanelTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        font = LoadLetters();
        SetText(kRowSample, "a");  // rows are 10 high
        SetText(kBoxSample, "a");
    }
    // A list at (100, 100), width by height, with or without a slider.
    void SetupList(TextPanel& panel, float width, float height, bool slider, bool narrow) {
        const float rect[4] = {100.0f, 100.0f, width, height};
        panel.SetupList(slider, rect, font, false, 4.0f, narrow, nullptr);
    }
    static std::vector<std::u16string> Rows(int count) {
        return std::vector<std::u16string>(static_cast<size_t>(count), u"ab");
    }
    int font = 0;
};

TEST_F(TextPanelTest, AListThatFitsDrawsNoSliderAndNeverScrolls) {
    TextPanel panel(false, false, nullptr);
    SetupList(panel, 50, 30, true, true);
    ASSERT_EQ(panel.visibleRows, 3);
    ASSERT_NE(panel.slider->thumbTexture, nullptr);
    const auto rows = Rows(3);
    panel.SetLines(nullptr, &rows, true);
    const intptr_t thumb = RasterState(panel.slider->thumbTexture->surface);
    const auto drawsThumb = [&] {
        for (const Quad& quad : Quads())
            if (quad.raster == thumb) return true;
        return false;
    };
    Frame([&] { panel.Draw(); });
    EXPECT_FALSE(drawsThumb());
    EXPECT_TRUE(panel.Update(false));
    EXPECT_EQ(panel.firstRow, 0);

    const auto more = Rows(4);
    panel.SetLines(nullptr, &more, true);
    Frame([&] { panel.Draw(); });
    EXPECT_TRUE(drawsThumb());

    TextPanel empty(false, false, nullptr);
    SetupList(empty, 50, 30, false, false);
    EXPECT_FALSE(empty.Update(false));
}

TEST_F(TextPanelTest, WithoutASliderRowsStepOneAtATimeWithinTheList) {
    TextPanel panel(false, false, nullptr);
    SetupList(panel, 50, 30, false, false);
    const auto rows = Rows(5);
    panel.SetLines(nullptr, &rows, true);
    EXPECT_TRUE(panel.Update(true));
    EXPECT_EQ(panel.firstRow, 0);
    for (int expected : {1, 2, 2}) {
        panel.Update(false);
        EXPECT_EQ(panel.firstRow, expected);
    }
    // Selections are clamped to the rows that can be first.
    for (const auto& [pending, first] : {std::pair{10, 2}, std::pair{-3, 0}, std::pair{1, 1}}) {
        panel.SetPendingSelection(pending);
        panel.ApplyPendingSelection();
        EXPECT_EQ(panel.firstRow, first) << pending;
    }
}

// Words run up to and including their space or line break; a break ends the
// row whatever its width. Joined, the rows become one with line breaks.
TEST_F(TextPanelTest, TextWrapsByWordsAndJoinsIntoOneRow) {
    const std::u16string text = u"aa aa aa\nbb";
    TextPanel rows(false, false, nullptr);
    SetupList(rows, 35, 20, true, true);
    rows.SetLines(&text, nullptr, true);
    EXPECT_EQ(rows.rows, (std::vector<std::u16string>{u"aa ", u"aa aa", u"bb"}));
    EXPECT_FLOAT_EQ(rows.slider->thumb.height, 93.0f * 2 / 3);
    EXPECT_FLOAT_EQ(rows.sliderRange, 20.0f - 93.0f * 2 / 3 - 2.0f);
    EXPECT_FLOAT_EQ(rows.GetTextHeight(), 30.0f);

    TextPanel joined(true, false, nullptr);
    SetupList(joined, 35, 20, false, false);
    joined.SetLines(&text, nullptr, true);
    EXPECT_EQ(joined.rows, (std::vector<std::u16string>{u"aa\naa aa\nbb"}));
}

class SliderTest : public TextPanelTest {
protected:
    // Thumb 18 x 36 at the top of a 72 x 200 track at (100, 100); held by
    // the pointer 10 pixels below the thumb's top.
    void SetUp() override {
        TextPanelTest::SetUp();
        slider.Setup(nullptr, 118, 100, 18, 36, 100, 100, 72, 200, true);
        PointAt(125, 110);
        LeftDown();
        slider.Update();
        ASSERT_TRUE(slider.dragging);
    }
    void TearDown() override {
        slider.ReleaseTextures();  // before the engine stops
        TextPanelTest::TearDown();
    }
    // One frame of vertical motion, the pointer first put at column x.
    void Move(int dy, int x = 125) {
        mouse->SetX(x);
        InputFrame({Motion(0, dy)});
        slider.Update();
    }
    ScrollSlider slider{true, false, nullptr};
};

TEST_F(SliderTest, PastAnEndTheThumbWaitsUntilThePointerPassesTheGrabPoint) {
    Move(150);
    EXPECT_FLOAT_EQ(slider.thumb.y, 250.0f);
    Move(30);  // its bottom would pass the track's
    EXPECT_FLOAT_EQ(slider.thumb.y, 264.0f);
    EXPECT_TRUE(slider.pinned);
    Move(-10);  // the grab point is still below the thumb's top
    EXPECT_FLOAT_EQ(slider.thumb.y, 264.0f);
    Move(-10);
    EXPECT_FLOAT_EQ(slider.thumb.y, 260.0f);
    EXPECT_FALSE(slider.pinned);
    Move(-10);
    EXPECT_FLOAT_EQ(slider.thumb.y, 250.0f);
    EXPECT_FLOAT_EQ(slider.GetFraction(), 150.0f / 164.0f);

    LeftUp();
    slider.Update();
    EXPECT_FALSE(slider.dragging);
    Move(10);
    EXPECT_FLOAT_EQ(slider.thumb.y, 250.0f);
}

TEST_F(SliderTest, FarSidewaysTheThumbFreezesAndJumpsBackToThePointer) {
    Move(20);
    EXPECT_FLOAT_EQ(slider.thumb.y, 120.0f);
    Move(30, 118 + 73);  // more than a track width away
    EXPECT_TRUE(slider.offLane);
    EXPECT_FLOAT_EQ(slider.thumb.y, 120.0f);
    Move(30, 118 + 73);
    EXPECT_FLOAT_EQ(slider.thumb.y, 120.0f);
    Move(1, 125);  // the pointer is at 191: the thumb jumps under it
    EXPECT_FALSE(slider.offLane);
    EXPECT_FLOAT_EQ(slider.thumb.y, 181.0f);
}

TEST_F(TextPanelTest, StepPageMovesAndBeepsOnlyAwayFromTheEndItMovesTo) {
    ScrollSlider slider(true, false, nullptr);
    slider.Setup(nullptr, 118, 100, 18, 36, 100, 100, 72, 200, true);
    slider.ToBottom();
    slider.StepPage(0.5f);
    EXPECT_FLOAT_EQ(slider.thumb.y, 264.0f);
    EXPECT_TRUE(sound->played.empty());
    slider.StepPage(-0.25f);
    EXPECT_FLOAT_EQ(slider.thumb.y, 214.0f);
    EXPECT_EQ(sound->played, (std::vector<std::string>{"MenuSounds/SelectedBeep"}));
}

// A list no taller than its thumb and two pixels has no slider range: the
// first row stays 0 while the thumb is dragged (no division by the range).
TEST_F(TextPanelTest, ASliderWithoutRangeLeavesTheFirstRow) {
    TextPanel panel(false, false, nullptr);
    SetupList(panel, 50, 38, true, false);
    const auto rows = Rows(5);
    panel.SetLines(nullptr, &rows, true);
    ASSERT_FLOAT_EQ(panel.sliderRange, 0.0f);
    const ScrollSlider& slider = *panel.slider;
    PointAt(static_cast<int>(slider.thumb.x) + 5, 110);
    LeftDown();
    panel.Update(false);
    InputFrame({Motion(0, 1)});
    panel.Update(false);
    EXPECT_TRUE(panel.sliderHeld);
    EXPECT_FLOAT_EQ(slider.thumb.y, 101.0f);
    EXPECT_EQ(panel.firstRow, 0);
}

// The bevel look: the top bevel one pixel high, the bar colour, the bottom
// bevel two pixels high.
TEST_F(TextPanelTest, TheSliderBevelLookIsThreeStrips) {
    const RwColour32 colour{9, 8, 7, 255};
    ScrollSlider slider(true, false, &colour);
    EXPECT_FALSE(slider.Setup(nullptr, 20, 30, 18, 36, 0, 30, 72, 200, true));
    ASSERT_NE(slider.bevelTop, nullptr);
    ASSERT_NE(slider.bevelBottom, nullptr);
    Frame([&] { slider.Draw(); });
    const std::vector<Quad> quads = Quads();
    ASSERT_EQ(quads.size(), 3u);
    const struct {
        intptr_t raster;
        float y, h;
    } expected[3] = {{RasterState(slider.bevelTop->surface), 30, 1},
                     {0, 31, 33},
                     {RasterState(slider.bevelBottom->surface), 64, 2}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(quads[i].raster, expected[i].raster);
        EXPECT_FLOAT_EQ(quads[i].x, 20.0f);
        EXPECT_FLOAT_EQ(quads[i].w, 18.0f);
        EXPECT_FLOAT_EQ(quads[i].y, expected[i].y);
        EXPECT_FLOAT_EQ(quads[i].h, expected[i].h);
    }
    EXPECT_EQ(quads[1].colour, 0xFF090807u);
    // The plain look draws the thumb texture alone.
    ScrollSlider plain(true, true, &colour);
    EXPECT_TRUE(plain.Setup("Misc/Textures/tex_misc_slider", 20, 30, 18, 36, 0, 30, 72, 200, true));
    Frame([&] { plain.Draw(); });
    ASSERT_EQ(Quads().size(), 1u);
    EXPECT_EQ(Quads()[0].raster, RasterState(plain.thumbTexture->surface));
}

// The newest entry goes on top; past the maximum the oldest, at the bottom,
// goes. Taller than the box, the log scrolls.
TEST_F(TextPanelTest, ATextBoxKeepsItsNewestLines) {
    const float rect[4] = {0, 0, 200, 25};
    const float sliderRect[4] = {210, 0, 23, 25};
    TextPanel box(false, true, camera);
    box.SetupTextBox(rect, sliderRect, font, 3, nullptr);
    EXPECT_FLOAT_EQ(box.overflow, 200.0f);  // 20 x the sample's height
    for (const char16_t* entry : {u"a", u"b"}) box.SetText(entry);
    EXPECT_EQ(box.text, u"b\na\n");
    EXPECT_FLOAT_EQ(box.scrollable, 0.0f);
    for (const char16_t* entry : {u"c", u"d"}) box.SetText(entry);
    EXPECT_EQ(box.text, u"d\nc\nb\n");
    EXPECT_FLOAT_EQ(box.scrollable, 1.0f);
    EXPECT_FLOAT_EQ(box.overflow, 30.0f + 10.0f - 25.0f);
}

}  // namespace
}  // namespace ui_test
