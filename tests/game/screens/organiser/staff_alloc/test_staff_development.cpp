// The staff development page: the carousel's ends, moves and fading, held
// arrows, gifts and courses against cash, morale and statistics, the hair
// gift on a girl working anywhere, the texts shown, the tabs kept between
// visits and opened from outside, and a page without a girl or icons.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "framework/app/key_codes.h"
#include "framework/app/mouse_device.h"
#include "framework/app/text_key.h"
#include "framework/ui/menu_globals.h"
#include "game/fakes/fake_log.h"
#include "game/fakes/shop_view.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_services.h"
#include "game/model/game_tables.h"
#include "game/model/girl_def.h"
#include "game/model/table_records.h"
#include "game/screens/organiser/carousel.h"
#include "tests/game/screens/organiser/staff_alloc/staff_fixture.h"
#include "tests/support/model/shop_situations.h"

namespace staff_test {
namespace {

// Runs with the two lengths the page uses, 13 gifts and 6 courses. A refused step answers false,
// leaves the selection and sets no direction.
TEST(CarouselTest, OpensOnItemOneAndStopsAtBothEnds) {
    for (const int count : {13, 6}) {
        SCOPED_TRACE(count);
        Carousel items(count);
        EXPECT_EQ(items.Selected(), 1);
        EXPECT_TRUE(items.Step(-1));
        EXPECT_EQ(items.Selected(), 0);
        EXPECT_FALSE(items.Step(-1));
        EXPECT_EQ(items.Direction(), 0);
        EXPECT_EQ(items.Selected(), 0);
        // From item 0 it takes count - 1 steps to reach the last. No time passes between them, so
        // a step is accepted while the move before it is unfinished.
        for (int i = 1; i < count; ++i) EXPECT_TRUE(items.Step(1));
        EXPECT_EQ(items.Selected(), count - 1);
        EXPECT_FALSE(items.Step(1));
        EXPECT_EQ(items.Selected(), count - 1);
    }
}

TEST(CarouselTest, AMoveCoversOneItemAt256PixelsASecondLeftAnd192Right) {
    // Moving left, 0.58 s covers 148.48 of the 150 pixels and 0.01 s adds 2.56. Moving right, 0.78
    // s covers 149.76 and 0.01 s adds 1.92. Both pairs straddle the end, so a wrong speed fails
    // one of the two calls.
    const struct {
        int direction;
        float before, after;  // dt that ends short of the item, then the rest
    } cases[] = {{-1, 0.58f, 0.01f}, {1, 0.78f, 0.01f}};
    for (const auto& c : cases) {
        Carousel items(13);
        ASSERT_TRUE(items.Step(1));  // room to move either way
        ASSERT_TRUE(items.Advance(1.0f));
        // Ends the preparing move, so that the step under test starts with the full distance ahead
        // of it.
        items.Stop();
        ASSERT_TRUE(items.Step(c.direction));
        EXPECT_FLOAT_EQ(items.Remaining(), 150.0f);
        EXPECT_FALSE(items.Advance(c.before)) << c.direction;
        EXPECT_TRUE(items.Advance(c.after)) << c.direction;
        // The last step overshoots by more than a pixel, and what is left must still be exactly
        // zero.
        EXPECT_EQ(items.Remaining(), 0.0f);
    }
}

TEST(CarouselTest, IconsGrowTowardsTheFrontAndFadeToNothingBeyondThePicture) {
    Carousel items(13);
    const float width = 396.0f;
    // A new carousel has item 1 selected, so item 1 is at the front and 0 and 2 are its
    // neighbours.
    const Carousel::Quad front = items.Place(1, 64, 64, width);
    for (int side : {0, 2}) EXPECT_GT(front.width, items.Place(side, 64, 64, width).width);
    EXPECT_GT(front.leftAlpha, 200);
    EXPECT_GT(front.rightAlpha, 200);
    // Far beyond the picture's right side the fade would go below zero.
    for (int far : {4, 8, 12}) {
        const Carousel::Quad q = items.Place(far, 64, 64, width);
        // The width is the same at all three distances, half of the 64 passed in, so icons stop
        // shrinking at that size.
        EXPECT_FLOAT_EQ(q.width, 32.0f);
        EXPECT_EQ(q.leftAlpha, 0) << far;
        EXPECT_EQ(q.rightAlpha, 0) << far;
    }
    // A move shifts every icon by what is left of it.
    ASSERT_TRUE(items.Step(1));
    EXPECT_FLOAT_EQ(items.Place(12, 64, 64, width).x, items.Place(11, 64, 64, width).x + 150);
}

// The one girl hired and selected in these tests; the tests without a buyer use other ids.
constexpr int kGirl = 2;
// The place of the hair gift in the gifts carousel.
constexpr int kHair = 8;

// The page acts on the selected girl, so Build hires one and selects her. A purchase can then be
// followed in three places: the company's cash, her record and the sounds played.
class DevelopmentTest : public StaffPageTest {
protected:
    // The girl is selected last, once the model that holds her exists. Without other shops given
    // there is one, at site 0, level 3, view 0.
    void Build(int32_t cash, std::vector<model_kit::OwnShopSpec> shops = {{0, 3, 0}}) {
        model_kit::ModelSpec spec;
        spec.cash = cash;
        spec.shops = std::move(shops);
        spec.hired = {kGirl};
        BuildModel(spec);
        SetSelectedStaffIndex(kGirl);
    }
    static GirlDef& Girl() { return *GetGirlDef(kGirl); }
    static Company& Firm() { return *GetGame().company; }
    // The carousel of the tab brought to that item with the arrow keys.
    void Show(int tab, int item) {
        test::PageDriver::Fire(Development(), tab == 0 ? "gifts" : "training");
        while (Development().Items(tab).Selected() > item) Development().Scroll(-1);
        while (Development().Items(tab).Selected() < item) Development().Scroll(1);
        // Two seconds are more than any move needs (150 pixels take under 0.8 s), so the purchase
        // that follows meets a carousel at rest.
        Development().Update(2.0f);
    }
    // Adds up the three numbered recordings of one kind, so a test can expect one voice without
    // knowing which of them was picked.
    int Voices(const char* kind) const {
        int count = 0;
        for (int n = 1; n <= 3; ++n)
            count +=
                Played(std::string("Druvo/Characters/FemaleFranchise") + kind + std::to_string(n));
        return count;
    }
};

// The limits are tested from both sides. Cash equal to the price is refused and one more is
// enough; morale of 296.9 is accepted and 297 is not. A refusal must leave cash, morale, flash and
// voice untouched.
TEST_F(DevelopmentTest, AGiftNeedsMoreCashThanItsPriceAndMoraleBelow297) {
    const GiftDef& gift = *FindGiftDef(3);
    const struct {
        const char* what;
        int32_t cash;
        float morale;
        std::u16string text;
    } cases[] = {
        {"cash equal to the price", gift.value, 100.0f,
         StandInText(StaffDevelopmentPage::kDevelopmentNoCashText)},
        {"cash above it", gift.value + 1, 100.0f, u""},
        {"morale 296.9", 3000000, 296.9f, u""},
        {"morale 297", 3000000, 297.0f, StandInText(StaffDevelopmentPage::kMoraleFullText)},
    };
    // Starts with no cash; each case then brings the company to the amount it needs.
    Build(0);
    OpenAt(kDevelopment);
    // Must show the same item as the gift looked up above, since the prices compared come from
    // there.
    Show(0, 3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        model_kit::ReachCash(Firm(), c.cash);
        Girl().morale = c.morale;
        sound.played.clear();
        ASSERT_TRUE(test::PageDriver::Fire(Development(), "acceptCost"));
        EXPECT_EQ(TakeBoxText(Development().Box()), c.text);
        const bool bought = c.text.empty();
        EXPECT_EQ(Firm().GetCash(), bought ? c.cash - gift.value : c.cash);
        // Morale stops at 300, so a gift bought at 296.9 may add less than its full value.
        EXPECT_FLOAT_EQ(Girl().morale,
                        bought ? std::min(c.morale + gift.morale, 300.0f) : c.morale);
        EXPECT_FLOAT_EQ(Development().PurchaseFlash(), bought ? 1.1f : 0.0f);
        EXPECT_EQ(Voices("Happy"), bought ? 1 : 0);
        // Lets the flash of a purchase run out; the next case may expect it to be zero.
        Development().Update(2.0f);
    }
}

// Unlike a gift, a course may be bought with cash exactly equal to its price. This one adds 10 to
// its statistic, so 90 becomes 100, and at 100 the course is refused.
TEST_F(DevelopmentTest, ACourseNeedsItsPriceAndAStatisticNotAbove99) {
    const TrainingDef& course = *GetGameTables().trainings[1];
    const struct {
        const char* what;
        int32_t cash;
        uint32_t stat;
        std::u16string text;
        uint32_t after;
    } cases[] = {
        {"cash equal to the price", course.value, 50, u"", 60},
        {"cash below it", course.value - 1, 50,
         StandInText(StaffDevelopmentPage::kDevelopmentNoCashText), 50},
        {"a statistic of 90", 3000000, 90, u"", 100},
        {"a statistic of 100", 3000000, 100, StandInText(StaffDevelopmentPage::kStatFullText), 100},
    };
    Build(0);
    OpenAt(kDevelopment);
    Show(1, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        model_kit::ReachCash(Firm(), c.cash);
        // The course names the statistic it raises, so the test sets and reads that one and no
        // fixed index.
        Girl().stats[course.type] = c.stat;
        sound.played.clear();
        ASSERT_TRUE(test::PageDriver::Fire(Development(), "acceptCost"));
        EXPECT_EQ(TakeBoxText(Development().Box()), c.text);
        EXPECT_EQ(Girl().stats[course.type], c.after);
        EXPECT_EQ(Firm().GetCash(), c.text.empty() ? c.cash - course.value : c.cash);
        // Courses are answered with a different kind of voice from gifts.
        EXPECT_EQ(Voices("Positive"), c.text.empty() ? 1 : 0);
    }
}

TEST_F(DevelopmentTest, WithoutAHiredGirlNothingIsBought) {
    Build(3000000);
    OpenAt(kDevelopment);
    // Nobody selected, a girl who is not hired, and an id from the general staff range. Each press
    // must pass without a box and without a charge.
    for (int selected : {-1, 5, 201}) {
        SetSelectedStaffIndex(selected);
        ASSERT_TRUE(test::PageDriver::Fire(Development(), "acceptCost"));
        EXPECT_EQ(Firm().GetCash(), 3000000) << selected;
        EXPECT_EQ(TakeBoxText(Development().Box()), u"");
    }
}

// The hair change does not depend on the purchase: in the last case her morale refuses the gift,
// and her hair changes all the same. The scene must be told once if she works in a shop, and not
// at all if she works in none.
TEST_F(DevelopmentTest, TheHairGiftChangesHerHairOnceWhereverSheWorksEvenWhenRefused) {
    const struct {
        const char* what;
        int workingView;  // -1: in no shop
        float morale;
    } cases[] = {
        {"working in the shop viewed", 0, 100.0f},
        {"working in another shop", 1, 100.0f},
        {"in no shop", -1, 100.0f},
        {"refused for her morale", 1, 299.0f},
    };
    // Two shops, so that she can also work in the one that is not being viewed.
    Build(3000000, {{0, 3, 0}, {1, 3, 1}});
    OpenAt(kDevelopment);
    Show(0, kHair);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both scenes are emptied, or she would still be at work where the case before put her.
        for (int view : {0, 1})
            static_cast<FakeShopSimulation*>(View(view)->GetScene())->workers.clear();
        if (c.workingView >= 0)
            static_cast<FakeShopSimulation*>(View(c.workingView)->GetScene())->workers = {kGirl};
        Girl().morale = c.morale;
        const int toggle = Girl().hairToggle;
        // The log is cleared and recorded just around the press, so the swaps counted belong to
        // this purchase.
        FakeLog_Clear();
        FakeLog_SetRecording(true);
        ASSERT_TRUE(test::PageDriver::Fire(Development(), "acceptCost"));
        FakeLog_SetRecording(false);
        TakeBoxText(Development().Box());
        EXPECT_EQ(Girl().hairToggle, 1 - toggle);
        // What she wears must agree with the toggle: the second hair when it is set, the first
        // when it is not.
        EXPECT_EQ(Girl().GetEquipped(0), Girl().hairToggle ? Girl().hairId2 : Girl().hairId1);
        const auto& lines = FakeLog_Lines();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "ShopScene SwapHair 2"),
                  c.workingView >= 0 ? 1 : 0);
    }
}

