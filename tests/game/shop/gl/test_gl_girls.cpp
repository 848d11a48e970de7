// Two girls put in the shop's world with SetInWorld, each dressed from her
// record: one in the plain clothes shows her hair's colour over her head,
// the other's clothing covers the hair and none of it shows. The frame is
// kept as "shop_girls_gl.png".

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/model/game_tables.h"
#include "game/model/girl_def.h"
#include "game/shop/franchise_girl.h"
#include "tests/game/shop/gl/shop_view_gl_fixture.h"
#include "tools/mkdata/game_table_files.h"

namespace shop_test {
namespace {

// The hair rises this far above the head bone.
constexpr float kHairAbove = 12.0f;

class GirlsGlTest : public ShopViewGlTest {
protected:
    // Dressed from her record with that clothing, standing on the cell's
    // centre facing the camera's side, in the view's world.
    std::unique_ptr<Zinnet> Stand(int id, int clothes, int32_t column, int32_t row) {
        GirlDef* record = GetGirlDef(id);
        EXPECT_NE(record, nullptr);
        if (!record) return nullptr;
        record->outfit[kOutfitSlotClothes] = clothes;
        auto girl = std::make_unique<Zinnet>(record);
        EXPECT_TRUE(girl->Init());
        view->AttachActor(girl.get(), false);
        RwVec3 at{};
        view->Grids().Floor().CellToWorld(column, row, &at);
        const RwVec3 ahead{at.x, at.y, at.z - 1.0f};
        girl->TeleportTo(&at, &ahead);
        girl->SetInWorld(view->World(), true);
        girl->Update(1.0f / 30.0f);
        return girl;
    }
    static uint32_t HairColour(const Zinnet& girl) {
        return Mkdata_AccessoryColour(girl.Record()->GetEquipped(kOutfitSlotHair)) >> 8;
    }
};

TEST_F(GirlsGlTest, HairShowsOverPlainClothesAndNotUnderClothingCoveringIt) {
    std::unique_ptr<Zinnet> plain = Stand(0, kMkdataDefaultClothes, 18, 10);
    std::unique_ptr<Zinnet> covered = Stand(1, kMkdataHairCoveringClothes, 28, 10);
    ASSERT_TRUE(plain && covered);
    ASSERT_NE(HairColour(*plain), HairColour(*covered));
    const std::vector<uint32_t> frame = Draw();
    ASSERT_EQ(frame.size(), size_t(kWidth * kHeight));
    Save(frame, (output / "shop_girls_gl.png").string());
    const Box plainBox = Projected(plain.get(), kHairAbove);
    const Box coveredBox = Projected(covered.get(), kHairAbove);
    ASSERT_FALSE(plainBox.Overlaps(coveredBox));
    EXPECT_GT(Count(frame, plainBox, HairColour(*plain)), 20);
    EXPECT_EQ(Count(frame, coveredBox, HairColour(*covered)), 0);
    const uint32_t covering = Mkdata_AccessoryColour(kMkdataHairCoveringClothes) >> 8;
    EXPECT_GT(Count(frame, coveredBox, covering), 20);
    plain->SetInWorld(nullptr, false);
    covered->SetInWorld(nullptr, false);
}

}  // namespace
}  // namespace shop_test
