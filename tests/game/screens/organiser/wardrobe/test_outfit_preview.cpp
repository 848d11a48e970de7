// The outfit preview on the generated girls and items: her model idling in
// the world in her outfit, and the dressing rules against the page's
// wardrobe copy, including items that cannot be worn.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/world.h"
#include "engine/world/world_membership.h"
#include "framework/scene/scene_model.h"
#include "framework/scene/scene_names.h"
#include "framework/ui/raster_camera.h"
#include "game/screens/organiser/outfit_preview.h"
#include "tests/game/screens/organiser/wardrobe/wardrobe_fixture.h"

namespace wardrobe_test {
namespace {

// Outfit slots her accessories go to; the same numbers key the girl's outfit map and the parts the
// preview wears.
constexpr int kHead = 1, kLoose = 2, kNeck = 3, kRightArm = 5, kLeftArm = 6;
// Bought shoes in the table without a file of their own.
constexpr int kBoughtShoes = 132;

// Owns the world the preview stands in and a wardrobe map of item id to count, which is empty
// until a test stocks it. The girl is a copy of her record, so a test may give her another model
// file without changing the table.
class OutfitPreviewTest : public WardrobeTest {
protected:
    void SetUp() override {
        WardrobeTest::SetUp();
        world = CreatePreviewWorld();
        ASSERT_NE(world, nullptr);
        girl = *GetGirlDef(kGirl);
    }
    void TearDown() override {
        // The preview goes before the world, as its clumps may still be in it. The world can be
        // null here, because gtest runs TearDown even after a fatal failure in SetUp.
        preview.reset();
        if (world) RpWorld_Destroy(world);
        WardrobeTest::TearDown();
    }
    bool Make() {
        // The preview object exists even when Create fails, so a test can still ask what it wears.
        // Calling this again destroys the preview made before.
        preview = std::make_unique<OutfitPreview>();
        return preview->Create(girl, world, wardrobe);
    }
    bool Wear(const AccessoryDef& item) {
        // Her parts leave the world for the change and go back whether or not the item was
        // accepted, so world checks made afterwards hold for refusals too.
        preview->SetInWorld(nullptr, false);
        const bool worn = preview->Wear(item, wardrobe);
        preview->SetInWorld(world, true);
        return worn;
    }
    // -1 stands for an empty slot, as it does in GirlDef::GetEquipped.
    int Worn(int slot) const {
        const auto part = preview->Worn().find(slot);
        return part == preview->Worn().end() ? -1 : part->second->AccessoryId();
    }
    // The slot must be filled, as at() throws on an empty one.
    RpClump* ClumpOf(int slot) const { return preview->Worn().at(slot)->Model()->clump; }
    int ClumpsInWorld() const {
        int count = 0;
        // The comma expression counts first and then hands the clump back, since RenderWare ends
        // such a walk when the callback returns null.
        RpWorld_ForAllClumps(
            world, [](RpClump* clump, void* n) { return ++*static_cast<int*>(n), clump; }, &count);
        return count;
    }

    RpWorld* world = nullptr;
    GirlDef girl;
    OutfitPreview::Wardrobe wardrobe;
    std::unique_ptr<OutfitPreview> preview;
};

TEST_F(OutfitPreviewTest, SheIdlesInHerOutfitInTheWorldFacingTheCamera) {
    ASSERT_TRUE(Make());
    SceneModel& model = *preview->Model();
    EXPECT_TRUE(model.HasAnim("idle03"));
    for (const auto& [name, anim] : model.animations)
        EXPECT_EQ(name.find("anm_"), std::string::npos) << name;
    EXPECT_NE(model.FindActiveAnim("idle03"), nullptr);
    EXPECT_EQ(preview->GirlId(), kGirl);
    EXPECT_EQ(preview->Outfit(), girl.GetOutfit());
    // Dressing her from her own record leaves the wardrobe untouched; only later changes are
    // counted.
    EXPECT_TRUE(wardrobe.empty());
    EXPECT_EQ(RpClump_GetWorld(model.clump), world);
    for (const auto& [slot, part] : preview->Worn()) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(part->Model()->parent, &model);
        EXPECT_EQ(RpClump_GetWorld(part->Model()->clump), world);
    }
    const RwXformMatrix& placed = model.clump->xform->modelling;
    // Right and at both point backwards along their axes, which makes a half turn about the
    // vertical.
    EXPECT_NEAR(placed.right.x, -1.0f, 1e-4f);
    EXPECT_NEAR(placed.at.z, -1.0f, 1e-4f);
    EXPECT_NEAR(placed.pos.y, -20.0f, 1e-4f);
    EXPECT_NEAR(placed.pos.z, 15.0f, 1e-4f);

