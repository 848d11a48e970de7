// The contacts' panels: their nodes, answers, target buttons and the hire.

#include <cmath>

#include "engine/core/image/texture.h"
#include "framework/app/text_key.h"
#include "framework/ui/bitmap_font.h"
#include "framework/ui/text_measure.h"
#include "framework/ui/text_state.h"
#include "tests/game/city/book/book_fixture.h"
#include "tests/support/city_def_test_seam.h"
#include "tests/support/model/shop_situations.h"
#include "tests/support/sk_black_book_test_seam.h"
#include "tools/mkdata/black_book_data.h"

namespace book_test {
namespace {

// Counted in the same hundredths as PriceOf, which multiplies the table's prices by 100.
constexpr int32_t kStartCash = 3000000;

// Valid for the job nodes, which start at 6: node 11 takes kMkdataJobPrices[5]. The table holds
// the price as the node's text prints it, and the cash is billed 100 times that figure.
int32_t PriceOf(int node) { return kMkdataJobPrices[node - SKBlackBook::kFirstJobNode] * 100; }

// A missing widget or background gives an empty name, so a comparison fails with a readable
// mismatch instead of a crash.
std::string TextureName(const Widget* widget) {
    return widget && widget->background ? widget->background->name : "";
}

// For the tests in which money moves: each starts from a known cash and a reset Don, so a hire's
// effect can be checked to the exact amount.
class HireTest : public BookTest {
protected:
    // The base must run first, since Firm() reads the company from the game that it sets up.
    void SetUp() override {
        BookTest::SetUp();
        model_kit::ReachCash(Firm(), kStartCash);
        // The Don's dealings start over: his mood at 0.5, the contacts not met.
        Firm().ResetDon();
    }
    // The contact's panel at the job node.
    void AtJob(int node) {
        // Each contact owns three job nodes in a row, so node 13 gives (13 - 6) / 3 = 2. Opening
        // the contact lands on its offer or busy node, so the job node has to be shown afterwards.
        book->OpenContact((node - SKBlackBook::kFirstJobNode) / 3);
        book->ShowNode(node);
    }
    // Returned by reference so that a test can clear the recorded popups between its cases.
    static std::vector<GameServicesSetup::MoneyPopup>& Popups() {
        return GameServices_Setup().moneyPopups;
    }
};

// Contacts and slots count in opposite directions: contact 0 uses slot 2 and contact 2 uses slot
// 0. The nodes follow the contact, the offer being 3 + contact and the busy node 27 + contact.
TEST_F(BookTest, AContactShowsItsOfferOrWhileItsJobRunsItsBusyNode) {
    struct Case {
        int contact, slot, height, offer, busy;
        TextKey firstAnswer;
    };
    const Case cases[] = {
        {SKBlackBook::kTony, 2, 171, 3, 27, SKBlackBook::kTonyFirstAnswerText},
        {SKBlackBook::kJimmy, 1, 172, 4, 28, SKBlackBook::kJimmyFirstAnswerText},
        {SKBlackBook::kLillie, 0, 183, 5, 29, SKBlackBook::kLillieFirstAnswerText}};
    for (const Case& c : cases) {
        for (const bool busy : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.contact << (busy ? " busy" : ""));
            // The job is copied, changed and written back before the contact is opened, because
            // opening is what picks the node. Kind 0 means that no job runs; 3 merely stands for a
            // running one.
            MercenaryJob job = Firm().GetMercenaryJob(c.slot);
            job.kind = busy ? 3 : 0;
            Firm().SetMercenaryJob(c.slot, job);
            book->OpenContact(c.contact);
            EXPECT_EQ(book->Node(), busy ? c.busy : c.offer);
            ASSERT_NE(SKBlackBookTestSeam::Panel(*book), nullptr);
            EXPECT_EQ(SKBlackBookTestSeam::Panel(*book)->x, kWidth / 2 - 233);
            // For Tony at 1024 x 768 this is 768 - 171 - 186 = 411; the height in the table is
            // also where the text area starts inside the panel.
            EXPECT_EQ(SKBlackBookTestSeam::Panel(*book)->y, kHeight - c.height - 186);
            EXPECT_EQ(SKBlackBookTestSeam::PanelText(*book)->y, c.height);
            // An offer's three answers and the close button; busy, the close only.
            const std::vector<TextButton*> buttons = Buttons();
            ASSERT_EQ(buttons.size(), busy ? 1u : 4u);
            if (!busy) {
                EXPECT_EQ(buttons[0]->caption, Text(c.firstAnswer));
            }
            EXPECT_EQ(TextureName(buttons.back()), "tex_merc_close");
            job.kind = 0;
            Firm().SetMercenaryJob(c.slot, job);
        }
    }
}

// Jimmy's jobs are nodes 9 to 11, so his third answer must lead to 11. The press goes through the
// button's own handler and stored argument, which checks the wiring as well as the node.
TEST_F(BookTest, AnAnswerLeadsToItsJobWhoseTextEndsInThePrice) {
    book->OpenContact(SKBlackBook::kJimmy);
    ASSERT_EQ(Buttons().size(), 4u);
    TextButton* shakeDown = Buttons()[2];
    EXPECT_EQ(shakeDown->caption, Text(SKBlackBook::kJimmyThirdAnswerText));
    ASSERT_NE(shakeDown->onPress, nullptr);
    shakeDown->onPress->Invoke(shakeDown->onPress->argument);
    EXPECT_EQ(book->Node(), 11);
    // Index 5 is node 11 less the first job node, 6. The price is passed as the table has it,
    // without PriceOf's factor of 100.
    EXPECT_EQ(
        SKBlackBookTestSeam::CurrentText(*book),
        book->Texts().nodes[11] + Unicode::GetText(SKBlackBook::kPriceText, kMkdataJobPrices[5]));
}

// The valid nodes are 0 to 38. A null result alone does not mean a refusal: 30 and 38 return null
// for want of a close button and still become the current node, while 39 or -1 leave node and text
// as they were.
TEST_F(BookTest, ShowNodeKeepsToItsThirtyNineNodesAndCloseButtons) {
    book->OpenContact(SKBlackBook::kTony);
    const std::u16string text = SKBlackBookTestSeam::CurrentText(*book);
    for (const int outside : {39, 40, -1, 1000}) {
        SCOPED_TRACE(outside);
        EXPECT_EQ(book->ShowNode(outside), nullptr);
        EXPECT_EQ(book->Node(), 3);
        EXPECT_EQ(SKBlackBookTestSeam::CurrentText(*book), text);
    }
    struct Case {
        int node;
        bool close;
    };
    const Case cases[] = {{3, true}, {24, true}, {29, true}, {30, false}, {38, false}, {2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        EXPECT_EQ(book->ShowNode(c.node) != nullptr, c.close);
        EXPECT_EQ(book->Node(), c.node);
    }
}

TEST_F(BookTest, ATextTooLongForThePanelShrinksInStepsUntilItFits) {
    book->OpenContact(SKBlackBook::kTony);
    std::u16string longText;
    // Forty times 32 characters make 1280, far more than the panel holds at full scale.
    for (int i = 0; i < 40; ++i) longText += u"Tony is busy elsewhere tonight. ";
    SKBlackBookTestSeam::RewriteNodeText(*book, 27, longText);
    book->ShowNode(27);
    EXPECT_LT(SKBlackBookTestSeam::TextScale(*book), 1.0f);
    // A scale of 0.7, for example, would be 0.3 / 0.05 = 6 steps. The tolerance is there because
    // 0.05 has no exact float value.
    const float steps = (1.0f - SKBlackBookTestSeam::TextScale(*book)) / 0.05f;
    EXPECT_NEAR(steps, std::round(steps), 1e-3f);
    // Measuring depends on the selected font and scale, which are shared state, so both are set as
    // the panel uses them before the height is taken.
    Font_Select(SKBlackBookTestSeam::PanelFont(*book));
    Text_SetScale(SKBlackBookTestSeam::TextScale(*book));
    EXPECT_LE(Text_GetHeight(SKBlackBookTestSeam::WrappedText(*book).c_str(), nullptr), 60.0f);
    // One step larger the lines break elsewhere, so the unwrapped text is wrapped anew at that
    // scale before it is measured. This proves that the shrinking stopped at the first scale that
    // fits.
    Text_SetScale(SKBlackBookTestSeam::TextScale(*book) + 0.05f);
    std::u16string wider;
    Text_Wrap(wider, SKBlackBookTestSeam::CurrentText(*book).c_str(),
              SKBlackBookTestSeam::PanelText(*book)->width - 100);
    EXPECT_GT(Text_GetHeight(wider.c_str(), nullptr), 60.0f);  // one step less would not fit
    // The text scale outlives this test, so it goes back to 1 for whatever measures next.
    Text_SetScale(1.0f);
}

// Sites without a rival get no button, so a button's index is not its site: the third button
// stands for site 3. The fourth store starts a second column at 13 + 220 = 233.
TEST_F(BookTest, TargetButtonsStandThreeToAColumnAndAGreyedStoreHasNoHandler) {
    GiveRival(0, 80.0f, u"A");
    GiveRival(1, 0.0f, u"B");
    GiveRival(3, 50.0f, u"C");
    GiveRival(5, 90.0f, u"D");
    book->OpenContact(SKBlackBook::kTony);
    book->ShowNode(6);
    const std::vector<TextButton*> buttons = Buttons();
    ASSERT_EQ(buttons.size(), 5u);  // four stores and the close button
    struct Case {
        std::u16string caption;
        int x, row, width, height, site;
        const char* texture;
    };
    // A site of -1 marks the greyed button, expected without a handler. B's reputation of 0 is
    // what greys it, and it is 2 smaller in both directions.
    const Case cases[] = {
        {u"A", 13, 0, 220, 32, 0, "tex_dm_buttonCbd"},
        {u"B", 13, 1, 218, 30, -1, "tx8_greyout"},
        {u"C", 13, 2, 220, 32, 3, "tex_dm_buttonHarbour"},
        {u"D", 233, 0, 220, 32, 5, "tex_dm_buttonIndustrial"},
    };
    // Rows are measured from the first button, 33 apart, so the third stands at top + 66.
    const int top = buttons[0]->y;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        const TextButton* button = buttons[i];
        EXPECT_EQ(button->caption, c.caption);
        EXPECT_EQ(button->x, c.x);
        EXPECT_EQ(button->y, top + 33 * c.row);
        EXPECT_EQ(button->width, c.width);
        EXPECT_EQ(button->height, c.height);
        EXPECT_EQ(TextureName(button), c.texture);
        if (c.site < 0) {
            EXPECT_EQ(button->onPress, nullptr);
        } else {
            ASSERT_NE(button->onPress, nullptr);
            // The argument is the site that the hire will be aimed at, so a wrong one would hit
            // another store.
            EXPECT_EQ(button->onPress->argument, c.site);
        }
    }
}

// The same site 3 has the harbour texture in the test before; here the city's definition alone
// changes the button. It is swapped before the contact opens, as the buttons are built from it.
TEST_F(BookTest, LosAngelesHarbourIsTheBeachfront) {
    CityDefTestSeam::StandingInFor(*Firm().GetCity(), 1);
    GiveRival(3, 80.0f, u"C");
    book->OpenContact(SKBlackBook::kTony);
    book->ShowNode(7);
    ASSERT_FALSE(Buttons().empty());
    EXPECT_EQ(TextureName(Buttons()[0]), "tex_dm_buttonBeachfront");
    CityDefTestSeam::StandingInFor(*Firm().GetCity(), 0);
}

// The cases build on each other: cash and mood carry over, the mood going 0.5, 0.6, 0.7, 0.8. A
// reputation of 80 keeps the confirmation box out of the way.
TEST_F(HireTest, AHirePaysRaisesTheDonsMoodFillsTheContactsSlotAndThanks) {
    GiveRival(2, 80.0f);
    struct Case {
        int node, slot, kind;
    };
    // The kind is the node less 5, so node 10 gives 5, and the thanks come nine nodes after the
    // job, so 10 leads to 19.
    const Case cases[] = {{6, 2, 1}, {10, 1, 5}, {14, 0, 9}};
    int32_t cash = kStartCash;
    float mood = 0.5f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        Popups().clear();
        AtJob(c.node);
        book->HireJob(2);
        cash -= PriceOf(c.node);
        mood += 0.1f;
        EXPECT_EQ(Firm().GetBookedCash(), cash);
        EXPECT_NEAR(Firm().GetDonDisposition(), mood, 1e-5f);  // each hire, from the book alone
        ASSERT_EQ(Popups().size(), 1u);
        EXPECT_EQ(Popups()[0].amount, -PriceOf(c.node));
        EXPECT_EQ(Firm().GetMercenaryJob(c.slot).target, 2);
        EXPECT_EQ(Firm().GetMercenaryJob(c.slot).kind, c.kind);
        EXPECT_EQ(book->Node(), c.node + 9);
        EXPECT_EQ(Firm().HasMetContacts(), 1);
        EXPECT_EQ(Buttons().size(), 1u);  // the close button
    }
}