TEST_F(DevelopmentTest, TitlesAndDescriptionsFollowTheTabAndItem) {
    using Page = StaffDevelopmentPage;
    // Titles are consecutive keys, so an item's title is the first key plus its index. The gifts'
    // descriptions follow the same rule, while those of the courses come from a table. First and
    // last items are included to catch an offset.
    const struct {
        int tab, item;
        TextKey title, about;
    } cases[] = {
        {0, 0, Page::kFirstGiftTitle, Page::kFirstGiftAbout},
        {0, 12, Page::kFirstGiftTitle + 12, Page::kFirstGiftAbout + 12},
        {1, 0, Page::kFirstCourseTitle, Page::kCourseAbout[0]},
        {1, 2, Page::kFirstCourseTitle + 2, Page::kCourseAbout[2]},
        {1, 3, Page::kFirstCourseTitle + 3, Page::kCourseAbout[3]},
        {1, 5, Page::kFirstCourseTitle + 5, Page::kCourseAbout[5]},
    };
    Build(3000000);
    OpenAt(kDevelopment);
    for (const auto& c : cases) {
        Show(c.tab, c.item);
        EXPECT_EQ(Development().Title(), StandInText(c.title)) << c.tab << " " << c.item;
        EXPECT_EQ(Development().Description(), StandInText(c.about)) << c.tab << " " << c.item;
    }
}

