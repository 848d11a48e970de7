// A steady dirt decal on the generated level-1 shop, drawn on OpenGL through
// its first camera: the block's middle shows the dirt picture's solid colour,
// and the floor as it was once the mess is cleared. The frames are kept as
// "shop_mess_gl_dirt.png" and "shop_mess_gl_cleared.png".

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/game/shop/gl/shop_view_gl_fixture.h"
#include "tools/mkdata/shop_files.h"

namespace shop_test {
namespace {

TEST_F(ShopViewGlTest, ASteadyDecalShowsItsDirtColourUntilTheMessIsCleared) {
    // In front of the first camera, on open floor.
    const RwVec3 spot{16.5f * C, 0.0f, 16.5f * C};
    int column = 0;
    int row = 0;
    view->Grids().Floor().WorldToCell(&spot, &column, &row);
    column &= ~1;
    row &= ~1;
    const RwVec3 centre{column * WalkGrid::kCell + view->Grids().Floor().origin.x + WalkGrid::kCell,
                        view->Grids().Floor().Cell(column, row).height,
                        row * WalkGrid::kCell + view->Grids().Floor().origin.z + WalkGrid::kCell};
    const Pixel middle = At(centre);
    ASSERT_TRUE(middle.x >= 0 && middle.x < kWidth && middle.y >= 0 && middle.y < kHeight)
        << middle.x << "," << middle.y;
    const uint32_t floor = Colour(Draw(), middle);

    const RwVec3 east{1.0f, 0.0f, 0.0f};
    view->AddMessAtCell(column, row, &east);
    const int key = column + view->Grids().Floor().columnCount * row;
    ASSERT_EQ(view->Mess().Decals().count(key), 1u);
    const MessDecal& decal = view->Mess().Decals().at(key);
    ASSERT_EQ(decal.Fading(), 1) << "fading in";
    view->Mess().FadeDecals(2.0f);  // fully in: steady and opaque
    ASSERT_EQ(decal.Fading(), 0);
    const std::vector<uint32_t> dirty = Draw();
    Save(dirty, (output / "shop_mess_gl_dirt.png").string());
    const uint32_t dirt = Mkdata_DirtColour(decal.Kind());
    EXPECT_TRUE(Near(Colour(dirty, middle), dirt, 12))
        << std::hex << Colour(dirty, middle) << " for " << dirt;
    EXPECT_FALSE(Near(floor, dirt, 12)) << "the floor has another colour";

    view->ClearMess();
    const std::vector<uint32_t> cleared = Draw();
    Save(cleared, (output / "shop_mess_gl_cleared.png").string());
    EXPECT_TRUE(Near(Colour(cleared, middle), floor)) << std::hex << Colour(cleared, middle);
}

}  // namespace
}  // namespace shop_test
