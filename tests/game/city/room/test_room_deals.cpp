// The Don's room's dialogue: the topics' offers and where a taken offer
// leads instead, the deals' effects on the company, the refusals, and the
// contacts handed to the book.

#include "framework/app/text_key.h"
#include "game/fakes/fake_services.h"
#include "tests/game/city/room/room_fixture.h"
#include "tests/support/company_test_seam.h"
#include "tests/support/mafia_room_test_seam.h"

namespace room_test {
namespace {

constexpr TextKey kContinue = MafiaRoom::kTextContinue, kBack = MafiaRoom::kTextBack,
                  kAccept = MafiaRoom::kTextAccept;

class DealTest : public RoomTest {
protected:
    void SetUp() override {
        RoomTest::SetUp();
        OpenRoom();
        // Opening the room may already have played something; clearing here leaves just the sounds
        // of the deals to count.
        sounds.played.clear();
    }
    static std::vector<int> Popups() {
        std::vector<int> amounts;
        // Amounts are hundredths in the order shown, positive for money received and negative for
        // money paid.
        for (const auto& popup : GameServices_Setup().moneyPopups) amounts.push_back(popup.amount);
        return amounts;
    }
};

TEST_F(DealTest, EachTopicShowsItsTextAndOffers) {
    // With a trading rival in place the contract has a price and the hit topic has a row; site 2
    // is the index whose name the caption check reads later.
    GiveRival(2, 3, 40.0f);
    struct Case {
        int topic;
        std::vector<std::u16string> captions;
    };
    const Case cases[] = {
        {0, {Text(MafiaRoom::kTextLoanSmall), Text(MafiaRoom::kTextLoanLarge), Text(kBack)}},
        {1, {Text(kAccept), Text(kBack)}},
        {2, {Text(kAccept), Text(kBack)}},
        {3, {Text(kAccept), Text(kBack)}},
        {4, {Text(kAccept), Text(kBack)}},
        {5, {Text(MafiaRoom::kTextTributeSmall), Text(MafiaRoom::kTextTributeLarge), Text(kBack)}},
        {6, {u"(hit)", Text(kBack)}},
        {7,
         {Text(MafiaRoom::kTextContacts[0]), Text(MafiaRoom::kTextContacts[1]),
          Text(MafiaRoom::kTextContacts[2]), Text(kBack)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.topic);
        Topic(c.topic);
        // The eight topic states follow the menu order from 9: the loan, topic 0, is 9 and the
        // contacts, topic 7, are 16.
        EXPECT_EQ(static_cast<int>(Room().State()), 9 + c.topic);
        std::vector<std::u16string> captions = Captions();
        // A caption too wide for its button loses its middle: the rival's
        // name leads, its site closes.
        if (c.topic == 6 && captions.size() == 2) {
            const std::u16string& hit = captions[0];
            const std::u16string lead =
                Unicode::GetText(MafiaRoom::kTextHitRival, std::u16string(u"Burger Baron"));
            const std::u16string close =
                u" (" + Firm().GetCity()->GetSites()[2]->GetFullName() + u")";
            // Just the first 8 and last 4 characters are compared, because how much of the middle
            // is cut depends on the width of the text.
            EXPECT_EQ(hit.substr(0, 8), lead.substr(0, 8));
            EXPECT_EQ(hit.substr(hit.size() - 4), close.substr(close.size() - 4));
            // Puts in the marker the table holds for this row, so the comparison below still
            // checks the number of rows and the back button.
            captions[0] = u"(hit)";
        }
        EXPECT_EQ(captions, c.captions);
        // An empty text must show nothing and a filled one must show something. The contract topic
        // is left out because a price is added to its text; its own check follows further down.
        if (c.topic != 4) {
            EXPECT_EQ(MafiaRoomTestSeam::DisplayText(Room()).empty(),
                      MafiaRoomTestSeam::Text(Room(), 9 + c.topic).empty());
        }
        Press(kBack);
        EXPECT_EQ(Room().State(), MafiaRoom::DialogueState::Opening);
        EXPECT_TRUE(Buttons().empty());
    }
    // The rows: centred, 33 apart (the contract's 20 lower, the contacts'
    // back a fourth row down); the hit's rows 400 wide.
    Topic(0);
    const std::vector<TextButton*> loan = Buttons();
    // Integer division gives 116 for the 242 wide rows, and 37 for the 400 wide hit row below.
    EXPECT_EQ(loan[0]->x, (475 - 242) / 2);
    EXPECT_EQ(loan[0]->width, 242);
    EXPECT_EQ(loan[0]->height, 32);
    EXPECT_EQ(loan[1]->y - loan[0]->y, 33);
    EXPECT_EQ(loan[2]->y - loan[0]->y, 66);
    Topic(6);
    EXPECT_EQ(Buttons()[0]->width, 400);
    EXPECT_EQ(Buttons()[0]->x, (475 - 400) / 2);
    // The hit list is packed closer, 25 from row to row, and with one rival the back button is the
    // second row.
    EXPECT_EQ(Buttons()[1]->y - Buttons()[0]->y, 25);
    Topic(7);
    EXPECT_EQ(Buttons()[3]->y - Buttons()[0]->y, 99);
    // The contract's line ends with its price: level 3 x 2000 hundredths.
    Topic(4);
    // 6000 hundredths appear as 60. Both sides are unwrapped since a line break may fall inside
    // the price sentence.
    EXPECT_NE(Unwrapped(MafiaRoomTestSeam::DisplayText(Room()))
                  .find(Unwrapped(Unicode::GetText(MafiaRoom::kTextContractPrice, 60))),
              std::u16string::npos);
    // Out-of-range states change nothing.
    Room().SetDialogueState(31);
    EXPECT_EQ(Room().State(), MafiaRoom::DialogueState::ContractTopic);
    // 30 is accepted, unlike 31, and clears both the text and the buttons that the contract topic
    // had put up.
    Room().SetDialogueState(30);
    EXPECT_TRUE(MafiaRoomTestSeam::DisplayText(Room()).empty());
    EXPECT_TRUE(Buttons().empty());
}

TEST_F(DealTest, ATakenOfferShowsWhereItStands) {
    struct Case {
        const char* what;
        void (*set)(Company&);
        int topic;
        int state;
        bool continues;
    };
    // States 26, 27 and 28 are the replies to a deal already made. A contract or a hit closes both
    // rival topics, so each is tried against both. The last two rows are counter-checks: with no
    // deal standing the topic opens normally, 9 + 6 = 15 and 9 + 4 = 13.
    const Case cases[] = {
        {"a loan runs", [](Company& c) { c.SetDonCharge(c.GetDonDealKind(), 100000); }, 0, 27,
         true},
        {"protected", [](Company& c) { c.BuyDonProtection(); }, 1, 26, false},
        {"the girl works", [](Company& c) { c.Hire(12); }, 3, 28, true},
        {"all rivals, contract topic", [](Company& c) { c.BuyDonContract(0); }, 4, 26, false},
        {"all rivals, hit topic", [](Company& c) { c.BuyDonContract(0); }, 6, 26, false},
        {"one rival, contract topic", [](Company& c) { c.OrderDonHit(1, 0); }, 4, 26, false},
        {"one rival, hit topic", [](Company& c) { c.OrderDonHit(0, 0); }, 6, 26, false},
        {"no rival yet", [](Company& c) { c.EndDonHit(); }, 6, 15, false},
        {"the start", [](Company&) {}, 4, 13, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the previous row's deal before setting the next, since all rows share one
        // company.
        Firm().ResetDon();
        c.set(Firm());
        Topic(c.topic);
        EXPECT_EQ(static_cast<int>(Room().State()), c.state);
        if (c.state != 9 + c.topic) {
            EXPECT_EQ(MafiaRoomTestSeam::DisplayText(Room()).empty(),
                      MafiaRoomTestSeam::Text(Room(), c.state).empty());
            // The running loan and the girl offer Continue; state 26 has no button, so the
            // dialogue panel lists none.
            EXPECT_EQ(Captions(), c.continues ? std::vector<std::u16string>{Text(kContinue)}
                                              : std::vector<std::u16string>{});
        }
    }
}

TEST_F(DealTest, LoansAskForTheDonsGoodWillAboveTheSmallOne) {
    struct Case {
        const char* what;
        float disposition;
        TextKey caption;
        int amount;
        bool granted;
        int charge;
    };
    // The large loan needs a disposition of at least 0.6, with the limit itself included; the
    // small one is granted even at 0.1. The charge is not proportional: twice the loan costs
    // 220000 against 100000.
    const Case cases[] = {
        {"small, distrusted", 0.1f, MafiaRoom::kTextLoanSmall, 1500000, true, 100000},
        {"large, below 0.6", 0.59f, MafiaRoom::kTextLoanLarge, 3000000, false, 0},
        {"large, exactly 0.6", 0.6f, MafiaRoom::kTextLoanLarge, 3000000, true, 220000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Firm().ResetDon();
        // The call takes a change, not a target. From 0.5 after the reset, reaching 0.1 means
        // passing -0.4.
        Firm().ChangeDonDisposition(c.disposition - Firm().GetDonDisposition());
        // The refused row comes before a granted one that expects no refusal text, so the box must
        // not carry over.
        MafiaRoomTestSeam::RefusalBox(Room()).Reset();
        GameServices_Setup().moneyPopups.clear();
        sounds.played.clear();
        const int cash = Firm().GetCash();
        Topic(0);
        Press(c.caption);
        if (c.granted) {
            EXPECT_EQ(Room().State(), MafiaRoom::DialogueState::LoanGranted);
            EXPECT_EQ(Captions(), std::vector<std::u16string>{Text(kContinue)});
            EXPECT_EQ(Firm().GetCash(), cash + c.amount);
            EXPECT_EQ(Firm().GetDonDealKind(), c.amount);
            EXPECT_EQ(Popups(), std::vector<int>{c.amount});
            EXPECT_EQ(sounds.MoneySounds(), 1);
            EXPECT_TRUE(Firm().HasMetContacts());
            EXPECT_TRUE(Refusal().empty());
        } else {
            EXPECT_EQ(Room().State(), MafiaRoom::DialogueState::LoanTopic);
            EXPECT_EQ(Firm().GetCash(), cash);
            EXPECT_TRUE(Popups().empty());
            EXPECT_EQ(MafiaRoomTestSeam::RefusalBox(Room()).buttonSet, 3);
            EXPECT_EQ(Refusal(), Text(MafiaRoom::kTextLoanRefused));
            // The first row's loan had already set this, so the check depends on ResetDon clearing
            // it too.
            EXPECT_FALSE(Firm().HasMetContacts());
        }
        EXPECT_EQ(Firm().GetDonCharge(), c.charge);
    }
}

// Every attempt counts towards the two after which the Don says no more.
TEST_F(DealTest, GiveAwaysTakeAHundredThousandAndTwoAttempts) {
    struct Case {
        int cash;
        MafiaRoom::DialogueState state;
        int pool;
    };
    // One hundredth short fails and the exact price passes, leaving nothing in cash. The pool of
    // 100 doubles as the sign of success in the checks below.
    const Case cases[] = {{99999, MafiaRoom::DialogueState::ShortOfCash, 0},
                          {100000, MafiaRoom::DialogueState::GiveAwaysBought, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cash);
        CompanyTestSeam::Pay(Firm(), c.cash - Firm().GetCash());
        sounds.played.clear();
        Topic(2);
        ASSERT_EQ(Room().State(), MafiaRoom::DialogueState::GiveAwayTopic);
        Press(kAccept);
        EXPECT_EQ(Room().State(), c.state);
        EXPECT_EQ(Firm().GetGiveAwaysLeft(), c.pool);
        EXPECT_EQ(Firm().GetCash(), c.pool ? 0 : c.cash);
        EXPECT_EQ(sounds.MoneySounds(), c.pool ? 1 : 0);
        EXPECT_EQ(Captions(), std::vector<std::u16string>{Text(kContinue)});
    }
    // No ResetDon runs between the rows here, so both attempts add up, the failed one included.
    EXPECT_EQ(Firm().GetDonOfferCount(), 2);
    EXPECT_TRUE(GameServices_Setup().moneyPopups.empty());
    Topic(2);
    EXPECT_EQ(Room().State(), MafiaRoom::DialogueState::GiveAwaysRefused);
    EXPECT_EQ(Unwrapped(MafiaRoomTestSeam::DisplayText(Room())),
              Text(MafiaRoom::kTextGiveAwaysRefused));
    EXPECT_EQ(Captions(), std::vector<std::u16string>{Text(kContinue)});
    Press(kContinue);
    EXPECT_EQ(Room().State(), MafiaRoom::DialogueState::Opening);
}

TEST_F(DealTest, ProtectionAndTheGirlAreBoughtWithABeep) {
    struct Case {
        int topic;
        MafiaRoom::DialogueState state;
        bool (*done)(Company&);
    };
    const Case cases[] = {
        {1, MafiaRoom::DialogueState::ProtectionBought,
         [](Company& c) { return c.HasDonProtection(); }},
        {3, MafiaRoom::DialogueState::GirlHired,
         [](Company& c) {
             const auto& hired = c.GetHiredGirlIds();
             return std::find(hired.begin(), hired.end(), 12) != hired.end();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.topic);
        // The sounds are compared as a whole list below, so anything left from the row before
        // would fail it.
        sounds.played.clear();
        const int cash = Firm().GetCash();
        Topic(c.topic);
        Press(kAccept);
        EXPECT_EQ(Room().State(), c.state);
        EXPECT_TRUE(c.done(Firm()));
        EXPECT_EQ(sounds.played, std::vector<std::string>{"MenuSounds/SelectedBeep"});
        EXPECT_EQ(Firm().GetCash(), cash);
    }
    EXPECT_TRUE(GameServices_Setup().moneyPopups.empty());
}

TEST_F(DealTest, TributeRaisesTheDonsGoodWillByItsAmount) {
    struct Case {
        TextKey caption;
        int amount;
        int cash;
        bool paid;
        float gain;
    };
    // Each 100000 paid raises the disposition by 0.01, so 500000 gives 0.05. The first row pays
    // with exactly the sum needed, the last is one hundredth short.
    const Case cases[] = {
        {MafiaRoom::kTextTributeSmall, 100000, 100000, true, 0.01f},
        {MafiaRoom::kTextTributeLarge, 500000, 2000000, true, 0.05f},
        {MafiaRoom::kTextTributeLarge, 500000, 499999, false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        Firm().ResetDon();
        CompanyTestSeam::Pay(Firm(), c.cash - Firm().GetCash());
        MafiaRoomTestSeam::RefusalBox(Room()).Reset();
        GameServices_Setup().moneyPopups.clear();
        Topic(5);
        Press(c.caption);
        // ResetDon puts the disposition back at 0.5, so gains do not build up across rows; the
        // tolerance covers float rounding.
        EXPECT_NEAR(Firm().GetDonDisposition(), 0.5f + c.gain, 1e-6);
        EXPECT_EQ(Firm().GetCash(), c.paid ? c.cash - c.amount : c.cash);
        EXPECT_EQ(Room().State(), c.paid ? MafiaRoom::DialogueState::TributePaid
                                         : MafiaRoom::DialogueState::TributeTopic);
        EXPECT_EQ(Popups(), c.paid ? std::vector<int>{-c.amount} : std::vector<int>{});
        EXPECT_EQ(Refusal(), c.paid ? u"" : Text(MafiaRoom::kTextTributeRefused));
    }
}

// Only rivals still trading are offered or priced.
TEST_F(DealTest, ContractsPriceAndListTheRivalsAboveNothing) {
    EXPECT_EQ(MafiaRoom::ContractPrice(), 0);
    Topic(6);
    EXPECT_EQ(Captions(), std::vector<std::u16string>{Text(kBack)});
    GiveRival(1, 2, 10.0f);
    // Reputation 0 counts as out of business, so this level 4 rival is neither priced nor listed:
    // (2 + 5) x 2000 = 14000, and the hit topic has two rows plus back.
    GiveRival(3, 4, 0.0f);
    GiveRival(4, 5, 70.0f);
    EXPECT_EQ(MafiaRoom::ContractPrice(), (2 + 5) * 2000);
    Topic(6);
    EXPECT_EQ(Buttons().size(), 3u);

    // The contract is bought whatever the cash and blocks both topics.
    CompanyTestSeam::Pay(Firm(), 1000 - Firm().GetCash());
    Topic(4);
    Press(kAccept);
    EXPECT_EQ(Room().State(), MafiaRoom::DialogueState::ContractBought);
    // The cash ends at -13000, since no check stops the purchase.
    EXPECT_EQ(Firm().GetCash(), 1000 - 14000);
    EXPECT_TRUE(Firm().HasDonContract());
    EXPECT_EQ(Popups(), std::vector<int>{-14000});
    Topic(4);
    EXPECT_EQ(Room().State(), MafiaRoom::DialogueState::AlreadyBought);
    Topic(6);
    EXPECT_EQ(Room().State(), MafiaRoom::DialogueState::AlreadyBought);
}

TEST_F(DealTest, AHitCostsTheRivalsLevelInMillionsAndAlwaysSoundsTheMoney) {
    GiveRival(1, 2, 10.0f);
    GiveRival(4, 3, 70.0f);
    struct Case {
        const char* what;
        int row;  // the rival's button
        int cash;
        MafiaRoom::DialogueState state;
        int hitSite;
    };
    // Row 1 is the second rival listed, the one of level 3 on site 4: 3 x 1000000 = 3000000. A hit
    // site of -1 means none is ordered.
    const Case cases[] = {
        {"short", 1, 2999999, MafiaRoom::DialogueState::ShortOfCash, -1},
        {"paid", 1, 3000000, MafiaRoom::DialogueState::HitBought, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CompanyTestSeam::Pay(Firm(), c.cash - Firm().GetCash());
        sounds.played.clear();
        GameServices_Setup().moneyPopups.clear();
        Topic(6);
        // Pressed by index, because the caption may have lost its middle and would not match a
        // lookup.
        Buttons().at(size_t(c.row))->OnPress();
        EXPECT_EQ(Room().State(), c.state);
        EXPECT_EQ(Firm().GetDonHitSite(), c.hitSite);
        EXPECT_EQ(sounds.MoneySounds(), 1);
        const bool paid = c.state == MafiaRoom::DialogueState::HitBought;
        EXPECT_EQ(Firm().GetCash(), paid ? 0 : c.cash);
        EXPECT_EQ(Popups(), paid ? std::vector<int>{-3000000} : std::vector<int>{});
        EXPECT_EQ(Captions(), std::vector<std::u16string>{Text(kContinue)});
    }
}

// A deal shows the book's icon; a contact opens the book's panel and the
// room steps aside with the city's controls still off.
TEST_F(DealTest, TheContactsOpenTheBookWithTheControlsStillOff) {
    SKBlackBook& book = *city->BlackBook();
    EXPECT_EQ(book.Node(), SKBlackBook::kHidden);
    // The first deal makes the contacts known, which moves the book from hidden to its icon.
    Topic(1);
    Press(kAccept);
    EXPECT_EQ(book.Node(), SKBlackBook::kIcon);
    for (int contact : {0, 1, 2}) {
        SCOPED_TRACE(contact);
        // Pressing a contact closes the room, so each pass opens it again.
        city->OpenMafiaRoom();
        Topic(7);
        Press(MafiaRoom::kTextContacts[contact]);
        EXPECT_EQ(book.Contact(), contact);
        EXPECT_GE(book.Node(), 3);
        EXPECT_FALSE(Room().active || Room().visible);
        EXPECT_FALSE(timeMenu->active || icons->active);
        EXPECT_TRUE(hud->active);
        EXPECT_EQ(MafiaRoomTestSeam::Music(Room()), nullptr);
        // The room has let go of its own track, and the one that ran before it opened is playing
        // again.
        EXPECT_EQ(background.state, 3);
    }
}

}  // namespace
}  // namespace room_test