TEST_F(DevelopmentTest, TabsAndCarouselsAreKeptBetweenVisitsAndOpenFromTheContextMenu) {
    Build(3000000);
    OpenAt(kDevelopment);
    // The courses are set first and the gifts second, so the gifts tab is the one open when the
    // page is left.
    Show(1, 4);
    Show(0, 7);
    organiser->GoToPage(kMain, kDevelopment);
    organiser->GoToPage(kDevelopment, kMain);
    EXPECT_EQ(Development().Tab(), 0);
    EXPECT_EQ(Development().Items(0).Selected(), 7);
    EXPECT_EQ(Development().Items(1).Selected(), 4);
    // False opens the courses tab, and the title shows that its carousel still stands at item 4.
    GetGameServices().organiserSelectDevelopmentTab(false);
    EXPECT_EQ(Development().Tab(), 1);
    EXPECT_EQ(Development().Title(), StandInText(StaffDevelopmentPage::kFirstCourseTitle + 4));
}

TEST_F(DevelopmentTest, AHeldArrowMovesOneItemAMoveUntilReleased) {
    Build(3000000);
    OpenAt(kDevelopment);
    StaffDevelopmentPage& page = Development();
    const int x = int(page.anchorX), y = int(page.anchorY);
    // The arrows are hit by position, measured from the page's anchor: the right one here and the
    // left one further down.
    driver->PointAt(x + 460, y + 480);
    driver->LeftDown();
    // The selection changes as soon as the button goes down; the icons take the time of the move
    // to catch up.
    EXPECT_EQ(page.Items(0).Selected(), 2);
    page.Update(0.5f);  // 96 of 150 pixels
    EXPECT_EQ(page.Items(0).Selected(), 2);
    page.Update(0.3f);  // the move ends; still held: the next starts
    EXPECT_EQ(page.Items(0).Selected(), 3);
    driver->LeftUp();
    // The first second ends the move already begun, and the second one shows that no other starts
    // after the release.
    page.Update(1.0f);
    page.Update(1.0f);
    EXPECT_EQ(page.Items(0).Selected(), 3);
    EXPECT_EQ(page.Items(0).Direction(), 0);
    // The left arrow, pressed once.
    driver->PointAt(x + 100, y + 480);
    driver->LeftDown();
    driver->LeftUp();
    page.Update(1.0f);
    EXPECT_EQ(page.Items(0).Selected(), 2);
}

