// The credits roll: its reader on the bytes, and the roll on files the tests
// write, updated with fixed frame times.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "framework/app/key_codes.h"
#include "framework/app/main_framework.h"
#include "game/screens/credits.h"
#include "tests/game/screens/title/title_fixture.h"

namespace title_test {
namespace {

using Font = CreditFont;

// One row of the reader's table: the raw file bytes and what Credits_Read must make of them. The
// name only labels a failure through SCOPED_TRACE.
struct ReadCase {
    const char* name;
    std::string bytes;
    std::vector<CreditText> lines;
    // The number of shown lines before the pause mark, or -1 when the bytes hold no mark. A mark
    // with nothing before it gives 0, so 0 and -1 must be kept apart.
    int32_t pauseLine;
};

TEST(CreditsReader, LinesTakeTheirLookFromTheirStartAndThePauseMarkIsNotShown) {
    // Longer than the 1023 characters one shown line takes, so the reader must split it into
    // pieces of 1023 and 477, with nothing lost between them.
    const std::string longLine(1500, 'x');
    // A heading needs its exact mark and a space after it: five signs give the heading colour
    // prefix, two the sub-heading one. Four signs, or two without the space, stay as plain body
    // text. Text behind a pause mark on the same line is dropped with it.
    const ReadCase cases[] = {
        {"plain, CR LF and TAB",
         "One\r\nTwo\tand\tthree\n",
         {{"One", Font::kBody}, {"Two and three", Font::kBody}},
         -1},
        {"headings",
         ">>>>> Big\n>> Small\n>>>> Four\n>>no space\n",
         {{"@55ff55ffBig", Font::kHeading},
          {"@ccff33ffSmall", Font::kSubHeading},
          {">>>> Four", Font::kBody},
          {">>no space", Font::kBody}},
         -1},
        {"an empty line keeps the font before it",
         "\n>>>>> H\n\n\r\nBody\n\n",
         {{" ", Font::kBody},
          {"@55ff55ffH", Font::kHeading},
          {" ", Font::kHeading},
          {" ", Font::kHeading},
          {"Body", Font::kBody},
          {" ", Font::kBody}},
         -1},
        {"the pause mark counts the lines before it",
         "a\nb\n@pause@ here\nc",
         {{"a", Font::kBody}, {"b", Font::kBody}, {"c", Font::kBody}},
         2},
        {"a mark last", "a\n@pause@\n", {{"a", Font::kBody}}, 1},
        {"no shown line", "@pause@\n", {}, 0},
        {"nothing", "", {}, -1},
        {"a long line goes on in the next",
         longLine + "\n",
         {{longLine.substr(0, 1023), Font::kBody}, {longLine.substr(1023), Font::kBody}},
         -1},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CreditsScript script = Credits_Read(c.bytes);
        EXPECT_EQ(script.lines, c.lines);
        EXPECT_EQ(script.pauseLine, c.pauseLine);
    }
}

// Rolls built here write their hold into the shared pause, so the tests can watch the hold from
// outside and carry its state from one roll to the next.
class CreditsTest : public TitleTest {
protected:
    // A roll over the file, its screen 800 x 600.
    std::unique_ptr<SKCredits> Roll(const std::string& text) {
        // The file has to be in place first, as Init fails without it.
        WriteCredits(text);
        auto credits = std::make_unique<SKCredits>(pause);
        // An EXPECT, since the ASSERT macros return without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(credits->Init());
        credits->OnResize(800, 600);
        return credits;
    }
    // Updates until the roll's lines all entered, at most that many times.
    static int UpdateUntilAllEntered(SKCredits& credits, float dt, int most) {
        int n = 0;
        while (!credits.AllEntered() && n < most) credits.Update(dt), ++n;
        return n;
    }

