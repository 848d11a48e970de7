// The book's icon, its page (labels, chooser, job lines) and its keys.

#include "framework/app/key_codes.h"
#include "game/city/mafia_room.h"
#include "tests/game/city/book/book_fixture.h"
#include "tests/support/sk_black_book_test_seam.h"
#include "tools/mkdata/black_book_data.h"

namespace book_test {
namespace {

// Walks the edges of the square that takes the icon's press, then checks that a press does nothing
// while the book is hidden.
TEST_F(BookTest, TheIconsPressSquareLiesThirtyPixelsLeftOfItsPicture) {
    const SKBlackBook::Layout layout = SKBlackBook::LayoutFor(kWidth, kHeight);
    EXPECT_EQ(layout.iconX, layout.pressX + 30.0f);
    struct Case {
        int x, y;
        bool opens;
    };
    // The rows bracket the square: x from kWidth - 300 to kWidth - 205 opens the page, one pixel
    // further on either side does not, and kHeight - 101 lies just above its top row.
    const Case cases[] = {
        {kWidth - 300, kHeight - 100, true},  {kWidth - 205, kHeight - 5, true},
        {kWidth - 301, kHeight - 50, false},  {kWidth - 204, kHeight - 50, false},
        {kWidth - 250, kHeight - 101, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        // A press that lands leaves the book on its page, so the icon is put back before the next
        // point is tried.
        book->ShowNode(SKBlackBook::kIcon);
        EXPECT_EQ(PressAt(c.x, c.y), c.opens);
        EXPECT_EQ(book->Node(), c.opens ? SKBlackBook::kPage : SKBlackBook::kIcon);
    }
    // The right button and a hidden book open nothing.
    book->ShowNode(SKBlackBook::kIcon);
    EXPECT_FALSE(book->OnMouse(mouse, 0, 0, 0, 2, 0));
    book->ShowNode(SKBlackBook::kHidden);
    // By the rows above this point is inside the square, so the refusal comes from the book being
    // hidden and not from where the pointer is.
    EXPECT_FALSE(PressAt(kWidth - 250, kHeight - 50));
    EXPECT_EQ(book->Node(), SKBlackBook::kHidden);
}

TEST_F(BookTest, EscapeAboveTheIconClosesToItWithTheControlsOnAndIsTaken) {
    struct Case {
        int node, key;
        bool down, taken;
    };
    // Nodes 3 and 27 lie beyond the page and close straight to the icon, not one step back. With
    // the icon or nothing showing the key is left for others, as are a release of Escape and a
    // different key.
    const Case cases[] = {
        {SKBlackBook::kPage, KeyCode::Escape, true, true},
        {3, KeyCode::Escape, true, true},
        {27, KeyCode::Escape, true, true},
        {SKBlackBook::kIcon, KeyCode::Escape, true, false},
        {SKBlackBook::kHidden, KeyCode::Escape, true, false},
        {SKBlackBook::kPage, KeyCode::Escape, false, false},
        {SKBlackBook::kPage, KeyCode::Enter, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.node << " " << c.key << " " << c.down);
        SKBlackBookTestSeam::StandAtNode(*book, c.node);
        // Turned off first, so that finding them on afterwards proves that the taken key did it; a
        // key that is not taken has to leave them off.
        icons->active = false;
        EXPECT_EQ(book->OnKey(keyboard, c.key, c.down), c.taken);
        EXPECT_EQ(book->Node(), c.taken ? SKBlackBook::kIcon : c.node);
        EXPECT_EQ(icons->active, c.taken);  // the city's controls
    }
}

// Clicks the middle of five page buttons, found by label in the generated button table, and checks
// the node reached and whether the room opened.
TEST_F(BookTest, ThePagesLabelsOpenTheContactsTheDonsRoomAndCloseTheBook) {
    const SKBlackBook::Layout layout = SKBlackBook::LayoutFor(kWidth, kHeight);
    struct Case {
        const char* label;
        int node;
        bool room;
    };
    // The Don's label leads to no node of its own: the page falls back to its icon while the room
    // opens over the city.
    const Case cases[] = {{"tonyContact", 3, false},
                          {"jimmyContact", 4, false},
                          {"lillieContact", 5, false},
                          {"close_bb", SKBlackBook::kIcon, false},
                          {"donContact", SKBlackBook::kIcon, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const MkdataBookButton* button = nullptr;
        for (const MkdataBookButton& b : kMkdataBookButtons)
            if (std::string(b.label) == c.label) button = &b;
        // Has to stop the test, because the button is dereferenced just below.
        ASSERT_NE(button, nullptr);
        book->ShowNode(SKBlackBook::kPage);
        book->Render();
        icons->active = true;
        // Button positions count from the page's corner, so the page's place on the screen is
        // added; half the size then aims at the button's middle.
        mouse->SetX(int(layout.pageX + button->x + button->width / 2));
        mouse->SetY(int(layout.pageY + button->y + button->height / 2));
        book->OnMouse(mouse, 1, 1, 0, 0, 0);  // the pointer comes over the button
        // Press and release go in as two events: the fifth argument carries the pressed button,
        // the sixth the released one.
        book->OnMouse(mouse, 0, 0, 0, 1, 0);
        book->OnMouse(mouse, 0, 0, 0, 0, 1);
        EXPECT_EQ(book->Node(), c.node);
        EXPECT_EQ(city->Room()->active && city->Room()->visible, c.room);
        // Leaving the page for the room turns the city's controls off.
        EXPECT_EQ(!icons->active, c.room);
        // One room serves all the cases, so it is closed again here; a row placed after the Don's
        // would otherwise find it still open.
        city->Room()->active = city->Room()->visible = false;
    }
}

// Presses at and near the three marks, which stand 22 pixels apart in one column, and reads back
// the number chosen for each customer.
TEST_F(BookTest, TheChooserSetsTheGiveAwaysWithinEightPixelsOfAMarkWhileThePoolHoldsAny) {
    const SKBlackBook::Layout layout = SKBlackBook::LayoutFor(kWidth, kHeight);
    const int markX = int(layout.chooserX) + 113;
    const int markY = int(layout.chooserY) + 38;
    // No mark stands for 5, as the marks give 0 to 2, so finding it afterwards shows that the
    // press changed nothing.
    constexpr int kUnchanged = 5;
    struct Case {
        int pool, dx, dy, chosen;
    };
    // The second row is 5 pixels off mark 1 both ways, about 7.1 in a straight line, and still
    // counts. Below mark 2, 8 pixels count and 9 do not. The last row hits mark 1 exactly, but
    // with an empty pool.
    const Case cases[] = {
        {100, 0, 0, 0},         {100, 5, 22 + 5, 1},
        {100, 0, 44 + 8, 2},    {100, 0, 44 + 9, kUnchanged},
        {0, 0, 22, kUnchanged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pool << " " << c.dx << " " << c.dy);
        // The pool carries over from case to case; handing out all that is left empties it, so the
        // purchase leaves exactly the case's number.
        Firm().HandOutGiveAways(Firm().GetGiveAwaysLeft());
        Firm().BuyGiveAways(c.pool, 0);
        Firm().ChooseGiveAwaysEach(kUnchanged);
        book->ShowNode(SKBlackBook::kPage);
        PressAt(markX + c.dx, markY + c.dy);
        EXPECT_EQ(Firm().GetGiveAwaysEach(), c.chosen);
    }
}

// Compares the whole list of lines, so a missing line, an extra one or a wrong order fails as well
// as a wrong text.
TEST_F(BookTest, TheJobLinesNameEachRunningJobWithItsKindAndItsTarget) {
    GiveRival(1, 80.0f, u"Burger Barn");
    GiveRival(2, 80.0f, u"Taco Town");
    const auto& kinds = book->Texts().nodes;
    // A job is a target site and a kind, and the kind's name is node text kind + 29: Tony's {1, 2}
    // gives node 31 and the rival at site 1, Jimmy's {2, 5} node 34 and site 2, Lillie's {1, 9}
    // node 38 and site 1.
    const std::u16string tony = Unicode::GetText(SKBlackBook::kTonyJob, kinds[31], u"Burger Barn");
    const std::u16string jimmy = Unicode::GetText(SKBlackBook::kJimmyJob, kinds[34], u"Taco Town");
    // Lillie's kind 8 has no rival to name, so its line is a fixed text without arguments.
    const std::u16string lillieWord = Text(SKBlackBook::kLillieNoTarget);
    const std::u16string lillie =
        Unicode::GetText(SKBlackBook::kLillieJob, kinds[38], u"Burger Barn");
    const std::u16string allRivals = Text(SKBlackBook::kAllRivals);
    const std::u16string oneRival = Unicode::GetText(SKBlackBook::kOneRival, u"Taco Town");
    struct Case {
        const char* what;
        // Declared in the order of the job slots 0 to 2, which is the reverse of the order in
        // which the lines come out.
        MercenaryJob lillieJob, jimmyJob, tonyJob;
        bool donContract;
        int32_t hitSite;  // -1 none
        std::vector<std::u16string> lines;
    };
    const Case cases[] = {
        {"nothing", {}, {}, {}, 0, -1, {}},
        {"Tony", {}, {}, {1, 2}, 0, -1, {tony}},
        {"Jimmy", {}, {2, 5}, {}, 0, -1, {jimmy}},
        {"Lillie's word of mouth", {0, 8}, {}, {}, 0, -1, {lillieWord}},
        {"Lillie", {1, 9}, {}, {}, 0, -1, {lillie}},
        {"the Don's contracts", {}, {}, {}, 1, 2, {allRivals, oneRival}},
        {"all", {1, 9}, {2, 5}, {1, 2}, 1, 2, {tony, jimmy, lillie, allRivals, oneRival}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All three slots are written in every case, an empty job included, so that no job of the
        // previous case stays running.
        Firm().SetMercenaryJob(0, c.lillieJob);
        Firm().SetMercenaryJob(1, c.jimmyJob);
        Firm().SetMercenaryJob(2, c.tonyJob);
        // Drops the previous case's contract and hit before this case's own are ordered.
        Firm().ResetDon();
        if (c.donContract) Firm().BuyDonContract(0);
        if (c.hitSite >= 0) Firm().OrderDonHit(c.hitSite, 0);
        EXPECT_EQ(book->JobLines(), c.lines);
    }
}

// The services' call sets the node outright, hiding included, while a deal brings up the icon from
// hidden but leaves an open contact alone.
TEST_F(BookTest, TheLoaderShowsTheIconThroughTheServicesAndADealShowsItOnlyOnAHiddenBook) {
    GetGameServices().contactsBookOpen(SKBlackBook::kIcon);
    EXPECT_EQ(book->Node(), SKBlackBook::kIcon);
    GetGameServices().contactsBookOpen(SKBlackBook::kHidden);
    EXPECT_EQ(book->Node(), SKBlackBook::kHidden);
    book->OnDealMade();
    EXPECT_EQ(book->Node(), SKBlackBook::kIcon);
    // Tony's contact opens at node 3, and the deal made next must not throw the player out of it.
    book->OpenContact(SKBlackBook::kTony);
    book->OnDealMade();
    EXPECT_EQ(book->Node(), 3);
}

TEST_F(BookTest, WithoutItsFileTheBookDoesNotStart) {
    // A book started while the file is still in place shows that the later failure comes from the
    // missing file alone.
    SKBlackBook ready;
    EXPECT_TRUE(ready.Init());
    HideData("Menus/BlackBook/mercenaries.xml");
    SKBlackBook missing;
    EXPECT_FALSE(missing.Init());
}

}  // namespace
}  // namespace book_test