// From item 1 the keys lead to 2, 3 and back to 2, so the price taken must be that of gift 2.
TEST_F(DevelopmentTest, ArrowKeysTurnTheCarouselAndReturnBuysTheFocusedItem) {
    Build(3000000);
    OpenAt(kDevelopment);
    driver->Key(KeyCode::Right);
    driver->Key(KeyCode::Right);
    driver->Key(KeyCode::Left);
    EXPECT_EQ(Development().Items(0).Selected(), 2);
    // Well below the limit, so her morale cannot have the gift refused.
    Girl().morale = 100.0f;
    driver->Tab();
    driver->Return();
    EXPECT_EQ(Firm().GetCash(), 3000000 - FindGiftDef(2)->value);
}

TEST_F(DevelopmentTest, TheCarouselsIconsFadeTowardsItsSidesAndVanishBeyondThem) {
    Build(3000000);
    OpenAt(kDevelopment);
    Show(1, 1);
    int vanished = 0, faded = 0;
    for (const test::EngineCall& draw : Rendered(Development())) {
        if (draw.vertices.size() != 4) continue;
        // The top byte of a colour is its alpha. Corners 0 and 1 form the left side and corners 2
        // and 3 the right.
        const uint32_t left = draw.vertices[0].colour >> 24, right = draw.vertices[2].colour >> 24;
        // Leaves out quads whose alpha varies along a side, as they are not faded in the
        // carousel's way.
        if (draw.vertices[1].colour >> 24 != left || draw.vertices[3].colour >> 24 != right)
            continue;
        vanished += left == 0 && right == 0;
        faded += left != right;
    }
    // Courses 3 to 5 lie beyond the picture's right side; 0 to 2 fade.
    EXPECT_EQ(vanished, 3);
    // A lower bound, since other quads of the page may fade sideways too.
    EXPECT_GE(faded, 3);
}

