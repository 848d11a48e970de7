// The generated level-1 shop, able to make every product, loaded again so
// that its shelves are stocked, drawn by its real view on OpenGL: the
// products' colours show on the counter's boards and nowhere else. The
// frame is kept as "shop_shelves_gl.png".

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "tests/game/shop/gl/shop_view_gl_fixture.h"
#include "tools/mkdata/game_table_files.h"
#include "tools/mkdata/shop_files.h"
#include "tools/mkdata/shop_scene.h"

namespace shop_test {
namespace {

class ShelvesGlTest : public ShopViewGlTest {
protected:
    // The screen rectangle of the board and the room above it a product
    // takes, a pixel wider each way for the rasteriser's rounding.
    Box ProjectedBoard(const RwBounds3& board) {
        Box area{kWidth, kHeight, -1, -1};
        for (const float x : {board.minimum.x, board.maximum.x})
            for (const float z : {board.minimum.z, board.maximum.z})
                for (const float y : {board.minimum.y, board.minimum.y + kProductRoom}) {
                    const Pixel p = At(RwVec3{x, y, z});
                    area.left = std::min(area.left, p.x - 1);
                    area.top = std::min(area.top, p.y - 1);
                    area.right = std::max(area.right, p.x + 1);
                    area.bottom = std::max(area.bottom, p.y + 1);
                }
        return area;
    }
    static bool Holds(const Box& area, int x, int y) {
        return x >= area.left && x <= area.right && y >= area.top && y <= area.bottom;
    }
    static bool IsProductColour(uint32_t rgb) {
        for (int id = 0; id < kMkdataProductCount; ++id)
            if (Near(rgb, Mkdata_ProductColour(id), 6)) return true;
        return false;
    }
    // The tallest box, leaning or not.
    static constexpr float kProductRoom = 5.0f;
};

TEST_F(ShelvesGlTest, ProductColoursShowOnlyOnTheBoards) {
    StockUpToLevel(*view->GetShop(), 5);
    ASSERT_TRUE(view->Unload(true));
    ASSERT_TRUE(view->Load(1, false));
    ASSERT_EQ(view->Assets().Shelves().All().size(), 2u);
    for (const Shelf& shelf : view->Assets().Shelves().All()) ASSERT_FALSE(shelf.products.empty());

    const std::vector<uint32_t> frame = Draw();
    ASSERT_EQ(frame.size(), size_t(kWidth * kHeight));
    Save(frame, (output / "shop_shelves_gl.png").string());
    const Box boards[2] = {ProjectedBoard(mkdata::ShopShelfBoard(1)),
                           ProjectedBoard(mkdata::ShopShelfBoard(2))};
    int inside[2] = {0, 0};
    int outside = 0;
    Pixel stray{-1, -1};
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (!IsProductColour(Colour(frame, {x, y}))) continue;
            if (Holds(boards[0], x, y)) {
                ++inside[0];
            } else if (Holds(boards[1], x, y)) {
                ++inside[1];
            } else if (outside++ == 0) {
                stray = {x, y};
            }
        }
    }
    EXPECT_GT(inside[0], 20);
    EXPECT_GT(inside[1], 20);
    EXPECT_EQ(outside, 0) << "the first at " << stray.x << ", " << stray.y;
}

}  // namespace
}  // namespace shop_test
