/*
 * Supplies what the shop page tests share: short texts for the pages, product and stock tables cut
 * down to a test's cases, and a count of the glyphs drawn. A test rewrites a table, opens a page,
 * and counts glyphs in the draws it recorded. Both table setters clear the whole table before they
 * apply their cases, so a later call replaces an earlier one.
 */
#include "tests/game/screens/organiser/shop_pages/shop_pages_fixture.h"

#include <algorithm>

#include "framework/ui/popup_box.h"
#include "framework/ui/text_panel.h"
#include "game/model/game_tables.h"

namespace shop_pages_test {

namespace {

// Each text reads as what it is; numbers keep their digits, so a glyph
// count tells a value's width.
constexpr const char* kTexts[] = {
    "2 1 Halted t513", "9 0 FacilitiesRefused t2304", "11 0 ProductsRefused t2816",
    "38 4 Count Q%d",  "38 15 Money M%.2f",           "38 17 MarkUp U%d"};

}  // namespace

void ShopPagesTest::ReadPageTexts() { ReadTexts(kTexts); }

int ShopPagesTest::Glyphs(const std::vector<test::EngineCall>& draws, float left, float top,
                          float right, float bottom, uint32_t colour) {
    int count = 0;
    for (const test::EngineCall& draw : draws) {
        if (draw.kind != test::EngineCall::DrawIndexed2D) continue;
        // Four vertices make one quad. The bound is written as q + 3 because subtracting from an
        // unsigned size would wrap on an empty draw.
        for (size_t q = 0; q + 3 < draw.vertices.size(); q += 4) {
            float x = draw.vertices[q].x, y = draw.vertices[q].y;
            for (size_t k = 1; k < 4; ++k) {
                x = std::min(x, draw.vertices[q + k].x);
                y = std::min(y, draw.vertices[q + k].y);
            }
            // The right and bottom edges are left out, so a glyph on the border of two touching
            // rectangles counts once.
            count += x >= left && x < right && y >= top && y < bottom &&
                     (colour == 0 || draw.vertices[q].colour == colour);
        }
    }
    return count;
}

void ShopPagesTest::SetProducts(const std::vector<ProductCase>& cases) {
    for (auto& [id, product] : GetGameTables().products) {
        product->category = 9;
        product->facilityCount = 0;
        product->ingredientCount = 0;
        std::fill(std::begin(product->requiredFacilities), std::end(product->requiredFacilities),
                  -1);
        // Empty slots hold -1, because 0 is a stock id.
        std::fill(std::begin(product->ingredients), std::end(product->ingredients), -1);
    }
    for (const ProductCase& c : cases) {
        ProductDef* product = GetProductDef(c.id);
        // A fatal check leaves only this helper: the remaining cases are not applied and the test
        // runs on.
        ASSERT_NE(product, nullptr) << c.id;
        product->category = c.category;
        product->level = int16_t(c.level);
        product->price = c.basePrice;
    }
}

void ShopPagesTest::SetStockGroup(const std::vector<int>& ids, int group, int level) {
    for (auto& [id, stock] : GetGameTables().stock) stock->category = 9;
    for (int id : ids) {
        StockDef* stock = FindStockDef(id);
        ASSERT_NE(stock, nullptr) << id;
        stock->category = group;
        stock->level = level;
    }
}

}  // namespace shop_pages_test