    // Release has to empty a world that lives on, so no clump of hers or of her parts may stay
    // behind.
    preview->Release();
    EXPECT_TRUE(preview->Worn().empty());
    EXPECT_EQ(preview->Model(), nullptr);
    EXPECT_EQ(ClumpsInWorld(), 0);
}

TEST_F(OutfitPreviewTest, AGirlWhoseFileCannotBeReadIsNotMade) {
    girl.rwsFileName = "Girls/Models/nobody.rws";
    EXPECT_FALSE(Make());
    EXPECT_TRUE(preview->Worn().empty());
    EXPECT_EQ(ClumpsInWorld(), 0);
}

// Each step from her generated outfit (hair, default clothes and shoes)
// with a wardrobe of two of everything tried.
TEST_F(OutfitPreviewTest, WearingKeepsTheWardrobeCopyCounted) {
    const int hair = girl.GetEquipped(kOutfitSlotHair);
    // A copy, so the table record stays as it is; the path borrows the default shoes' file.
    AccessoryDef boughtShoes = Item(kBoughtShoes);
    boughtShoes.path = Mkdata_AccessoryFile(kMkdataDefaultShoes);
    // The steps build on each other: each starts from the outfit and counts the one before left.
    // Both maps are compared whole, so a change to any other entry fails as well. In the fourth
    // step, for example, item 28 goes from 2 to 1 while the replaced clothes 27 and the shoes 132
    // both return from 1 to 2 and slot 7 disappears.
    const struct Step {
        const char* what;
        AccessoryDef item;
        bool worn;
        std::map<int32_t, int32_t> after;
        std::map<int, int> outfit;
    } steps[] = {
        {"the item worn again",
         Item(kMkdataDefaultClothes),
         false,
         {{26, 2}, {27, 2}, {28, 2}, {132, 2}},
         {{0, hair}, {4, 26}, {7, 131}}},
        {"default clothes replaced: nothing given back",
         Item(kMkdataHairCoveringClothes),
         true,
         {{26, 2}, {27, 1}, {28, 2}, {132, 2}},
         {{0, hair}, {4, 27}, {7, 131}}},
        {"bought shoes over the default ones",
         boughtShoes,
         true,
         {{26, 2}, {27, 1}, {28, 2}, {132, 1}},
         {{0, hair}, {4, 27}, {7, 132}}},
        {"clothes covering the feet give the shoes back",
         Item(kMkdataFeetCoveringClothes),
         true,
         {{26, 2}, {27, 2}, {28, 1}, {132, 2}},
         {{0, hair}, {4, 28}}},
        {"no shoes under them",
         boughtShoes,
         false,
         {{26, 2}, {27, 2}, {28, 1}, {132, 2}},
         {{0, hair}, {4, 28}}},
        {"a missing file",
         Item(kMkdataAccessoryWithoutFile),
         false,
         {{26, 2}, {27, 2}, {28, 1}, {132, 2}},
         {{0, hair}, {4, 28}}},
        {"a file without a clump",
         Item(kMkdataAccessoryWithoutClump),
         false,
         {{26, 2}, {27, 2}, {28, 1}, {132, 2}},
         {{0, hair}, {4, 28}}},
        {"other clothes: shoes may go on again",
         Item(kMkdataDefaultClothes),
         true,
         {{26, 1}, {27, 2}, {28, 2}, {132, 2}},
         {{0, hair}, {4, 26}}},
        {"shoes again",
         boughtShoes,
         true,
         {{26, 1}, {27, 2}, {28, 2}, {132, 1}},
         {{0, hair}, {4, 26}, {7, 132}}},
    };
    ASSERT_TRUE(Make());
    // Stocked only after she is made. The default shoes 131 have no entry, so giving them back by
    // mistake would add one and fail the comparison.
    wardrobe = {{26, 2}, {27, 2}, {28, 2}, {132, 2}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(Wear(step.item), step.worn);
        EXPECT_EQ(wardrobe, step.after);
        EXPECT_EQ(preview->Outfit(), step.outfit);
    }
}

TEST_F(OutfitPreviewTest, HairUnderCoveringClothesStaysInTheOutfitButOutOfTheWorld) {
    ASSERT_TRUE(Make());
    // The wardrobe is empty here and the clothes go on all the same: stock is no condition for
    // wearing. Wear puts her back into the world afterwards, and the covered hair must be left out
    // of that.
    ASSERT_TRUE(Wear(Item(kMkdataHairCoveringClothes)));
    EXPECT_EQ(Worn(kOutfitSlotHair), girl.GetEquipped(kOutfitSlotHair));
    EXPECT_EQ(RpClump_GetWorld(ClumpOf(kOutfitSlotHair)), nullptr);
    EXPECT_EQ(RpClump_GetWorld(ClumpOf(kOutfitSlotClothes)), world);
    ASSERT_TRUE(Wear(Item(kMkdataDefaultClothes)));
    EXPECT_EQ(RpClump_GetWorld(ClumpOf(kOutfitSlotHair)), world);
}

TEST_F(OutfitPreviewTest, BoneItemsHangOnTheirBonesAndComeOffTogether) {
    const struct {
        AccessoryDef item;
        int slot;
        const char* bone;  // null: on none
    } cases[] = {
        {Item(kMkdataHeadItem), kHead, "Head"},
        {Item(kMkdataNeckItem), kNeck, "Neck"},
        {Item(kMkdataArmItem), kRightArm, "R_Lower_Arm"},
        {Item(kMkdataLeftArmItem), kLeftArm, "L_Lower_Arm"},
        {Item(kMkdataLooseItem), kLoose, nullptr},
    };
    ASSERT_TRUE(Make());
    for (const auto& c : cases) wardrobe[c.item.id] = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        ASSERT_TRUE(Wear(c.item));
        EXPECT_EQ(wardrobe[c.item.id], 0);
        RwXform* frame = ClumpOf(c.slot)->xform;
        // A bone item's frame is a child of the bone's frame and so moves with it; the loose
        // item's frame has no parent, yet its clump is in the world like the others.
        EXPECT_EQ(frame->parent,
                  c.bone ? FindXformByName(preview->Model()->clump->xform, c.bone) : nullptr);
        EXPECT_EQ(RpClump_GetWorld(ClumpOf(c.slot)), world);
    }
    // One call empties all five slots and raises each count from 0 back to 1, while her clothes,
    // which belong to another category, stay on.
    preview->TakeOffCategory(OutfitPreview::kAccessoriesCategory, wardrobe);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        EXPECT_EQ(Worn(c.slot), -1);
        EXPECT_EQ(wardrobe[c.item.id], 1);
    }
    EXPECT_EQ(Worn(kOutfitSlotClothes), kMkdataDefaultClothes);
}

