// The newspaper: the headline walk, the front page's pictures and texts,
// the spin, the mouse and the failures that must give the time back.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "framework/app/screen_manager.h"
#include "framework/scene/xml_document.h"
#include "framework/services/load_failures.h"
#include "game/model/game.h"
#include "game/model/game_services.h"
#include "game/screens/newspaper_headlines.h"
#include "tests/game/screens/story/story_fixture.h"

namespace story_test {
namespace {

// Left, top, right and bottom on the 640 by 480 front page: the title picture measures 205 by 143,
// the headline picture 116 by 98. A draw with these bounds is how the tests tell that a picture
// was placed.
constexpr Box kTitlePictureBox{349.0f, 150.0f, 554.0f, 293.0f};
constexpr Box kHeadlinePictureBox{76.0f, 308.0f, 192.0f, 406.0f};

TEST(NewspaperHeadlines, FirstHeadlineAnywhereThenItsSiblingsNamedExactlySo) {
    struct Case {
        const char* document;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"<events/>", {}},
        {"<events><halt text=\"x\"/></events>", {}},
        {"<events><a><b><headline text=\"one\"/><headline text=\"two\"/></b></a></events>",
         {"one", "two"}},
        // A differently named sibling ends the run; later headlines are not read.
        {"<events><headline text=\"one\"/><Headline text=\"no\"/><headline "
         "text=\"late\"/></events>",
         {"one"}},
        // Comments between them are passed over.
        {"<events><headline text=\"one\"/><!-- note --><headline text=\"two\"/></events>",
         {"one", "two"}},
        // The root itself may be the first; no attribute reads as "".
        {"<headline/>", {""}},
        // Found in a later top-level element.
        {"<!-- c --><first/><second><headline text=\"z\"/></second>", {"z"}},
    };
    for (const Case& c : cases) {
        XmlDocument doc;
        ASSERT_TRUE(doc.ParseText(c.document, nullptr, nullptr)) << c.document;
        EXPECT_EQ(Newspaper_ReadHeadlineNames(doc), c.names) << c.document;
    }
    // A document that was never parsed has no elements and must give an empty list.
    EXPECT_TRUE(Newspaper_ReadHeadlineNames(XmlDocument()).empty());
}

TEST(NewspaperPage, TitleAndPictureByKindAndHeadlinePicturesForFifteen) {
    struct Case {
        int kind;
        uint32_t draw;
        TextKey text;
        int picture;
    };
    // Good news, kind 1, picks its picture by the remainder of the draw by three: 4 gives 1 and 8
    // gives 2. Bad news, kind 2, has entry 3 even for a draw of 7. Other kinds have an empty text
    // key and entry 0; a draw of 5 does not change that, though its remainder is 2.
    const Case cases[] = {{1, 0, SKNewspaper::kGoodNewsText, 0},
                          {1, 4, SKNewspaper::kGoodNewsText, 1},
                          {1, 8, SKNewspaper::kGoodNewsText, 2},
                          {2, 7, SKNewspaper::kBadNewsText, 3},
                          {0, 5, TextKey{}, 0},
                          {3, 1, TextKey{}, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(SKNewspaper::TitleText(c.kind), c.text) << c.kind;
        EXPECT_EQ(SKNewspaper::TitlePicture(c.kind, c.draw), c.picture) << c.kind << " " << c.draw;
    }
    // Headline pictures start at entry 10, so index 14 is entry 24, the last one. An index outside
    // 0 to 14 gives -1, which stands for no picture.
    const int pictures[][2] = {{0, 10}, {14, 24}, {15, -1}, {40, -1}, {-1, -1}};
    for (const auto& [index, entry] : pictures)
        EXPECT_EQ(SKNewspaper::HeadlinePicture(index), entry);
}

TEST_F(StoryTest, InitReadsTheHeadlinesAndThePicturesOfTheTable) {
    ASSERT_EQ(paper->Headlines().size(), 3u);
    // The events file holds only the name HeadlineXml2; the printed text comes from the language
    // table.
    EXPECT_EQ(paper->Headlines()[2], u"Headline2");
    EXPECT_TRUE(paper->HoldsPaperTexture());
    // Entries 0 to 3 are the title pictures and 10 to 24 the headline pictures. Entry 24 is held
    // although only three headlines were read, so loading does not depend on their number. Entries
    // between the two groups, such as 4 and 9, stay empty.
    for (int entry : {0, 1, 2, 3, 10, 11, 12, 24}) EXPECT_TRUE(paper->HoldsPicture(entry)) << entry;
    for (int entry : {4, 9}) EXPECT_FALSE(paper->HoldsPicture(entry)) << entry;
}

TEST_F(StoryTest, PaperComposesTitlePictureAndHeadlineAndStartsTheSting) {
    EnterCity();
    // The session is halted beforehand, as showing the paper must keep the time stopped; it is the
    // closing that lets it run again.
    GetGame().session->Halt();
    ScriptedDraws::draws = {1};  // the second headline
    // Opened before ShowPaper, because the front page is composed within that call and not in
    // Render.
    test::EngineCallLog log;
    ASSERT_TRUE(paper->ShowPaper(2));
    EXPECT_TRUE(DrewBox(log, {0.0f, 0.0f, 640.0f, 480.0f}));
    EXPECT_TRUE(DrewBox(log, kTitlePictureBox));
    EXPECT_TRUE(DrewBox(log, kHeadlinePictureBox));
    EXPECT_TRUE(paper->IsPaperShown());
    EXPECT_FLOAT_EQ(paper->Spin(), SKNewspaper::kSpinStart);
    EXPECT_TRUE(GetGameServices().newspaperShown());
    EXPECT_TRUE(GetGame().session->IsHalted());
    EXPECT_EQ(background.Count("pause"), 1);
    RecordingTrack* sting = music.Track(SKNewspaper::kSting);
    ASSERT_NE(sting, nullptr);
    // Comparing the whole list also rules out a rewind or a stop after the play.
    EXPECT_EQ(sting->calls, std::vector<std::string>{"play"});
    // The front page, the snapshot and the three trails.
    EXPECT_EQ(paper->ComposedSurfaces(), 5);
}

TEST_F(StoryTest, NoHeadlinePrintsNothingAndPastTheFifteenthHasNoPicture) {
    EnterCity();
    struct Case {
        int headlines;
        uint32_t draw;
        bool picture;
    };
    // Draw 15 picks the sixteenth headline, whose index lies past the fifteen pictures, so its
    // text is printed without one. Draw 2 picks an index that has a picture, in entry 12.
    for (const Case& c : {Case{0, 0, false}, Case{16, 15, false}, Case{16, 2, true}}) {
        WriteHeadlines(c.headlines);
        ScriptedDraws::draws = {c.draw};
        // The position is static and has moved on in the round before; without the reset the new
        // draw would be skipped and 0 taken instead.
        ScriptedDraws::next = 0;
        test::EngineCallLog log;
        ASSERT_TRUE(paper->ShowPaper(2)) << c.headlines;
        EXPECT_EQ(DrewBox(log, kHeadlinePictureBox), c.picture) << c.headlines << " " << c.draw;
        // The headline line is the only print below the title picture.
        bool printedBelow = false;
        for (const test::EngineCall* draw : log.Draws()) {
            const Box b = BoundsOf(*draw);
            // The limits keep both pictures out: the headline picture begins at x 76, left of 200,
            // and the title picture at y 150, above 300.
            printedBelow |= b.left >= 200.0f && b.top >= 300.0f && b.bottom < 340.0f;
        }
        EXPECT_EQ(printedBelow, c.headlines > 0) << c.headlines;
        // Each round must start from a closed paper, with its own sting and front page.
        paper->ClosePaper();
    }
}

// Without the events file, or with one that holds no element, the paper
// still starts, without headlines, and the file is named once.
TEST_F(StoryTest, AnEventsFileMissingOrEmptyLeavesNoHeadlinesAndIsNamedOnce) {
    struct Case {
        bool there;
        const char* why;
    };
    for (const Case& c :
         {Case{false, "it is missing or cannot be read"}, Case{true, "it holds no element"}}) {
        SCOPED_TRACE(c.why);
        RemoveData(SKNewspaper::kEventsFile);
        if (c.there) std::ofstream(DataPath(SKNewspaper::kEventsFile), std::ios::binary).close();
        // A failure is reported once per file, so the memory of it is cleared to let the second
        // case report its own reason.
        ForgetLoadFailures();
        testing::internal::CaptureStderr();
        // Init runs twice and must succeed both times; the exact comparison of the captured text
        // proves that the second run adds no message.
        EXPECT_TRUE(paper->Init());
        EXPECT_TRUE(paper->Init());
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  std::string("Cannot load the XML file \"") + SKNewspaper::kEventsFile +
                      "\": " + c.why + ".\n");
        EXPECT_TRUE(paper->Headlines().empty());
    }
    // Leaves no remembered failure behind that could silence a message in a later test.
    ForgetLoadFailures();
}

TEST_F(StoryTest, PaperThatCannotBeComposedIsNotShownAndGivesTheTimeBack) {
    // No view on top: the title mode has neither the city nor a shop.
    app->screens->SetMode(GameMode::Title);
    // Halted first, since otherwise the check that the time runs again would pass without the
    // paper doing anything.
    GetGame().session->Halt();
    EXPECT_FALSE(paper->ShowPaper(1));
    EXPECT_FALSE(paper->IsPaperShown());
    EXPECT_FALSE(GetGame().session->IsHalted());
    // The failure must come before any sound is touched: no sting is opened and the background is
    // not paused.
    EXPECT_EQ(music.Track(SKNewspaper::kSting), nullptr);
    EXPECT_EQ(background.Count("pause"), 0);
    // Through the services, as the session calls it.
    GetGame().session->Halt();
    GetGameServices().newspaperShowPaper(1);
    EXPECT_FALSE(GetGame().session->IsHalted());
    EXPECT_FALSE(GetGameServices().newspaperShown());
}

TEST_F(StoryTest, SpinGrowsThreePerSecondUpToFour) {
    struct Step {
        float dt, spin;
    };
    EnterCity();
    ASSERT_TRUE(paper->ShowPaper(1));
    EXPECT_FLOAT_EQ(paper->Spin(), SKNewspaper::kSpinStart);
    // Each half second adds 1.5 to the start value of 0.000001. The third step would reach
    // 4.500001 and is held at 4, where a further second changes nothing.
    for (const Step& s :
         {Step{0.5f, 1.500001f}, Step{0.5f, 3.000001f}, Step{0.5f, 4.0f}, Step{1.0f, 4.0f}}) {
        paper->Update(s.dt);
        EXPECT_NEAR(paper->Spin(), s.spin, 1e-5f);
    }
    paper->ClosePaper();
    EXPECT_EQ(paper->Spin(), 0.0f);
    // An Update after closing must not start the spin again.
    paper->Update(1.0f);
    EXPECT_EQ(paper->Spin(), 0.0f);
}

TEST_F(StoryTest, WhileShownEveryMouseEventIsTakenAndAPressClosesEvenDuringTheSpin) {
    // With no paper up, neither a move nor a press is taken, so the events remain free for others.
    EXPECT_FALSE(paper->OnMouse(nullptr, 5, 5, 0, 0, 0));
    EXPECT_FALSE(paper->OnMouse(nullptr, 0, 0, 0, 1, 0));
    EnterCity();
    GetGame().session->Halt();
    ASSERT_TRUE(paper->ShowPaper(1));
    // A tenth of a second brings the spin to about 0.3, far from its end at 4, so the press below
    // falls within the spin.
    paper->Update(0.1f);
    RecordingTrack* sting = music.Track(SKNewspaper::kSting);
    ASSERT_NE(sting, nullptr);
    // Remembered so that closing can be shown to give back exactly one reference to the sting.
    const int held = sting->referenceCount;
    EXPECT_TRUE(paper->OnMouse(nullptr, 3, 4, 0, 0, 0));
    // A 1 in the last argument is taken but leaves the paper open; only a 1 in the argument before
    // it closes.
    EXPECT_TRUE(paper->OnMouse(nullptr, 0, 0, 0, 0, 1));
    EXPECT_TRUE(paper->IsPaperShown());
    EXPECT_TRUE(paper->OnMouse(nullptr, 0, 0, 0, 1, 0));
    EXPECT_FALSE(paper->IsPaperShown());
    EXPECT_EQ(paper->Spin(), 0.0f);
    EXPECT_FALSE(GetGame().session->IsHalted());
    EXPECT_EQ(sting->Count("stop"), 1);
    EXPECT_EQ(sting->referenceCount, held - 1);
    EXPECT_FALSE(paper->PlaysSting());
    EXPECT_EQ(background.calls.back(), "play");
    // The same press again is no longer taken, as the paper is closed.
    EXPECT_FALSE(paper->OnMouse(nullptr, 0, 0, 0, 1, 0));
}

TEST_F(StoryTest, SpinningFrameDrawsTheTrailsAndTheLastFrameThePaperCentred) {
    EnterCity();
    ASSERT_TRUE(paper->ShowPaper(1));
    {
        // Half way: the paper 320 x 240, turned 1440 degrees (square again).
        paper->Update((2.0f - SKNewspaper::kSpinStart) / SKNewspaper::kSpinRate);
        ASSERT_NEAR(paper->Spin(), 2.0f, 1e-5f);
        test::EngineCallLog log;
        paper->Render();
        EXPECT_TRUE(DrewBox(log, {352.0f, 264.0f, 672.0f, 504.0f}, 0.01f));
        EXPECT_TRUE(DrewBox(log, {0.0f, 0.0f, 1024.0f, 768.0f}));
    }
    paper->Update(1.0f);
    // Compared exactly, because 2 plus 3 passes the end and the spin is set to the limit itself.
    ASSERT_EQ(paper->Spin(), SKNewspaper::kSpinEnd);
    test::EngineCallLog log;
    paper->Render();
    // The paper now has its full size, so its left edge is (1024 - 640) / 2 = 192. The larger box
    // is the view enlarged one and a half times about its centre, 1536 by 1152.
    EXPECT_TRUE(DrewBox(log, {192.0f, 144.0f, 832.0f, 624.0f}, 0.01f));
    EXPECT_TRUE(DrewBox(log, {-256.0f, -192.0f, 1280.0f, 960.0f}, 0.01f));
    paper->ClosePaper();
    // Cleared so that the list holds only what Render draws after closing, which must be nothing.
    log.Clear();
    paper->Render();
    EXPECT_TRUE(log.Draws().empty());
}

TEST_F(StoryTest, NextPaperAndCleanupFreeThePictures) {
    EnterCity();
    ASSERT_TRUE(paper->ShowPaper(1));
    paper->ClosePaper();
    // The second paper is composed without a Cleanup in between, and it is still open when Cleanup
    // runs, which must therefore close it as well as free its surfaces and pictures.
    ASSERT_TRUE(paper->ShowPaper(2));
    ASSERT_TRUE(paper->Cleanup());
    EXPECT_EQ(paper->ComposedSurfaces(), 0);
    for (int entry = 0; entry < SKNewspaper::kPictures; ++entry)
        EXPECT_FALSE(paper->HoldsPicture(entry)) << entry;
    EXPECT_FALSE(paper->IsPaperShown());
}

}  // namespace
}  // namespace story_test