    // Kept in the fixture and not in a roll, so it outlasts each roll a test makes and shows what
    // one roll leaves for the next.
    CreditsPause pause;
};

// One file is missing at a time while the other three are in place, so a failure of Init can be
// put down to the file named in the trace.
TEST_F(CreditsTest, InitFailsWithoutTheFileOrAnyOfItsThreeFonts) {
    for (const char* file :
         {"Misc/credits.txt", "Misc/Textures/tx8_font_bluehighway16.dat",
          "Misc/Textures/tx8_font_arial13b1.dat", "Misc/Textures/tx8_font_sylfaen21b2.dat"}) {
        SCOPED_TRACE(file);
        const std::string path = DataPath(file);
        // Moved aside and not deleted, so that the same file can be put back before the next round
        // takes another one away.
        std::filesystem::rename(path, path + ".aside");
        SKCredits credits(pause);
        EXPECT_FALSE(credits.Init());
        // A failed Init must not leave the cursor or the in-game menu hidden, because no running
        // roll would bring them back.
        EXPECT_TRUE(app->cursorVisible);
        EXPECT_FALSE(menu->hidden);
        std::filesystem::rename(path + ".aside", path);
    }
}

TEST_F(CreditsTest, TheCursorAndTheInGameMenuAreHiddenWhileTheyRun) {
    auto credits = Roll("Hello\n");
    EXPECT_FALSE(app->cursorVisible);
    EXPECT_TRUE(menu->hidden);
    credits->Cleanup();
    EXPECT_TRUE(app->cursorVisible);
    EXPECT_FALSE(menu->hidden);
    // A second clean-up, as the destructor's, changes what others set since.
    menu->hidden = true;
    // The destructor runs after Cleanup has already given the menu back. The flag set by hand in
    // between must survive it, so the state is restored once and not again.
    credits.reset();
    EXPECT_TRUE(menu->hidden);
}

TEST_F(CreditsTest, AnEmptyLineIsOneSpaceInTheLookOfTheLineBefore) {
    auto credits = Roll(">>>>> Heading\n\nBody\n\n");
    ASSERT_EQ(credits->Lines().size(), 4u);
    EXPECT_EQ(credits->Lines()[1].text, u" ");
    EXPECT_EQ(credits->Lines()[1].font, credits->Lines()[0].font);
    EXPECT_EQ(credits->Lines()[1].height, credits->Lines()[0].height);
    EXPECT_EQ(credits->Lines()[3].height, credits->Lines()[2].height);
    // A heading is taller than body text, which gives the equal heights above their meaning: the
    // space after the heading cannot have been measured in the body font.
    EXPECT_GT(credits->Lines()[0].height, credits->Lines()[2].height);
}

// The lines enter one at a time; once all are in, the roll holds ten
// seconds and then runs on until it restarts after twice the screen height.
TEST_F(CreditsTest, LinesEnterOneByOneHoldTenSecondsAndTheRollRestarts) {
    // Five shown lines. The mark is not one of them and stands after the second.
    auto credits = Roll("One\nTwo\n@pause@\nThree\nFour\nFive\n");
    const float dt = 0.05f;
    int entered = 0;
    // The limit of 2000 updates, 100 seconds of roll, makes a roll that stalls fail at the
    // assertion below instead of looping for good.
    for (int i = 0; i < 2000 && !credits->AllEntered(); ++i) {
        credits->Update(dt);
        // Two lines may not enter in one update, and the next check keeps the count from falling
        // before the roll restarts.
        ASSERT_LE(credits->LinesEntered() - entered, 1);
        ASSERT_GE(credits->LinesEntered(), entered);
        entered = credits->LinesEntered();
    }
    ASSERT_TRUE(credits->AllEntered());
    EXPECT_EQ(credits->LinesEntered(), 5);
    // Then the hold: the scroll stands for ten seconds.
    int moving = 0;
    while (pause.timer == 0.0f && moving < 2000) credits->Update(dt), ++moving;
    // The loop above ends on a started hold or on its limit; this tells the two apart before the
    // hold is measured.
    ASSERT_NE(pause.timer, 0.0f);
    EXPECT_EQ(pause.length, SKCredits::kHoldSeconds);
    const float held = credits->Scroll();
    int frames = 0;
    while (credits->Scroll() == held && frames < 1000) credits->Update(dt), ++frames;
    // Ten seconds at 0.05 a frame are about 200 updates. Two frames of slack cover the updates at
    // either end of the hold and the rounding of the summed steps.
    EXPECT_NEAR(frames * dt, SKCredits::kHoldSeconds, 2 * dt);
    // On to the restart.
    for (int i = 0; i < 4000 && credits->AllEntered(); ++i) credits->Update(dt);
    EXPECT_FALSE(credits->AllEntered());
    EXPECT_EQ(credits->LinesEntered(), 0);
    EXPECT_EQ(pause.length, 0.0f);
}

TEST_F(CreditsTest, EscapeOrALeftPressFadesThemOutOverASecond) {
    for (bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "left press");
        auto credits = Roll("Line\n");
        // A quarter is exact in binary, so the fade can be compared with EXPECT_EQ: four updates
        // bring it to 1, three more after the press to 0.25.
        const float dt = 0.25f;
        for (int i = 0; i < 4; ++i) credits->Update(dt);
        EXPECT_EQ(credits->Fade(), 1.0f);
        if (escape) {
            driver->KeyDown(KeyCode::Escape);
        } else {
            EXPECT_TRUE(credits->OnMouse(nullptr, 0, 0, 0, 1, 0));
        }
        // Escape stays down over these updates and is released only afterwards.
        for (int i = 0; i < 3; ++i) credits->Update(dt);
        if (escape) driver->KeyUp(KeyCode::Escape);
        EXPECT_TRUE(credits->IsClosing());
        EXPECT_EQ(credits->Fade(), 0.25f);
        // At a fade of 0.25 the roll still runs; the fourth update after the press uses up the
        // rest and ends it.
        EXPECT_TRUE(credits->IsRunning());
        credits->Update(dt);
        EXPECT_FALSE(credits->IsRunning());
    }
}

TEST_F(CreditsTest, ClosingDuringTheHoldFadesAtOnceAndTheNextRollHoldsNothing) {
    auto credits = Roll("One\n@pause@\nTwo\n");
    const float dt = 0.25f;
    for (int i = 0; i < 4000 && pause.timer == 0.0f; ++i) credits->Update(dt);
    ASSERT_NE(pause.timer, 0.0f);
    credits->OnMouse(nullptr, 0, 0, 0, 1, 0);
    // Four quarter seconds are the whole fade, though most of the ten-second hold is still to
    // come. Closing therefore does not wait for the hold to end.
    for (int i = 0; i < 4; ++i) credits->Update(dt);
    EXPECT_FALSE(credits->IsRunning());
    // The closed roll leaves its hold in the shared pause, so the next roll has to clear it
    // itself.
    EXPECT_NE(pause.timer, 0.0f);

    auto next = Roll("One\n@pause@\nTwo\n");
    EXPECT_EQ(pause.timer, 0.0f);
    EXPECT_EQ(pause.length, 0.0f);
    EXPECT_EQ(pause.offset, 0.0f);
    // A hold carried over would keep the scroll at its start; the first update must already move
    // it.
    next->Update(dt);
    EXPECT_GT(next->Scroll(), 0.0f);
}

// The marker's line is the roll's for the run: a file without one keeps it.
TEST_F(CreditsTest, AFileWithoutAPauseMarkKeepsTheLastOnesLine) {
    // Stands for the line an earlier file left behind.
    pause.line = 3;
    Roll("a\nb\n");
    EXPECT_EQ(pause.line, 3);
    Roll("a\n@pause@\nb\n");
    EXPECT_EQ(pause.line, 1);
}

// Nothing is read past the lines: without a shown line everything has
// entered at once, and a mark after the last line holds at no line.
TEST_F(CreditsTest, AFileWithoutShownLinesOrWithTheMarkLastRollsOn) {
    for (const char* text : {"", "@pause@\n", "a\nb\n@pause@\n"}) {
        SCOPED_TRACE(text);
        auto credits = Roll(text);
        credits->Update(0.05f);
        if (credits->Lines().empty()) {
            EXPECT_TRUE(credits->AllEntered());
        }
        // A restart shows as AllEntered going from true to false over one update, so the value
        // before each update is kept.
        bool restarted = false;
        for (int i = 0; i < 3000 && !restarted; ++i) {
            const bool before = credits->AllEntered();
            credits->Update(0.05f);
            // Drawn in each frame as well, so that rendering also meets a roll without lines and
            // one whose mark lies behind its last line.
            credits->Render();
            restarted = before && !credits->AllEntered();
        }
        EXPECT_TRUE(restarted);
    }
}

}  // namespace
}  // namespace title_test
