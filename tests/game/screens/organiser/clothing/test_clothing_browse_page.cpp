/*
 * Drives the clothing browse page through keys, labelled buttons and direct calls, and checks its
 * tabs, amounts, cart, texts, drawing and scrolling. A test usually opens the page, shows a tab
 * and then chooses a slot, in that order, because a slot holds no item until a tab has filled the
 * list. The chosen item takes its starting amount from the cart, which tests therefore fill
 * beforehand. The drawing tests turn one logged frame into rectangles with their rasters and
 * compare these with the item records.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/image/texture.h"
#include "engine/core/render_state.h"
#include "framework/app/key_codes.h"
#include "framework/app/layer_2d.h"
#include "game/model/game_tables.h"
#include "game/model/table_records.h"
#include "tests/game/screens/organiser/clothing/clothing_fixture.h"
#include "tests/support/engine_call_log.h"

namespace clothing_test {
namespace {

constexpr int kClothing = 1, kSwimsuits = 2, kAccessories = 3, kShoes = 4;

class ClothingBrowseTest : public ClothingPageTest {
protected:
    void Open() {
        BuildModel({});
        OpenAt(kBrowse);
    }
    ClothingBrowsePage& Page() { return Browse(); }
    // The tab shown and the first item on it made current.
    int Choose(int type = kSwimsuits) {
        Page().ShowClothingTab(type);
        EXPECT_FALSE(Page().Listed().empty());
        // Slots count from the strip's position, so slot 0 is the first listed item only while the
        // strip is unscrolled.
        Page().SelectClothingItem(0);
        return Page().CurrentItem();
    }
    void Shift(bool down) { driver->KeyEvent(KeyCode::LeftShift, down); }
};

TEST_F(ClothingBrowseTest, TabsListTheirTypeWithoutTheDefaultClothesAndShoesInTheKeysOrder) {
    Open();
    std::vector<int> clothing = IdsOfType(kClothing), shoes = IdsOfType(kShoes);
    // Items 26 and 131 must be in the tables to begin with; otherwise erasing them would prove
    // nothing about the page leaving them out.
    ASSERT_NE(std::find(clothing.begin(), clothing.end(), 26), clothing.end());
    ASSERT_NE(std::find(shoes.begin(), shoes.end(), 131), shoes.end());
    std::erase(clothing, 26);
    std::erase(shoes, 131);
    // Down from the first tab walks clothing, shoes, accessories, then swimsuits.
    const std::vector<int> expected[] = {clothing, shoes, IdsOfType(kAccessories),
                                         IdsOfType(kSwimsuits)};
    for (const std::vector<int>& ids : expected) {
        driver->Key(KeyCode::Down);
        EXPECT_EQ(Page().Listed(), ids);
        EXPECT_NE(Page().Atlas(), nullptr);
    }
    // The walk down ended on swimsuits, so one step up lands on accessories.
    driver->Key(KeyCode::Up);
    EXPECT_EQ(Page().Listed(), IdsOfType(kAccessories));
    Page().ShowClothingTab(kClothing);
    EXPECT_EQ(Page().Listed(), clothing);
}

TEST_F(ClothingBrowseTest, AmountsStayWithinOneAndAThousand) {
    enum Act { PressItem, Up, Down };
    // The same action is done twice, and once and twice are the amounts after each. Shift makes
    // the step 10 instead of 1. A step up that would pass 1000 is refused whole, so a shifted 995
    // stays 995, while a step down that would pass 1 stops there, so a shifted 5 becomes 1.
    const struct {
        const char* name;
        int start;
        bool shift;
        Act act;
        int once, twice;
    } cases[] = {
        {"shifted press from 985", 985, true, PressItem, 995, 995},
        {"press from 995", 995, false, PressItem, 996, 997},
        {"press from 999", 999, false, PressItem, 1000, 1000},
        {"shifted up from 985", 985, true, Up, 995, 995},
        {"up from 999", 999, false, Up, 1000, 1000},
        {"shifted down from 5", 5, true, Down, 1, 1},
        {"shifted down from 25", 25, true, Down, 15, 5},
        {"down from 2", 2, false, Down, 1, 1},
    };
    Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Cart()[IdsOfType(kSwimsuits).front()] = c.start;
        // Choose shows the tab anew, which drops the current item. Without that, its slot press
        // would count as one more step instead of reading the amount from the cart.
        Choose();
        Shift(c.shift);
        for (int expected : {c.once, c.twice}) {
            // Pressing the slot of the item that is already current raises its amount.
            if (c.act == PressItem) Page().SelectClothingItem(0);
            if (c.act == Up) driver->Fire(Page(), "amountUp");
            if (c.act == Down) driver->Fire(Page(), "amountDwn");
            EXPECT_EQ(Page().Amount(), expected);
        }
        // Released here so that the next case makes its choice without Shift.
        Shift(false);
    }
}

TEST_F(ClothingBrowseTest, WithoutACurrentItemTheButtonsDoNothing) {
    Open();
    Page().ShowClothingTab(kSwimsuits);
    // Read after the tab has been shown, so that only a sound from the three buttons could change
    // it.
    const int beeps = Beeps();
    for (const char* label : {"amountUp", "amountDwn", "addToCart"}) driver->Fire(Page(), label);
    EXPECT_EQ(Page().Amount(), 0);
    EXPECT_TRUE(Cart().empty());
    EXPECT_EQ(Beeps(), beeps);
    // A slot past the listed items chooses nothing.
    Page().SelectClothingItem(int(Page().Listed().size()));
    // -1 is the page's value for no current item. The slot equal to the list's size is the first
    // one past its end.
    EXPECT_EQ(Page().CurrentItem(), -1);
}

TEST_F(ClothingBrowseTest, AnItemStartsAtItsCartQuantityAndAddingReplacesIt) {
    Open();
    const int id = IdsOfType(kSwimsuits).front();
    Cart()[id] = 7;
    ASSERT_EQ(Choose(), id);
    EXPECT_EQ(Page().Amount(), 7);
    // Four presses take 7 down to 3, and adding stores that 3 in place of the 7 rather than
    // summing them to 10.
    for (int i = 0; i < 4; ++i) driver->Fire(Page(), "amountDwn");
    ASSERT_TRUE(driver->Fire(Page(), "addToCart"));
    EXPECT_EQ(Cart(), (std::map<int, int>{{id, 3}}));
    EXPECT_EQ(Page().CurrentItem(), -1);
    EXPECT_TRUE(Page().ItemDetails().empty());
    // Adding has dropped the current item, so this is a fresh choice. The second swimsuit is not
    // in the cart and therefore starts at 1.
    Page().SelectClothingItem(1);
    EXPECT_EQ(Page().Amount(), 1);
    driver->Fire(Page(), "checkout");
    EXPECT_EQ(History().back(), kCheckout);
    // The whole list is compared, so the amount buttons must not have reported anything to the
    // tutorial.
    EXPECT_EQ(Heard(), (std::vector<std::string>{"AddToCart", "Checkout"}));
}

TEST_F(ClothingBrowseTest, TheSlotLineNamesWhereTheItemIsWornAndTheDetailsItsBonuses) {
    using Browse = ClothingBrowsePage;
    Open();
    const int id = IdsOfType(kSwimsuits).front();
    AccessoryDef& item = Item(id);
    // Bonuses are printed in whole tens and the price in hundredths: 20 reads C2, 15 is cut to E1,
    // 30 reads F3 and 1550 reads P15.50. Delivery and stamina are 0 so that their lines must be
    // missing.
    item.charisma = 20;
    item.delivery = 0;
    item.confrontation = 30;
    item.exposure = 15;
    item.stamina = 0;
    item.value = 1550;
    // Slot 4 is the one whose text depends on the type as well, clothes or swimsuit. Slots 0 and 2
    // have no text, so their line stays empty.
    const struct {
        int slot;
        int type;
        std::u16string line;
    } cases[] = {{1, kSwimsuits, StandInText(Browse::kHeadText)},
                 {2, kSwimsuits, u""},
                 {3, kSwimsuits, StandInText(Browse::kNeckText)},
                 {4, kClothing, StandInText(Browse::kClothesText)},
                 {4, kSwimsuits, StandInText(Browse::kSwimsuitText)},
                 {5, kSwimsuits, StandInText(Browse::kRightArmText)},
                 {6, kSwimsuits, StandInText(Browse::kLeftArmText)},
                 {7, kSwimsuits, StandInText(Browse::kFeetText)},
                 {0, kSwimsuits, u""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        // The record is changed before the tab is shown, because showing the tab is what collects
        // the items of its type. With the clothing type the item moves to the other tab.
        item.accessorySlot = c.slot;
        item.type = uint8_t(c.type);
        Page().ShowClothingTab(c.type);
        // The item's place may differ from one tab to the other, so its slot is looked up each
        // time.
        const auto listed = std::find(Page().Listed().begin(), Page().Listed().end(), id);
        ASSERT_NE(listed, Page().Listed().end());
        Page().SelectClothingItem(int(listed - Page().Listed().begin()));
        EXPECT_EQ(Page().SlotText(), c.line);
        // Charisma, delivery, exposure, confrontation, stamina; the zeros left out.
        EXPECT_EQ(Page().ItemDetails(), u"C2\nE1\nF3\nP15.50");
    }
}

TEST_F(ClothingBrowseTest, TheFirstActivationEmptiesTheCartAndLaterOnesKeepIt) {
    BuildModel({});
    // Filled while the browse page has not yet been active, so that its first activation is what
    // must empty it.
    Cart() = {{80, 1}};
    OpenAt(kBrowse);
    EXPECT_TRUE(Cart().empty());
    Cart() = {{80, 1}};
    // Going to the checkout and back gives the browse page its second activation, which has to
    // leave the cart alone.
    ASSERT_TRUE(organiser->GoToPage(kCheckout, kBrowse));
    ASSERT_TRUE(organiser->GoToPage(kBrowse, kCheckout));
    EXPECT_EQ(Cart().size(), 1u);
    EXPECT_TRUE(Page().Listed().empty()) << "no tab until one is chosen";
}

// Each 2D draw's rectangle and the raster it was drawn with.
struct DrawnRect {
    float left, top, width, height;
    float u0, v0;
    intptr_t raster;
};

// Renders the page once with the engine calls logged and returns the bounding box of every call
// that carries vertices. A logged draw does not name its raster, so the last raster state set
// before it is carried along.
std::vector<DrawnRect> DrawnRects(MenuPage& page) {
    test::EngineCallLog log;
    EXPECT_TRUE(page.Render());
    std::vector<DrawnRect> rects;
    intptr_t raster = 0;
    for (const test::EngineCall& call : log.Calls()) {
        if (call.kind == test::EngineCall::State && call.state == RW_STATE_TEXTURE_RASTER)
            raster = call.value;
        if (call.kind == test::EngineCall::State || call.vertices.empty()) continue;
        // The box starts as the first vertex and grows from there. u0 and v0 start at 2, above the
        // coordinates inside a texture, so the first vertex replaces them.
        DrawnRect r{call.vertices[0].x, call.vertices[0].y, 0, 0, 2.0f, 2.0f, raster};
        float right = r.left, bottom = r.top;
        for (const RwDxIm2DVertex& v : call.vertices) {
            r.left = std::min(r.left, v.x);
            r.top = std::min(r.top, v.y);
            right = std::max(right, v.x);
            bottom = std::max(bottom, v.y);
            r.u0 = std::min(r.u0, v.u);
            r.v0 = std::min(r.v0, v.v);
        }
        r.width = right - r.left;
        r.height = bottom - r.top;
        rects.push_back(r);
    }
    return rects;
}

bool Near(float a, float b) { return std::abs(a - b) <= 1.0f; }
// Within the half texel the draws sample from.
bool NearUv(float a, float b) { return std::abs(a - b) <= 1.0f / 256.0f; }

TEST_F(ClothingBrowseTest, TheStripCutsEachIconFromTheTabsAtlasAtItsRecordsRectangle) {
    Open();
    Page().ShowClothingTab(kShoes);
    ASSERT_GE(Page().Listed().size(), 4u);
    ASSERT_NE(Page().Atlas(), nullptr);
    ASSERT_NE(Page().StripCamera(), nullptr);
    // In the strip's own pixels, one 65-pixel step apart.
    size_t icons = 0;
    // Icons are recognised by the atlas raster and a width of 64, and are counted in drawing
    // order, so the nth match has to be the nth listed item. At a step of 65 one pixel stays free
    // between two icons.
    for (const DrawnRect& r : DrawnRects(Page())) {
        if (r.raster != RasterState(Page().Atlas()->surface) || !Near(r.width, 64)) continue;
        ASSERT_LT(icons, Page().Listed().size());
        const AccessoryDef& item = Item(Page().Listed()[icons]);
        EXPECT_TRUE(NearUv(r.u0, item.u0) && NearUv(r.v0, item.v0)) << item.id;
        EXPECT_TRUE(Near(r.left, 65.0f * float(icons)) && Near(r.top, 0.0f));
        ++icons;
    }
    EXPECT_EQ(icons, Page().Listed().size());
}

TEST_F(ClothingBrowseTest, TheLargePictureIsTheItemsOwnWhenAnEarlierRecordHasNone) {
    const std::vector<int> swimsuits = IdsOfType(kSwimsuits);
    const int without = swimsuits[0], shown = swimsuits[1];
    BuildModel({});
    // The textures are dropped before the path is cleared and loaded again after it, so the first
    // swimsuit ends up without a picture. Pictures kept by loading order instead of by id would
    // then be shifted by one for the second swimsuit.
    organiser->Cleanup();
    Item(without).iconLargePath.clear();
    ASSERT_TRUE(organiser->Init());
    OpenAt(kBrowse);
    Page().ShowClothingTab(kSwimsuits);
    Page().SelectClothingItem(1);
    ASSERT_EQ(Page().CurrentItem(), shown);
    RwTex* own = organiser->Textures().ClothingIcon(shown);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(organiser->Textures().ClothingIcon(without), nullptr);
    // The large picture is recognised by its size of 256 by 256, and exactly one must be drawn.
    int pictures = 0;
    for (const DrawnRect& r : DrawnRects(Page()))
        if (Near(r.width, 256) && Near(r.height, 256)) {
            ++pictures;
            EXPECT_EQ(r.raster, RasterState(own->surface));
            EXPECT_TRUE(Near(r.left, float(test::kPageX + 478)));
            EXPECT_TRUE(Near(r.top, float(test::kPageY + 193)));
        }
    EXPECT_EQ(pictures, 1);
}

TEST_F(ClothingBrowseTest, TheLineCostOfALargeAmountDoesNotWrap) {
    Open();
    const int id = IdsOfType(kSwimsuits).front();
    Cart()[id] = 1000;
    ASSERT_EQ(Choose(), id);
    // The price is raised only after the choice. 2147483000 x 1000 is 2147483000000, far above
    // what 32 bits hold.
    Item(id).value = 2147483000;
    Page().Render();
    EXPECT_EQ(Page().LineCost(), int64_t(2147483000) * 1000);
}

TEST_F(ClothingBrowseTest, AHeldArrowScrollsTheStripAndAReleaseStopsIt) {
    Open();
    Page().ShowClothingTab(kClothing);
    const int count = int(Page().Listed().size());
    // The list must be long enough for the two steps below not to reach its end.
    ASSERT_GT(count, 6);
    // The time the moving strip needs for one item: the width of a step divided by the speed.
    const float step = WholesaleStrip::kStep / WholesaleStrip::kSpeed;
    PointAtPage(420, 130);
    driver->LeftDown();
    // The press itself moves the strip by one item, before any time has passed; holding the button
    // for one step's time moves it by another.
    EXPECT_EQ(Page().Strip().position, -1);
    Page().Update(step);
    EXPECT_EQ(Page().Strip().position, -2);
    driver->LeftUp();
    Page().Update(step);
    EXPECT_EQ(Page().Strip().position, -2);
    // The Left key moves the strip the opposite way, from -2 back to -1.
    driver->KeyDown(KeyCode::Left);
    EXPECT_EQ(Page().Strip().position, -1);
    driver->KeyUp(KeyCode::Left);
    Page().Update(step);
    EXPECT_EQ(Page().Strip().position, -1);
    // A slot press counts from the scrolled position.
    Page().SelectClothingItem(0);
    // At position -1 one item has been scrolled past, so slot 0 is list index 1.
    EXPECT_EQ(Page().CurrentItem(), Page().Listed()[1]);
}

}  // namespace
}  // namespace clothing_test