TEST_F(DevelopmentTest, MissingIconsDrawNothing) {
    // The file names carry two digits, so numbers below 10 get a leading zero.
    for (int gift = 0; gift < 13; ++gift)
        HideData("Girls/Textures/gift_" + std::string(gift < 10 ? "0" : "") + std::to_string(gift) +
                 ".png");
    HideData("Girls/Textures/training_01.png");
    Build(3000000);
    OpenAt(kDevelopment);
    // Counted on the gifts tab with every gift icon hidden, which leaves what the page draws
    // around the carousel.
    const size_t drawnWithout = Rendered(Development()).size();
    Show(1, 1);
    // Six courses with one icon hidden leave five more draws. Icons faded to nothing count too, as
    // they are still drawn.
    EXPECT_EQ(Rendered(Development()).size(), drawnWithout + 5);
}

TEST_F(DevelopmentTest, AMissingAnimationFailsTheActivation) {
    // Hidden before the organiser is entered, so the activation has no animation to load and must
    // answer false.
    HideData(OnDisk("Menus/PDA/StaffDevelopment/StaffDevelopment.anm"));
    Build(3000000);
    app->screens->SetMode(GameMode::City);
    app->screens->SetMode(GameMode::Organiser);
    EXPECT_FALSE(organiser->GoToPage(kDevelopment, kMain));
}

}  // namespace
}  // namespace staff_test
