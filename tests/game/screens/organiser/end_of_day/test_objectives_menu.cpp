// The objectives list over the city: where it goes and what it draws (the
// base right under the heading without objectives, long texts wrapped at
// the heading's width less 100), its keys, the mouse events it takes (only
// over what it draws, the others reach the city view), its showing
// again after a mode change and its giving way to an open popup box.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>

#include "engine/core/image/texture.h"
#include "engine/core/render_state.h"
#include "framework/app/input_manager.h"
#include "framework/app/key_codes.h"
#include "framework/app/screen_manager.h"
#include "framework/ui/popup_box.h"
#include "framework/ui/text_state.h"
#include "game/fakes/fake_log.h"
#include "game/fakes/fake_screen.h"
#include "game/model/company.h"
#include "game/screens/objectives_menu.h"
#include "tests/game/screens/organiser/end_of_day/end_of_day_fixture.h"
#include "tools/mkdata/end_of_day_data.h"

namespace end_of_day_test {
namespace {

// The sample pictures: the heading and the base as the sample data draws
// them, 400 wide; rows of 28 + 36.
constexpr float kListWidth = 400, kHeading = kMkdataObjectivesPictures[0].height, kRow = 64,
                kBase = kMkdataObjectivesPictures[1].height;

// Runs the list as a child of the real screen manager, between a fake city view and a fake in-game
// menu, and judges it by the engine calls it makes and by what the fakes log. Tests change the
// company's objectives through the global game, then render, press keys or point the mouse.
class ObjectivesTest : public EndOfDayTest {
protected:
    void SetUp() override {
        EndOfDayTest::SetUp();
        city = new FakeScreen(ScreenId::CityView);
        // The city takes each mouse event it gets and logs it, so a line from the city in the log
        // means that the list let the event pass.
        city->consumeMouse = true;
        ASSERT_TRUE(app->screens->AddChild(city));
        inGameMenu = new FakeScreen(ScreenId::InGameMenu);
        ASSERT_TRUE(app->screens->AddChild(inGameMenu));
        list = new ObjectivesMenu();
        ASSERT_TRUE(list->Init());
        ASSERT_TRUE(app->screens->AddChild(list));
        // Cleared once all three screens are in, so that the log starts without anything that
        // adding them wrote.
        FakeLog_Clear();
        FakeLog_SetRecording(true);
    }
    static void SetObjectives(std::initializer_list<ScenarioObjective> objectives) {
        GetGame().company->SetOutObjectives(objectives);
    }
    // Entered the mode and ran a frame.
    void Enter(int mode) {
        app->screens->SetMode(mode);
        Frame(0.1f);
    }
    // Calls the list's handler directly, past the screen manager, so the result is the list's own
    // answer on whether it took the key.
    bool Key(int key, bool down) { return list->OnKey(app->input->GetKeyboard(), key, down); }
    // A quad drawn: x, y, width, height and the picture's surface.
    struct Picture {
        std::array<float, 4> rect;
        intptr_t surface;
    };
    // Renders once and rebuilds the quads from the call log. A draw carries no picture of its own,
    // so the raster last set before it is remembered and stored with the quad; one drawn before
    // any raster is set gets 0. Quads come back in drawing order, which callers compare by index.
    std::vector<Picture> Pictures() {
        test::EngineCallLog log;
        EXPECT_TRUE(list->Render());
        std::vector<Picture> quads;
        intptr_t surface = 0;
        for (const test::EngineCall& call : log.Calls()) {
            if (call.kind == test::EngineCall::State && call.state == RW_STATE_TEXTURE_RASTER)
                surface = call.value;
            // Only plain four-corner draws count as pictures; the glyphs arrive as indexed draws
            // and are left out here.
            if (call.kind != test::EngineCall::Draw2D || call.vertices.size() != 4) continue;
            // The box starts inside out, so the first corner replaces all four bounds and the
            // order of the corners doesn't matter.
            float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
            for (const RwDxIm2DVertex& v : call.vertices) {
                left = std::min(left, v.x);
                right = std::max(right, v.x);
                top = std::min(top, v.y);
                bottom = std::max(bottom, v.y);
            }
            quads.push_back({{left, top, right - left, bottom - top}, surface});
        }
        return quads;
    }
    // Gives each draw of one render, texts included. The draws are copied because the log they
    // point into ends with this function.
    std::vector<test::EngineCall> Rendered() {
        test::EngineCallLog log;
        EXPECT_TRUE(list->Render());
        std::vector<test::EngineCall> draws;
        for (const test::EngineCall* draw : log.Draws()) draws.push_back(*draw);
        return draws;
    }
    // A prefix test on each log line: rfind with position 0 can match only at the start, so the
    // text further along a line is never mistaken for the city's event.
    static bool CityHeardMouse() {
        const auto& lines = FakeLog_Lines();
        return std::any_of(lines.begin(), lines.end(),
                           [](const std::string& l) { return l.rfind("8 OnMouse", 0) == 0; });
    }

