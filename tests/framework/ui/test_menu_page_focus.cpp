/*
 * Tests keyboard focus on a menu page: Tab moves through a list of buttons, Return fires the label
 * of the focused one, and the mouse or an activation takes the focus away. The list is given to
 * the page after it loads, and until the first Tab the focus index is -1. Firing goes through the
 * same check of game type and allowed buttons as a click, so those shared settings are set for
 * each case. The last test follows the focused rectangle to the screen, where the page's anchor is
 * added to it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "framework/app/input_manager.h"
#include "framework/app/key_codes.h"
#include "tests/framework/ui/menu_page_fixture.h"

namespace ui_test {
namespace {

using namespace test;

// The small page's two buttons, their over figures marking the focus, and a
// button the animation lacks.
constexpr FocusButton kSmallFocus[] = {
    {"close-btn", 2, false, "rMain"}, {"buy-btn", 2, false, "buy"}, {"gone-btn", 2, false, "buy"}};

class FocusTest : public MenuPageTest {
protected:
    // Three entries are passed although the animation has only the first two buttons, so the third
    // shows how a missing one is handled.
    TestPage* FocusPage() {
        TestPage* page = LoadPage("Menus/small.anm", SmallPage(), MenuPage::AnchorMode::Explicit);
        page->SetFocusButtons(kSmallFocus, 3);
        return page;
    }
    // Returns whether the page consumed the key; false leaves it to whoever comes next.
    bool Press(TestPage* page, int key, bool down = true) {
        return page->OnKey(app->input->GetKeyboard(), key, down);
    }
};

TEST_F(FocusTest, TabWalksTheButtonsWrappingAndTakesEachOnesRectangle) {
    TestPage* page = FocusPage();
    EXPECT_EQ(page->focusIndex, -1);
    const struct {
        int index;
        ButtonRect rect;
    } steps[] = {{0, {20, 20, 40, 20}}, {1, {120, 60, 40, 20}}, {2, {}}, {0, {20, 20, 40, 20}}};
    // The fourth Tab wraps from 2 to 0. The button the animation lacks still has its turn, with an
    // empty rectangle, and the one after it gets a proper rectangle again.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.index);
        EXPECT_TRUE(Press(page, KeyCode::Tab));
        EXPECT_EQ(page->focusIndex, step.index);
        EXPECT_FLOAT_EQ(page->focusRect.x, step.rect.x);
        EXPECT_FLOAT_EQ(page->focusRect.y, step.rect.y);
        EXPECT_FLOAT_EQ(page->focusRect.width, step.rect.width);
        EXPECT_FLOAT_EQ(page->focusRect.height, step.rect.height);
    }
}

TEST_F(FocusTest, KeysThePageCannotUseAreLeftToOthers) {
    const struct {
        const char* name;
        bool focusButtons;
        int tabsFirst;
        int key;
        bool down;
        bool consumed;
    } cases[] = {
        {"tab on a page without focus buttons", false, 0, KeyCode::Tab, true, false},
        {"return before any tab", true, 0, KeyCode::Enter, true, false},
        {"tab released", true, 0, KeyCode::Tab, false, false},
        {"return released", true, 1, KeyCode::Enter, false, false},
        {"another key with a focus", true, 1, KeyCode::Escape, true, false},
        {"return with a focus", true, 1, KeyCode::Enter, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh page for each case, so no focus carries over from the one before.
        TestPage* page = LoadPage("Menus/small.anm", SmallPage(), MenuPage::AnchorMode::Explicit);
        if (c.focusButtons) page->SetFocusButtons(kSmallFocus, 3);
        for (int i = 0; i < c.tabsFirst; ++i) Press(page, KeyCode::Tab);
        EXPECT_EQ(Press(page, c.key, c.down), c.consumed);
    }
}

TEST_F(FocusTest, ReturnFiresTheFocusedLabelOnlyWhereAClickWould) {
    const struct {
        int gameType;
        std::vector<std::string> allowed;
        std::vector<std::string> calls;
    } cases[] = {
        {0, {}, {"buy"}},
        {2, {}, {}},
        {2, {"rMain"}, {}},
        {2, {"buy"}, {"buy"}},
    };
    for (const auto& c : cases) {
        // Tells most cases apart in a failure message: game type 2 gives 20 with an empty list and
        // 21 with one name.
        SCOPED_TRACE(c.gameType * 10 + int(c.allowed.size()));
        TheMenuGame().gameType = c.gameType;
        MenuPage::AllowedButtons() = c.allowed;
        TestPage* page = FocusPage();
        // The first Tab reaches rMain and the second buy, which is the label Return should fire.
        Press(page, KeyCode::Tab);
        Press(page, KeyCode::Tab);
        // Return is consumed even when the label is refused, so a refusal shows only in the empty
        // list of calls.
        EXPECT_TRUE(Press(page, KeyCode::Enter));
        EXPECT_EQ(page->calls, c.calls);
    }
    // A focused button whose label the animation lacks fires nothing.
    TheMenuGame().gameType = 0;
    TestPage* page = LoadPage("Menus/small.anm", SmallPage(), MenuPage::AnchorMode::Explicit);
    // The button exists and can take the focus, but sell is not a label of this animation.
    static constexpr FocusButton kUnlabelled[] = {{"buy-btn", 2, false, "sell"}};
    page->SetFocusButtons(kUnlabelled, 1);
    Press(page, KeyCode::Tab);
    EXPECT_TRUE(Press(page, KeyCode::Enter));
    EXPECT_FALSE(page->FireLabel("sell"));
    EXPECT_TRUE(page->calls.empty());
}

TEST_F(FocusTest, PointerMotionButtonsAndActivationClearTheFocus) {
    MouseDevice* mouse = app->input->GetMouse();
    const struct {
        const char* name;
        int dx, dy, wheel, pressed, released;
        bool clears;
    } cases[] = {
        {"motion", 3, 0, 0, 0, 0, true},        {"vertical motion", 0, -1, 0, 0, 0, true},
        {"left press", 0, 0, 0, 1, 0, true},    {"right release", 0, 0, 0, 0, 2, true},
        {"wheel only", 0, 0, 120, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestPage* page = FocusPage();
        Press(page, KeyCode::Tab);
        page->OnMouse(mouse, c.dx, c.dy, c.wheel, c.pressed, c.released);
        // Any motion, press or release clears the focus, while turning the wheel alone leaves it
        // on button 0.
        EXPECT_EQ(page->focusIndex, c.clears ? -1 : 0);
        // Return has nothing to press once the focus is gone.
        EXPECT_EQ(Press(page, KeyCode::Enter), !c.clears);
    }
    TestPage* page = FocusPage();
    Press(page, KeyCode::Tab);
    // Activation starts the page without a focus, even if it had one before.
    page->OnActivate(true);
    EXPECT_EQ(page->focusIndex, -1);
}

TEST_F(FocusTest, TheFocusImageIsDrawnOverTheButtonWhereThePageIs) {
    TestPage* page = FocusPage();
    // The second button is at (120, 60) and 40 by 20 in size. With this anchor it appears at
    // 150..190 by 100..120, the numbers looked for below.
    page->SetAnchorX(30.0f);
    page->SetAnchorY(40.0f);
    Press(page, KeyCode::Tab);
    Press(page, KeyCode::Tab);
    // Made by the test, which also releases it at the end, after the last frame that could draw
    // it.
    RwTex* image = RwTex_Create(RwSurface_Create(8, 8, 32, RW_SURFACE_TEXTURE));
    page->focusImage = image;
    const auto focusQuads = [&] {
        int found = 0;
        for (const test::EngineCall& call : log->Calls()) {
            if (call.kind != test::EngineCall::Draw2D || call.vertices.size() != 4) continue;
            const auto& v = call.vertices;
            // Taking the smallest and largest values makes the check independent of the order in
            // which the corners are sent. The coordinates are small whole numbers, so they can be
            // compared exactly.
            const auto [left, right] = std::minmax({v[0].x, v[1].x, v[2].x, v[3].x});
            const auto [top, bottom] = std::minmax({v[0].y, v[1].y, v[2].y, v[3].y});
            found += left == 150.0f && top == 100.0f && right == 190.0f && bottom == 120.0f;
        }
        return found;
    };
    Frame([&] { page->Render(); });
    EXPECT_EQ(focusQuads(), 1);
    // The image stays set on the page, so its absence from the next frame is due to the lost focus
    // alone.
    page->ClearFocus();
    Frame([&] { page->Render(); });
    EXPECT_EQ(focusQuads(), 0);
    RwTex_Release(image);
}

}  // namespace
}  // namespace ui_test