TEST_F(OutfitPreviewTest, TakingOffByCategory) {
    const struct {
        int category;
        int slot;  // emptied; -1 none
    } cases[] = {
        {1, kOutfitSlotClothes}, {2, kOutfitSlotClothes}, {4, kOutfitSlotShoes}, {0, -1}, {5, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.category);
        // Made anew for each case, since the case before may have undressed her.
        ASSERT_TRUE(Make());
        // Both defaults start at 0, so one handed back would show up as 1.
        wardrobe = {{26, 0}, {131, 0}};
        preview->TakeOffCategory(c.category, wardrobe);
        std::map<int, int> left = girl.GetOutfit();
        // No slot is numbered -1, so for those cases nothing is erased and the whole outfit is
        // expected to stay.
        left.erase(c.slot);
        EXPECT_EQ(preview->Outfit(), left);
        EXPECT_EQ(wardrobe, (OutfitPreview::Wardrobe{{26, 0}, {131, 0}})) << "defaults kept";
    }
}

// A model without the head bone: the item is refused before anything
// changes.
TEST_F(OutfitPreviewTest, AnItemForABoneHerModelLacksIsNotWorn) {
    girl.rwsFileName = Mkdata_StaffModelFile(0);
    ASSERT_TRUE(Make());
    wardrobe = {{kMkdataHeadItem, 1}};
    // The refusal must come before the count is lowered, or the one hat would be gone from the
    // wardrobe without being worn.
    EXPECT_FALSE(Wear(Item(kMkdataHeadItem)));
    EXPECT_EQ(Worn(kHead), -1);
    EXPECT_EQ(wardrobe, (OutfitPreview::Wardrobe{{kMkdataHeadItem, 1}}));
}

}  // namespace
}  // namespace wardrobe_test
