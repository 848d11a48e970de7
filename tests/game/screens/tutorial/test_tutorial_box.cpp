// The box's place between the menus and its text's scrolling, and the
// start-up failing without the host.

#include "framework/ui/menu_page.h"
#include "game/screens/tutorial_box.h"
#include "game/screens/tutorial_host.h"
#include "tests/game/screens/tutorial/tutorial_fixture.h"

#include <filesystem>
#include <vector>

#include "tools/mkdata/mannequin.h"
#include "tools/mkdata/scene_writers.h"
#include "tools/mkdata/tutorial_host_data.h"

namespace tutorial_test {
namespace {

// The expected numbers come from a strip 4 pixels inside each neighbour. At 1280 wide the time
// menu ends at 190, so the strip starts at 194. The radial menu is 160 wide and counts from the
// right edge, so the strip ends at 1280 - 160 - 4 = 1116. The middle is 655, and a 500 wide box
// starts at 405. The height is a quarter of the window, but at most 175.
TEST(TutorialBoxPlace, SitsBetweenTheMenusOnTheBottomEdge) {
    const PageRect timeMenu{0.0f, 0.0f, 190.0f, 100.0f};
    // Just the width, 1160 - 1000 = 160, shows in the expected results, so the same rectangle
    // serves windows of 1280, 800 and 300.
    const PageRect radial{1000.0f, 0.0f, 1160.0f, 100.0f};
    struct Case {
        int32_t w, h;
        const PageRect* left;
        const PageRect* right;
        BoxRect want;
    };
    // At 800 wide the strip runs from 194 to 636, which leaves 442. At 300 wide its end, 136, lies
    // left of its start, so the width stops at 0 instead of going negative.
    const Case cases[] = {
        {1280, 1024, &timeMenu, &radial, {405, 849, 500, 175}},
        {800, 600, &timeMenu, &radial, {194, 450, 442, 150}},  // narrow: shrinks
        {1280, 1024, nullptr, nullptr, {390, 849, 500, 175}},
        {300, 400, &timeMenu, &radial, {194, 300, 0, 100}},  // no room at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        const BoxRect r = TutorialBox_Place(c.w, c.h, c.left, c.right);
        EXPECT_EQ(r.x, c.want.x);
        EXPECT_EQ(r.y, c.want.y);
        EXPECT_EQ(r.width, c.want.width);
        EXPECT_EQ(r.height, c.want.height);
    }
}

TEST_F(TutorialTest, ShortTextFillsTheThumbAndLongTextScrollsToItsHiddenLines) {
    Start("<tutorial><navigation><paragraph text=\"OneXml\"/></navigation></tutorial>");
    screen->OnResize(1280, 1024);
    TutorialBox& box = screen->Box();
    screen->SetText(u"Short");
    EXPECT_EQ(box.Text().hiddenLines, 0);
    EXPECT_EQ(box.Slider().thumb.height, box.Slider().track.height);
    // With no hidden lines both directions must leave the scroll at 0.
    screen->ScrollDown();
    screen->ScrollUp();
    EXPECT_EQ(box.Text().scroll, 0);

    std::u16string longText;
    for (int i = 0; i < 60; ++i) longText += u"many words fill the box ";
    screen->SetText(longText);
    const int32_t hidden = box.Text().hiddenLines;
    ASSERT_GT(hidden, 0);
    EXPECT_LT(box.Slider().thumb.height, box.Slider().track.height);
    // Three steps more than there are hidden lines, to show that the scroll stops at the last one;
    // the loop back up does the same at 0.
    for (int i = 0; i < hidden + 3; ++i) screen->ScrollDown();
    EXPECT_EQ(box.Text().scroll, hidden);
    EXPECT_FLOAT_EQ(box.Text().drawOffset, -hidden * box.Text().lineHeight);
    for (int i = 0; i < hidden + 3; ++i) screen->ScrollUp();
    EXPECT_EQ(box.Text().scroll, 0);
    EXPECT_FLOAT_EQ(box.Text().drawOffset, 0.0f);
    box.ScrollToFraction(0.5f);
    // The fraction is cut down to a whole line: with 7 hidden lines, 0.5 gives 3.
    EXPECT_EQ(box.Text().scroll, static_cast<int32_t>(0.5f * hidden));
}

TEST_F(TutorialTest, ABoxTooNarrowLaysOutNoText) {
    Start("<tutorial><navigation><paragraph text=\"OneXml\"/></navigation></tutorial>");
    screen->OnResize(80, 400);  // no menus here: 72 wide
    screen->SetText(u"Some words");
    // The text is still kept when it gets no lines, as the next check shows.
    EXPECT_EQ(screen->Box().Text().lines, 0);
    EXPECT_EQ(screen->GetText(), u"Some words");
}

TEST_F(TutorialTest, StartUpFailsWithoutTheHost) {
    const std::string host = DataPath(RWSfile::MakeSceneFileName(TutorialHost::kFile));
    const std::string kept = host + ".kept";
    // Renamed rather than deleted, so that the same file can be put back at the end.
    std::filesystem::rename(host, kept);
    delete screen;
    screen = new TutorialScreen();
    app->screens->AddChild(screen);
    WriteDocuments("<tutorial/>");
    // An EXPECT lets the test run on after a failure, so the rename below still restores the host.
    EXPECT_FALSE(screen->Init());
    std::filesystem::rename(kept, host);
}

// A clump without animations fails with the same message as no clump at all; one animation beside
// the clump is enough to start.
TEST_F(TutorialTest, StartUpFailsWithAHostLackingItsClumpOrItsAnimation) {
    const std::string host = DataPath(RWSfile::MakeSceneFileName(TutorialHost::kFile));
    WriteDocuments("<tutorial/>");
    using Anims = std::vector<mkdata::MannequinAnim>;
    const struct {
        bool clump;
        Anims anims;
        bool starts;
    } cases[] = {{false, {}, false}, {true, {}, false}, {true, Anims{{"idle01", 2.0f}}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.clump) + std::to_string(c.anims.size()));
        // Without a clump the file holds a texture only.
        const std::vector<mkdata::SceneWriter> writers =
            c.clump ? mkdata::MannequinGroup({"host", "host", nullptr, "anm_st02_", c.anims, ""})
                    : std::vector<mkdata::SceneWriter>{
                          mkdata::Textures({{"tex_host", 0xFFFFFFFFu}}, 8)};
        ASSERT_TRUE(mkdata::WriteSceneFile(host, writers));
        // The app outlives each pass, so a message left by the previous case would spoil the
        // comparison below.
        app->failure.clear();
        TutorialScreen fresh;
        EXPECT_EQ(fresh.Init(), c.starts);
        EXPECT_EQ(app->failure,
                  c.starts ? std::string()
                           : std::string("Cannot read the host \"") + TutorialHost::kFile + "\".");
    }
    // The loop has overwritten the host file on disk, so the full one is written again.
    ASSERT_TRUE(Mkdata_WriteTutorialHost(DataPath("")));
}

}  // namespace
}  // namespace tutorial_test
