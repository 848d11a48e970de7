// The staff clothing page on the generated girls and items: the wardrobe
// listed by category in pages of seven, items tried on her preview and
// confirmed or left, the take-off cell, the information box, turning her,
// and members who are no franchise girl.

#include <gtest/gtest.h>

#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "framework/app/main_framework.h"
#include "framework/app/screen_manager.h"
#include "framework/app/text_key.h"
#include "framework/scene/scene_model.h"
#include "framework/ui/text_panel.h"
#include "game/fakes/fake_game.h"
#include "game/fakes/fake_screen.h"
#include "game/model/page_ids.h"
#include "game/model/shop_view.h"
#include "game/screens/organiser/organiser_text_ids.h"
#include "game/screens/organiser/outfit_preview.h"
#include "game/shop/franchise_girl.h"
#include "tests/game/screens/organiser/wardrobe/wardrobe_fixture.h"
#include "tests/support/organiser/pda_page_check.h"
#include "tests/support/shop/test_shop_scene.h"
#include "tools/mkdata/pda_staff_clothing.h"

namespace wardrobe_test {
namespace {

// Clothes in the table from here on, 44 of them up to 70.
constexpr int kFirstClothes = 27;

// A shop's view showing a real scene, where her working model stands.
class SceneView : public RecordingScreen<ShopScreen> {
public:
    explicit SceneView(ShopSimulation* scene)
        : RecordingScreen<ShopScreen>(kShopViewBit), scene_(scene) {}
    ShopSimulation* GetScene() override { return scene_; }
    const ShopSimulation* GetScene() const override { return scene_; }

private:
    // Not owned: the scene has to outlive the view.
    ShopSimulation* scene_;
};

class StaffClothingTest : public WardrobeTest {
protected:
    std::vector<int> ListedOnPage(int page) const {
        std::vector<int> ids;
        // A page can hold null for a cell without an item; those are skipped, so a result may be
        // shorter than seven. at() throws when the page does not exist.
        for (const AccessoryDef* item : Page().Pages().at(size_t(page)))
            if (item) ids.push_back(item->id);
        return ids;
    }
    // The live record in the table, not a copy: what a test writes here is what the page reads
    // when it opens, and what confirming changes.
    GirlDef& Girl() const { return *GetGirlDef(kGirl); }
    // Reads as empty text while there is no box, so callers need no null check.
    std::u16string Info() const { return Page().InfoBox() ? Page().InfoBox()->text : u""; }
};

TEST_F(StaffClothingTest, EveryWrittenLabelIsBoundAndEveryFocusButtonFramedWhereItIs) {
    OpenFor(kGirl);
    StaffClothingPage& page = Page();
    const std::vector<std::string> labels = PdaPage_Labels(Mkdata_StaffClothingPage());
    // Pins the number of labels, so that an empty or shortened list cannot let the binding check
    // below pass unnoticed.
    EXPECT_EQ(labels.size(), 34u);
    // A fatal failure inside a helper only returns from that helper; this macro makes it end the
    // test as well.
    ASSERT_NO_FATAL_FAILURE(test::CheckLabelsBound(page, labels));
    ASSERT_EQ(page.focusButtonCount, 8);
    for (int i = 0; i < page.focusButtonCount; ++i) {
        page.FocusOn(i);
        ASSERT_NO_FATAL_FAILURE(test::CheckFramedAsWritten(page, Mkdata_StaffClothingPage(),
                                                           page.focusButtons[i].name));
    }
}

TEST_F(StaffClothingTest, MoreThanFortyTwoItemsListTheFirstFortyTwoSevenAPage) {
    std::map<int32_t, int32_t> items = CompanyWardrobe();
    // Ids 27 to 70 make 44 items. Id 30 is set to 0 below and drops out, which leaves 43, one more
    // than six pages of seven can show. The first page therefore jumps from 29 to 31, and the last
    // ends at 69 with 70 left off.
    for (int id = kFirstClothes; id <= 70; ++id) items[id] = 1;
    items[kFirstClothes + 3] = 0;  // not listed
    items[kMkdataHeadItem] = 1;    // another category
    StockWardrobe(items);
    OpenFor(kGirl);
    ASSERT_EQ(Page().Pages().size(), 6u);
    EXPECT_EQ(ListedOnPage(0), (std::vector<int>{27, 28, 29, 31, 32, 33, 34}));
    EXPECT_EQ(ListedOnPage(5), (std::vector<int>{63, 64, 65, 66, 67, 68, 69}));
    EXPECT_EQ(Page().CurrentPage(), 0);
    // The arrow still counts as fired on the first page, but the page number does not go below 0.
    ASSERT_TRUE(test::PageDriver::Fire(Page(), "itemsLeft"));
    EXPECT_EQ(Page().CurrentPage(), 0);
    // Five presses reach page 5, the last; the other two must leave it there.
    for (int i = 0; i < 7; ++i) test::PageDriver::Fire(Page(), "itemsRight");
    EXPECT_EQ(Page().CurrentPage(), 5);

    test::PageDriver::Fire(Page(), "accesories");
    EXPECT_EQ(Page().Category(), StaffClothingPage::kAccessories);
    ASSERT_EQ(Page().Pages().size(), 1u);
    EXPECT_EQ(ListedOnPage(0), (std::vector<int>{kMkdataHeadItem}));
    test::PageDriver::Fire(Page(), "shoes");
    EXPECT_EQ(ListedOnPage(0), std::vector<int>{}) << "an empty first page is kept";
}

TEST_F(StaffClothingTest, LeavingWithoutConfirmingKeepsOutfitAndWardrobe) {
    StockWardrobe({{kMkdataHairCoveringClothes, 2}});
    const std::map<int, int> outfit = Girl().GetOutfit();
    OpenFor(kGirl);
    // The first cell is the take-off cell, so the only stocked item sits in the second.
    ASSERT_TRUE(test::PageDriver::Fire(Page(), "clothing2"));
    EXPECT_EQ(Page().Preview()->Outfit().at(kOutfitSlotClothes), kMkdataHairCoveringClothes);
    // Trying on takes one from the page's copy, 2 to 1, while the company's own count is still 2
    // when she leaves.
    EXPECT_EQ(Page().WardrobeCopy().at(kMkdataHairCoveringClothes), 1);
    test::PageDriver::Fire(Page(), "back");
    EXPECT_EQ(Page().Preview(), nullptr);
    EXPECT_EQ(Girl().GetOutfit(), outfit);
    EXPECT_EQ(CompanyWardrobe(), (std::map<int32_t, int32_t>{{kMkdataHairCoveringClothes, 2}}));
    EXPECT_TRUE(Heard().empty());
}

TEST_F(StaffClothingTest, ConfirmingMakesTheTriedOutfitHersAndTheCopyTheWardrobe) {
    // The default clothes have an entry of 0, so it would show if replacing them gave one back.
    StockWardrobe({{kMkdataHairCoveringClothes, 2}, {kMkdataDefaultClothes, 0}});
    OpenFor(kGirl);
    test::PageDriver::Fire(Page(), "clothing2");
    test::PageDriver::Fire(Page(), "confirmOutfit");
    EXPECT_EQ(Girl().GetEquipped(kOutfitSlotClothes), kMkdataHairCoveringClothes);
    // Recomputed on a copy and compared with the record: confirming must already have brought the
    // bonuses into line with the new outfit.
    GirlDef recomputed = Girl();
    recomputed.RecomputeOutfitBonuses();
    EXPECT_TRUE(std::equal(std::begin(Girl().bonuses), std::end(Girl().bonuses),
                           std::begin(recomputed.bonuses)));
    EXPECT_EQ(CompanyWardrobe(), (std::map<int32_t, int32_t>{{kMkdataHairCoveringClothes, 1},
                                                             {kMkdataDefaultClothes, 0}}));
    EXPECT_EQ(Heard(), std::vector<std::string>{"ConfirmOutfit"});
    EXPECT_EQ(Page().ConfirmedOutfit(), Girl().GetOutfit());

    // The take-off cell: default clothes at once, the worn item given back.
    test::PageDriver::Fire(Page(), "clothing1");
    EXPECT_EQ(Girl().GetEquipped(kOutfitSlotClothes), kMkdataDefaultClothes);
    EXPECT_EQ(CompanyWardrobe(), (std::map<int32_t, int32_t>{{kMkdataHairCoveringClothes, 2},
                                                             {kMkdataDefaultClothes, 0}}));
    EXPECT_EQ(Heard().size(), 2u);
}

TEST_F(StaffClothingTest, TheAccessoriesTakeOffCellStripsHerBoneItems) {
    // Written into her record before the page opens, so that the preview starts out wearing both.
    // Their counts of 0 must each become 1 when the cell strips them.
    Girl().outfit[1] = kMkdataHeadItem;
    Girl().outfit[3] = kMkdataNeckItem;
    StockWardrobe({{kMkdataHeadItem, 0}, {kMkdataNeckItem, 0}});
    OpenFor(kGirl);
    test::PageDriver::Fire(Page(), "accesories");
    test::PageDriver::Fire(Page(), "clothing1");
    EXPECT_EQ(Girl().GetEquipped(1), -1);
    EXPECT_EQ(Girl().GetEquipped(3), -1);
    EXPECT_EQ(CompanyWardrobe(),
              (std::map<int32_t, int32_t>{{kMkdataHeadItem, 1}, {kMkdataNeckItem, 1}}));
    test::PageDriver::Fire(Page(), "hair");
    test::PageDriver::Fire(Page(), "clothing1");
    // The one report is from the accessories; the same cell under hair adds none.
    EXPECT_EQ(Heard().size(), 1u) << "hair has no take-off";
}

// Selected ids that are no franchise girl with a record: no preview,
// nothing changes but the wardrobe being rewritten from the copy.
TEST_F(StaffClothingTest, AMemberWhoIsNoFranchiseGirlCountsAsNobody) {
    for (int id : {-1, 199, kFirstStaffId, kFirstStaffId + 5}) {
        SCOPED_TRACE(id);
        StockWardrobe({{kMkdataHairCoveringClothes, 1}});
        OpenFor(id);
        EXPECT_EQ(Page().Preview(), nullptr);
        // For a girl with a preview these three presses would try the item on, confirm it and take
        // it off, with reports along the way. Here the count must stay at 1 throughout and nothing
        // may be heard.
        test::PageDriver::Fire(Page(), "clothing2");
        test::PageDriver::Fire(Page(), "confirmOutfit");
        test::PageDriver::Fire(Page(), "clothing1");
        EXPECT_EQ(CompanyWardrobe(), (std::map<int32_t, int32_t>{{kMkdataHairCoveringClothes, 1}}));
        EXPECT_TRUE(Heard().empty());
        test::PageDriver::Fire(Page(), "back");
    }
}

TEST_F(StaffClothingTest, TheInformationShowsTheDescriptionAboveTheNonZeroBonuses) {
    const struct {
        int id;
        int describedAs;  // the item whose description it shows; 0: none
    } cases[] = {{28, 28}, {53, 54}, {54, 53}, {67, 66}, {107, 35}, {135, 135}, {26, 0}, {131, 0}};
    // Several items show another one's description: 53 and 54 are swapped, 67 shows that of 66 and
    // 107 that of 35. Items 26 and 131 have none.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const AccessoryDef& item = Item(c.id);
        StockWardrobe({{c.id, 1}});
        OpenFor(kGirl);
        Page().ShowCategory(item.type);
        test::PageDriver::Fire(Page(), "clothing2");
        const std::u16string info = Info();
        // The text key is found by the item's distance from the first described one, so item 53,
        // looked up as 54, lands one text past its own. Without a description the position is set
        // to 0, which passes the check below.
        const size_t description =
            c.describedAs
                ? info.find(StandInText(StaffClothingPage::kFirstDescription +
                                        (c.describedAs - StaffClothingPage::kFirstDescribed)))
                : 0;
        EXPECT_NE(description, std::u16string::npos) << "the description first";
        const struct {
            TextKey text;
            int32_t bonus;
        } stats[] = {{OrganiserText::kCharisma, item.charisma},
                     {OrganiserText::kDelivery, item.delivery},
                     {OrganiserText::kConfrontation, item.confrontation},
                     {OrganiserText::kExposure, item.exposure},
                     {OrganiserText::kStamina, item.stamina}};
        for (const auto& stat : stats) {
            const size_t at = info.find(StandInText(stat.text));
            // A bonus line must be there exactly when the item's value is not zero; a zero must
            // not be listed.
            EXPECT_EQ(at != std::u16string::npos, stat.bonus != 0) << int(stat.bonus);
            if (at != std::u16string::npos && c.describedAs) {
                EXPECT_GT(at, description);
            }
        }
        // Scrolling the box must leave the page able to update and draw, however short the text
        // is.
        test::PageDriver::Fire(Page(), "descriptionDown");
        Page().Update(0.0f);
        EXPECT_FALSE(Rendered(Page()).empty());
        test::PageDriver::Fire(Page(), "back");
    }
}

TEST_F(StaffClothingTest, DescriptionArrowsWithoutABoxDoNothing) {
    OpenFor(kGirl);
    ASSERT_EQ(Page().InfoBox(), nullptr);
    // The arrows are bound and count as fired even with nothing to scroll; they must not create a
    // box either.
    EXPECT_TRUE(test::PageDriver::Fire(Page(), "descriptionUp"));
    EXPECT_TRUE(test::PageDriver::Fire(Page(), "descriptionDown"));
    EXPECT_EQ(Page().InfoBox(), nullptr);
}

TEST_F(StaffClothingTest, TurningStartsOnlyFromAPressInTheStripAndEndsOnReleaseOrLeaving) {
    OpenFor(kGirl);
    // A copy, because the live matrix changes as she turns; the later reference reads that live
    // one.
    const RwXformMatrix start = Page().Preview()->Model()->clump->xform->modelling;
    // Pressed 20 left of the strip and then moved 40, the pointer ends up inside it with the
    // button still down. Only the place of the press decides, so no turn begins.
    PointAtPage(StaffClothingPage::kTurnX - 20, StaffClothingPage::kTurnY + 10);
    driver->LeftDown();
    Page().Update(0.0f);
    driver->Move(40, 0);
    Page().Update(0.0f);
    EXPECT_FALSE(Page().Turning()) << "dragged in from outside";
    // The button has to come up before the next part, which needs a fresh press.
    driver->LeftUp();
    Page().Update(0.0f);

    PointAtPage(StaffClothingPage::kTurnX + 40, StaffClothingPage::kTurnY + 13);
    driver->LeftDown();
    Page().Update(0.0f);
    EXPECT_TRUE(Page().Turning());
    EXPECT_FALSE(app->cursorVisible);
    driver->Move(30, 0);
    Page().Update(0.0f);
    const RwXformMatrix& turned = Page().Preview()->Model()->clump->xform->modelling;
    // A turn about the vertical swings her right axis towards or away from z. The absolute
    // difference accepts either direction and asks only for a clear turn.
    EXPECT_GT(std::abs(turned.right.z - start.right.z), 0.1f);
    driver->LeftUp();
    Page().Update(0.0f);
    EXPECT_FALSE(Page().Turning());
    EXPECT_TRUE(app->cursorVisible);

    // Leaving with the button still held must end the turn and bring the cursor back, as no
    // release will reach the page to do it.
    driver->LeftDown();
    Page().Update(0.0f);
    ASSERT_TRUE(Page().Turning());
    test::PageDriver::Fire(Page(), "exit");
    EXPECT_FALSE(Page().Turning());
    EXPECT_TRUE(app->cursorVisible);
    driver->LeftUp();
}

// Her working model in the shop of her record's view: the accessories'
// take-off strips its bone items at once, and leaving dresses it from her
// confirmed record without taking the clothes from the wardrobe again.
TEST_F(StaffClothingTest, HerWorkingModelFollowsTheTakeOffAndHerRecordWhenThePageIsLeft) {
    std::unique_ptr<shop_test::TestShopScene> scene = LoadedScene(1, 0);
    ASSERT_NE(scene, nullptr);
    GirlDef& girl = Girl();
    // Set before she joins the shop staff, so her working model is built with the hat on and the
    // take-off has something to remove.
    girl.outfit[Zinnet::kHeadSlot] = kMkdataHeadItem;
    girl.SetShop(&ShopAt(1, 0));
    girl.duty = 0;
    // The same bit as SceneView's, which ties her record to the view that hands out this scene.
    girl.viewId = kShopViewBit;
    ASSERT_TRUE(scene->AddFranchiseStaff(kGirl));
    auto* working = static_cast<Zinnet*>(scene->FindWorker(kGirl));
    ASSERT_NE(working, nullptr);
    ASSERT_EQ(working->Outfit().count(Zinnet::kHeadSlot), 1u);
    SceneView view(scene.get());
    // The screens hold a pointer to a local object, so it is removed again at the end of the test,
    // before it goes out of scope.
    app->screens->AddChild(&view);
    StockWardrobe({{kMkdataHairCoveringClothes, 2}});
    OpenFor(kGirl);

    test::PageDriver::Fire(Page(), "accesories");
    test::PageDriver::Fire(Page(), "clothing1");
    EXPECT_EQ(working->Outfit().count(Zinnet::kHeadSlot), 0u);
    EXPECT_EQ(girl.GetEquipped(Zinnet::kHeadSlot), -1);

    test::PageDriver::Fire(Page(), "clothes");
    test::PageDriver::Fire(Page(), "clothing2");
    test::PageDriver::Fire(Page(), "confirmOutfit");
    // Confirming changes her record only; the working model keeps the default clothes until the
    // back button is fired.
    EXPECT_EQ(working->Outfit().at(kOutfitSlotClothes)->AccessoryId(), kMkdataDefaultClothes)
        << "until the page is left";
    test::PageDriver::Fire(Page(), "back");
    EXPECT_EQ(working->Outfit().at(kOutfitSlotClothes)->AccessoryId(), kMkdataHairCoveringClothes);
    // Confirming brought the count from 2 to 1. Dressing the working model from the record must
    // not take a second one, which would leave 0.
    EXPECT_EQ(CompanyWardrobe().at(kMkdataHairCoveringClothes), 1);
    app->screens->RemoveChild(&view);
}

// Tab walks the eight controls; Return runs the focused one through the
// tutorial's check, as its label would.
TEST_F(StaffClothingTest, ReturnRunsTheFocusedControlAsItsLabelWould) {
    StockWardrobe({{kMkdataHairCoveringClothes, 2}});
    OpenFor(kGirl);
    test::PageDriver::Fire(Page(), "clothing2");
    for (int i = 0; i < 5; ++i) driver->Tab();  // the confirm button
    // With this game type the allowed list applies: while it names only "back", Return on the
    // confirm button must change nothing, and once it names the button the same key confirms.
    FakeGame_Setup().gameType = 2;
    MenuPage::AllowedButtons() = {"back"};
    driver->Return();
    EXPECT_EQ(Girl().GetEquipped(kOutfitSlotClothes), kMkdataDefaultClothes);
    MenuPage::AllowedButtons() = {"confirmOutfit"};
    driver->Return();
    EXPECT_EQ(Girl().GetEquipped(kOutfitSlotClothes), kMkdataHairCoveringClothes);
    // The list and the game type are global state, so both are put back before going on without
    // the check.
    MenuPage::AllowedButtons() = {};
    FakeGame_Setup().gameType = 0;
    // With the five before, this makes eleven Tabs, which is three past a full round of the eight
    // controls.
    for (int i = 0; i < 6; ++i) driver->Tab();  // round past the last to the shoes
    driver->Return();
    EXPECT_EQ(Page().Category(), StaffClothingPage::kShoes);
}

TEST_F(StaffClothingTest, TheWholesalerShortcutOpensTheClothingWholesaler) {
    OpenFor(kGirl);
    ASSERT_TRUE(test::PageDriver::Fire(Page(), "pdaWholesalerExit"));
    // The shortcut changes pages within the organiser; it does not leave it.
    EXPECT_EQ(Mode(), GameMode::Organiser);
    EXPECT_EQ(organiser->GetTopPageId(), PdaPageId::ClothingWholesale);
}

TEST_F(StaffClothingTest, BackLeavesTheOrganiserWhenOpenedFromOutside) {
    OpenFor(kGirl);
    Page().SetOpenedFromOutside(true);
    test::PageDriver::Fire(Page(), "back");
    // The flag is cleared on the way out, so it does not carry over to the next opening.
    EXPECT_FALSE(Page().openedFromOutside);
    EXPECT_NE(Mode(), GameMode::Organiser);
}

}  // namespace
}  // namespace wardrobe_test