    FakeScreen* city = nullptr;        // the screen manager's
    FakeScreen* inGameMenu = nullptr;  // the screen manager's
    ObjectivesMenu* list = nullptr;    // the screen manager's
};

// Positions come from float sums and halvings, so they are compared to within a hundredth of a
// pixel.
bool Near(float a, float b) { return std::fabs(a - b) < 0.01f; }

// The whole block is centred on 1024 by 768, so x is 512 - 200 = 312. Two rows add 128 to the
// height: the top moves up by 64 and the base moves down by 64 compared with the empty list.
TEST_F(ObjectivesTest, TheListIsCentredWithItsBaseRightUnderTheRows) {
    const struct {
        int count;
        float top, baseTop;
    } cases[] = {
        {0, 384 - (kHeading + kBase) / 2, 384 - (kHeading + kBase) / 2 + kHeading},
        {2, 384 - (kHeading + kBase + 2 * kRow) / 2,
         384 - (kHeading + kBase + 2 * kRow) / 2 + kHeading + 2 * kRow},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        const ObjectivesLayout layout = list->Measure(c.count, 1024, 768);
        EXPECT_FLOAT_EQ(layout.x, 512 - kListWidth / 2);
        EXPECT_FLOAT_EQ(layout.y, c.top);
        EXPECT_FLOAT_EQ(layout.BaseTop(c.count), c.baseTop);
        EXPECT_FLOAT_EQ(layout.height, c.baseTop + kBase - c.top);
    }
}

// Objectives are set after the mode is entered, so the drawing has to follow the company's present
// list and not one kept from entry.
TEST_F(ObjectivesTest, EachObjectiveDrawsItsHeadingAndItsMarkBetweenHeadingAndBase) {
    const struct {
        const char* name;
        std::vector<ScenarioObjective> objectives;
    } cases[] = {{"none", {}}, {"done and pending", {{u"Open a shop", 1, 0}, {u"Earn", 0, 0}}}};
    Enter(GameMode::City);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GetGame().company->SetOutObjectives(c.objectives);
        const int n = int(c.objectives.size());
        const ObjectivesLayout at = list->Measure(n, 1024, 768);
        const auto surface = [](RwTex* texture) { return intptr_t(texture->surface); };
        // The order matters, as quads are matched by index: heading and base come first, then two
        // quads for each objective.
        std::vector<Picture> expected = {
            {{at.x, at.y, kListWidth, kHeading}, surface(list->HeadingPicture())},
            {{at.x, at.BaseTop(n), kListWidth, kBase}, surface(list->BasePicture())}};
        for (int i = 0; i < n; ++i) {
            // Rows start at the heading's lower edge. For the second objective (i = 1) the task
            // heading lies 64 below that edge and its mark 64 + 28 = 92 below it.
            const float top = at.y + kHeading + float(i) * kRow;
            RwTex* mark =
                c.objectives[size_t(i)].done ? list->CompletePicture() : list->PendingPicture();
            expected.push_back({{at.x, top, kListWidth, 28}, surface(list->TaskHeadingPicture())});
            expected.push_back({{at.x, top + 28, kListWidth, 36}, surface(mark)});
        }
        const std::vector<Picture> drawn = Pictures();
        // Must stop here on a mismatch, since the loop below indexes both lists by the drawn
        // count.
        ASSERT_EQ(drawn.size(), expected.size());
        for (size_t i = 0; i < drawn.size(); ++i) {
            SCOPED_TRACE(i);
            for (int k = 0; k < 4; ++k) EXPECT_TRUE(Near(drawn[i].rect[k], expected[i].rect[k]));
            EXPECT_EQ(drawn[i].surface, expected[i].surface);
        }
    }
}

// Counts wrapped lines without reading text: it gathers the distinct heights of glyph corners
// under the task heading and compares their number with twice the expected lines.
TEST_F(ObjectivesTest, LongTextsWrapAtTheHeadingWidthLessOneHundred) {
    Enter(GameMode::City);
    const struct {
        const char* name;
        std::u16string text;
        size_t lines;
    } cases[] = {
        {"short", u"Open a shop", 1},
        {"long", u"Open four shops in the city and keep every one of them busy and clean", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetObjectives({{c.text, 0, 0}});
        const ObjectivesLayout at = list->Measure(1, 1024, 768);
        // The text begins 2 below the 28 high task heading. Corners more than 1 above this belong
        // to texts higher up and are skipped.
        const float textTop = at.y + kHeading + 28 + 2;
        std::set<float> lineTops;
        // If no glyph is found, left stays at 1e9 and the check on the left edge fails, so an
        // undrawn text can't pass.
        float left = 1e9f, right = 0;
        // Left-aligned whatever another screen left set.
        const int align = Text_SetAlign(2);
        for (const test::EngineCall& draw : Rendered())
            if (draw.kind == test::EngineCall::DrawIndexed2D)
                for (const RwDxIm2DVertex& v : draw.vertices)
                    if (v.y >= textTop - 1) {
                        left = std::min(left, v.x);
                        right = std::max(right, v.x);
                        if (v.y < textTop + 60) lineTops.insert(v.y);
                    }
        // The alignment is shared text state, so the value saved above goes back before the
        // checks.
        Text_SetAlign(align);
        EXPECT_NEAR(left, at.x + 15, 2);
        // With x at 312, the text starts at 327 and may reach 327 + 300, plus 1 for rounding,
        // which is 628.
        EXPECT_LE(right, at.x + 15 + kListWidth - 100 + 1);
        // Each line's glyphs have a top and a bottom row of corners.
        EXPECT_GE(lineTops.size(), 2 * c.lines);
        // One line gives 2 heights and two lines give 4. One stray height is tolerated, so 2 or 3
        // pass for the short text and 4 or 5 for the long one.
        EXPECT_LT(lineTops.size(), 2 * c.lines + 2);
    }
}

// Each row gives the state before, the key event, whether it is taken and the state after. A
// declined key must also leave the list as it was.
TEST_F(ObjectivesTest, TheKeyTogglesAndEscHidesOnlyAShownListBothDeclinedOnReleaseOrUnderTheMenu) {
    constexpr int kToggle = ObjectivesMenu::kToggleKey;
    const struct {
        const char* name;
        bool shown, menuShown;
        int key;
        bool down, taken, shownAfter;
    } cases[] = {
        {"toggle shows", false, false, kToggle, true, true, true},
        {"toggle hides", true, false, kToggle, true, true, false},
        {"Esc hides", true, false, KeyCode::Escape, true, true, false},
        {"Esc on a hidden list", false, false, KeyCode::Escape, true, false, false},
        {"release", true, false, kToggle, false, false, true},
        {"Esc release", true, false, KeyCode::Escape, false, false, true},
        {"other key", true, false, KeyCode::Tab, true, false, true},
        {"toggle under the menu", false, true, kToggle, true, false, false},
        {"Esc under the menu", true, true, KeyCode::Escape, true, false, true},
    };
    Enter(GameMode::City);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both flags are set by hand, so no row depends on how the one before it ended.
        list->visible = c.shown;
        inGameMenu->visible = c.menuShown;
        EXPECT_EQ(Key(c.key, c.down), c.taken);
        EXPECT_EQ(list->visible, c.shownAfter);
    }
}

// The edges are half open: with a left of 312 and a width of 400, a press at 711 is the list's and
// one at 712 goes to the city.
TEST_F(ObjectivesTest, OnlyEventsOverTheDrawnListAreTakenTheOthersReachTheCity) {
    SetObjectives({{u"Open a shop", 0, 0}});
    Enter(GameMode::City);
    ASSERT_TRUE(list->visible);
    const ObjectivesLayout at = list->Measure(1, 1024, 768);
    const int left = int(at.x), top = int(at.y);
    const int right = int(at.x + at.width), bottom = int(at.y + at.height);
    const struct {
        int x, y;
        bool taken;
    } cases[] = {
        {left, top, true},
        {right - 1, bottom - 1, true},
        {left - 1, top + 10, false},
        {right, top + 10, false},
        {left + 10, top - 1, false},
        {left + 10, bottom, false},
        {left + 10, bottom - 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        driver->PointAt(c.x, c.y);
        // Cleared after pointing, so that only the press and the release count and not what the
        // move itself may have logged.
        FakeLog_Clear();
        driver->LeftDown();
        driver->LeftUp();
        // One line from the city is enough to count as heard, so for a taken point both the press
        // and the release must have been kept from it.
        EXPECT_EQ(CityHeardMouse(), !c.taken);
    }
    // A hidden list takes nothing.
    list->visible = false;
    // The point lies inside the list's area, so being hidden is the only reason left to decline.
    driver->PointAt(left + 10, top + 10);
    EXPECT_FALSE(list->OnMouse(app->input->GetMouse(), 0, 0, 0, 1, 0));
}

// Hiding the list lasts only until the next entry to the city or the shop; each step hides it
// first, so that a list which simply stayed visible can't pass.
TEST_F(ObjectivesTest, TheListShowsAgainAfterSwitchingBetweenShopAndCityOrBackFromTheTitle) {
    Enter(GameMode::City);
    EXPECT_TRUE(list->visible);
    ASSERT_TRUE(Key(ObjectivesMenu::kToggleKey, true));
    Frame(0.1f);
    EXPECT_FALSE(list->visible);
    EXPECT_TRUE(Pictures().empty());
    Enter(GameMode::Shop);
    EXPECT_TRUE(list->visible);
    ASSERT_TRUE(Key(KeyCode::Escape, true));
    Enter(GameMode::City);
    EXPECT_TRUE(list->visible);
    EXPECT_FALSE(Pictures().empty());
    // Also back in the same mode after one without the list.
    ASSERT_TRUE(Key(KeyCode::Escape, true));
    Enter(GameMode::Title);
    Enter(GameMode::City);
    EXPECT_TRUE(list->visible);
}

// Esc answers what the player sees: a question asked over the list, or
// standing when the list would come back after a mode change, has the
// screen alone, and the list returns once it is answered.
TEST_F(ObjectivesTest, AnOpenQuestionHasTheScreenAloneSoEscNeverAnswersItForTheList) {
    SetObjectives({{u"Open a shop", 0, 0}});
    const struct {
        const char* name;
        bool askedBeforeTheModeChange, modal;
    } cases[] = {{"asked over the list", false, true},
                 {"standing at the mode change, letting keys through", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Going through the title makes the entry to the city a real mode change, which also
        // brings back the list that the previous case hid at its end.
        Enter(GameMode::Title);
        PopupBox question;
        const auto ask = [&] { return question.Show(u"Fight it?", 2, c.modal, nullptr, nullptr); };
        if (c.askedBeforeTheModeChange) {
            ASSERT_TRUE(ask());
        }
        Enter(GameMode::City);
        if (!c.askedBeforeTheModeChange) {
            ASSERT_FALSE(Pictures().empty());
            ASSERT_TRUE(ask());
            Frame(0.1f);
        }
        EXPECT_TRUE(Pictures().empty()) << "the list beside the question";
        // Sent through the driver, not to the list directly, so the question and the list get the
        // key as in play. It must not count as hiding the list either, since the list is expected
        // back after the answer.
        driver->Key(ObjectivesMenu::kToggleKey);
        Frame(0.1f);
        EXPECT_TRUE(Pictures().empty()) << "the list's key brought it over the question";
        driver->Key(KeyCode::Escape);
        // Shows that Esc went to the question; had the list taken it, the question would still
        // stand.
        EXPECT_TRUE(question.TakeCrossed());
        Frame(0.1f);
        EXPECT_FALSE(Pictures().empty()) << "the list back once answered";
        // With the question gone, the same key is the list's again and hides it.
        driver->Key(KeyCode::Escape);
        EXPECT_TRUE(Pictures().empty());
    }
}

}  // namespace
}  // namespace end_of_day_test