// This job offers a button without a target, and its hire is stored with target 0. Kind 8 and node
// 22 follow the same sums as the other jobs, 13 - 5 and 13 + 9.
TEST_F(HireTest, NodeThirteenHiresItsJobAgainstTheFirstSite) {
    GiveRival(0, 80.0f);
    AtJob(13);
    TextButton* hire = ButtonCaptioned(Text(SKBlackBook::kHireWithoutTargetText));
    ASSERT_NE(hire, nullptr);
    hire->onPress->Invoke(hire->onPress->argument);
    EXPECT_EQ(Firm().GetMercenaryJob(0).target, 0);
    EXPECT_EQ(Firm().GetMercenaryJob(0).kind, 8);
    EXPECT_EQ(book->Node(), 22);
}

// The short node is 24 + contact, and its back button returns to that contact's offer at 3 +
// contact. Cash one below the price and then equal to it pins the comparison down from both sides.
TEST_F(HireTest, AJobAboveTheCashShowsTheShortNodeAndPaysNothing) {
    GiveRival(1, 80.0f);
    struct Case {
        int node, shortNode, offer, slot;
    };
    const Case cases[] = {{7, 24, 3, 2}, {9, 25, 4, 1}, {12, 26, 5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        model_kit::ReachCash(Firm(), PriceOf(c.node) - 1);
        AtJob(c.node);
        book->HireJob(1);
        EXPECT_EQ(book->Node(), c.shortNode);
        EXPECT_EQ(Firm().GetBookedCash(), PriceOf(c.node) - 1);
        EXPECT_EQ(Firm().GetMercenaryJob(c.slot).kind, 0);
        EXPECT_TRUE(Popups().empty());
        TextButton* back = ButtonCaptioned(Text(SKBlackBook::kBackText));
        ASSERT_NE(back, nullptr);
        back->onPress->Invoke(back->onPress->argument);
        EXPECT_EQ(book->Node(), c.offer);
        // Exactly the price is enough.
        model_kit::ReachCash(Firm(), PriceOf(c.node));
        AtJob(c.node);
        book->HireJob(1);
        EXPECT_EQ(Firm().GetBookedCash(), 0);
        // The hire that went through filled the slot and recorded a popup; both are cleared, or
        // the next case's check for no popups would fail.
        Firm().SetMercenaryJob(c.slot, {});
        Popups().clear();
    }
}

// The limit is exclusive: 59.9 asks and 60.0 does not. The box's answer takes effect in the book's
// Update, so each answer here is followed by one.
TEST_F(HireTest, AStoreBelowSixtyAsksFirstAndACrossChangesNothing) {
    GiveRival(2, 59.9f);
    GiveRival(3, 60.0f);
    AtJob(6);
    book->HireJob(2);
    EXPECT_TRUE(SKBlackBookTestSeam::ConfirmPending(*book));
    EXPECT_TRUE(SKBlackBookTestSeam::ConfirmationBox(*book).active);
    EXPECT_EQ(SKBlackBookTestSeam::ConfirmationBox(*book).buttonSet, 2);
    SKBlackBookTestSeam::ConfirmationBox(*book).OnCross(0);
    book->Update(0.0f);
    EXPECT_FALSE(SKBlackBookTestSeam::ConfirmPending(*book));
    EXPECT_EQ(Firm().GetBookedCash(), kStartCash);
    EXPECT_EQ(Firm().GetMercenaryJob(2).kind, 0);
    EXPECT_EQ(book->Node(), 6);
    EXPECT_FLOAT_EQ(Firm().GetDonDisposition(), 0.5f);

    // After the cross the book still stands at node 6, so the same job can be hired again without
    // reopening the contact.
    book->HireJob(2);
    SKBlackBookTestSeam::ConfirmationBox(*book).OnTick(0);
    book->Update(0.0f);
    EXPECT_FALSE(SKBlackBookTestSeam::ConfirmPending(*book));
    EXPECT_EQ(book->Node(), 15);
    EXPECT_EQ(Firm().GetBookedCash(), kStartCash - PriceOf(6));

    // At 60 the hire goes through at once.
    AtJob(7);
    // Slot 2 still holds the job confirmed above. AtJob could reach node 7 all the same, because
    // it shows the node after opening the contact.
    Firm().SetMercenaryJob(2, {});
    book->HireJob(3);
    EXPECT_FALSE(SKBlackBookTestSeam::ConfirmPending(*book));
    EXPECT_EQ(book->Node(), 16);
}

// The cash is checked again when the answer arrives, so money lost while the box was up leads to
// the short node. The pending flag has to be dropped on that path too.
TEST_F(HireTest, AConfirmedHireTheCashNoLongerCoversLeavesNoAnswerPending) {
    GiveRival(2, 30.0f);
    AtJob(8);
    book->HireJob(2);
    ASSERT_TRUE(SKBlackBookTestSeam::ConfirmPending(*book));
    model_kit::ReachCash(Firm(), 0);
    SKBlackBookTestSeam::ConfirmationBox(*book).OnTick(0);
    book->Update(0.0f);
    EXPECT_EQ(book->Node(), 24);
    EXPECT_FALSE(SKBlackBookTestSeam::ConfirmPending(*book));
    // The next hire against the weak store asks again.
    model_kit::ReachCash(Firm(), kStartCash);
    AtJob(8);
    book->HireJob(2);
    EXPECT_TRUE(SKBlackBookTestSeam::ConfirmPending(*book));
    // Asking costs nothing: the cash stays whole until the box is confirmed.
    EXPECT_EQ(Firm().GetBookedCash(), kStartCash);
}

TEST_F(BookTest, AResizeRebuildsTheOpenPanelAtItsNodeOnly) {
    book->OpenContact(SKBlackBook::kJimmy);
    // A job node rather than the offer, so that a rebuild falling back to node 4 would show.
    book->ShowNode(9);
    // The video takes its new size before the book is told, and the panel is then placed for 800 x
    // 600: x is 400 - 233 = 167 and y is 600 - 172 - 186 = 242.
    ASSERT_TRUE(video->Resize(800, 600));
    book->OnResize(800, 600);
    EXPECT_EQ(SKBlackBookTestSeam::Panel(*book)->x, 400 - 233);
    EXPECT_EQ(SKBlackBookTestSeam::Panel(*book)->y, 600 - 172 - 186);
    EXPECT_EQ(book->Node(), 9);
    book->CloseBook();
    // Whatever the closed book holds here, null or not, must be the same pointer after the next
    // resize, which shows that nothing was rebuilt.
    const NinePanel* closed = SKBlackBookTestSeam::Panel(*book);
    book->OnResize(800, 600);
    EXPECT_EQ(SKBlackBookTestSeam::Panel(*book), closed);
    EXPECT_EQ(book->Node(), SKBlackBook::kIcon);
}

}  // namespace
}  // namespace book_test
