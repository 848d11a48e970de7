// A girl's outfit on her model: dressed from her record at placement, the
// organiser's changes, what her clothing hides, and her status pictures.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/world_membership.h"
#include "framework/scene/scene_names.h"
#include "tests/game/shop/franchise/franchise_fixture.h"
#include "tests/support/shop/worker_test_seam.h"

namespace shop_test {
namespace {

class FranchiseOutfitTest : public FranchiseTest {
protected:
    static const AccessoryDef& Item(int id) {
        const AccessoryDef* def = GetAccessoryDef(int16_t(id));
        EXPECT_NE(def, nullptr) << id;
        return *def;
    }
    int16_t WornIn(int32_t slot) const {
        const auto worn = girl->Outfit().find(slot);
        return worn == girl->Outfit().end() ? -1 : worn->second->AccessoryId();
    }
    RpWorld* WorldOf(int32_t slot) const {
        const auto worn = girl->Outfit().find(slot);
        if (worn == girl->Outfit().end() || !worn->second->Model()->clump) return nullptr;
        return RpClump_GetWorld(worn->second->Model()->clump);
    }
    static const std::map<int32_t, int32_t>& Wardrobe() { return GetGame().company->GetWardrobe(); }
    static int32_t InWardrobe(int32_t item) {
        const auto it = Wardrobe().find(item);
        return it == Wardrobe().end() ? 0 : it->second;
    }
    // The wardrobe as the outfit page leaves it, holding `count` of the item.
    static void Stock(int32_t item, int32_t count) {
        std::map<int32_t, int32_t> items = Wardrobe();
        items[item] = count;
        GetGame().company->SetWardrobe(items);
    }
};

// Placed from her record: hair, clothes and shoes skinned onto her, in her
// world, the wardrobe untouched; her root renamed and her roster frame.
TEST_F(FranchiseOutfitTest, SheIsDressedFromHerRecordWithoutTouchingTheWardrobe) {
    EXPECT_EQ(WornIn(kOutfitSlotHair), record->GetEquipped(kOutfitSlotHair));
    EXPECT_EQ(WornIn(kOutfitSlotClothes), kMkdataDefaultClothes);
    EXPECT_EQ(WornIn(kOutfitSlotShoes), kMkdataDefaultShoes);
    for (int32_t slot : {kOutfitSlotHair, kOutfitSlotClothes, kOutfitSlotShoes}) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(girl->Outfit().at(slot)->Model()->parent, girl);
        EXPECT_EQ(WorldOf(slot), scene->World());
    }
    EXPECT_TRUE(Wardrobe().empty());
    ASSERT_NE(girl->clump, nullptr);
    EXPECT_EQ(girl->GetRosterNumber(), kGirlId - FranchiseStaffBase::kRosterBase);
    EXPECT_NE(FindXformByName(girl->clump->xform, std::to_string(girl->GetRosterNumber()).c_str()),
              nullptr);
    EXPECT_EQ(girl->GetName(), record->name);
    EXPECT_STREQ(girl->GetFootstepSound(), "Druvo/Human Actions/Footstep3");

    Stock(kMkdataDefaultClothes, 2);
    ASSERT_TRUE(girl->Init());
    EXPECT_EQ(InWardrobe(kMkdataDefaultClothes), 2) << "dressed again at a reload";
    EXPECT_EQ(WornIn(kOutfitSlotClothes), kMkdataDefaultClothes);
}

// The organiser's dressing: skinned items come from the wardrobe, items on
// a bone do not; the same item again or one that cannot be loaded changes
// nothing.
TEST_F(FranchiseOutfitTest, PuttingOnTakesSkinnedItemsFromTheWardrobe) {
    struct Case {
        int item;
        int32_t slot;
        int16_t worn;  // in the slot afterwards
        int32_t wardrobeAfter;
    };
    const Case cases[] = {
        {kMkdataDefaultClothes, kOutfitSlotClothes, kMkdataDefaultClothes, 3},
        {kMkdataHairCoveringClothes, kOutfitSlotClothes, kMkdataHairCoveringClothes, 2},
        {kMkdataHeadItem, Zinnet::kHeadSlot, kMkdataHeadItem, 3},
        {kMkdataNeckItem, Zinnet::kNeckSlot, kMkdataNeckItem, 3},
        {kMkdataArmItem, Zinnet::kRightArmSlot, kMkdataArmItem, 3},
        {kMkdataAccessoryWithoutFile, Item(kMkdataAccessoryWithoutFile).accessorySlot, -1, 3},
        {kMkdataAccessoryWithoutClump, Item(kMkdataAccessoryWithoutClump).accessorySlot, -1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        const int16_t before = WornIn(c.slot);
        Stock(c.item, 3);
        girl->PutOn(Item(c.item));
        EXPECT_EQ(WornIn(c.slot), c.worn < 0 ? before : c.worn);
        EXPECT_EQ(InWardrobe(c.item), c.wardrobeAfter);
    }
}

// Head, neck and both arms' items hang on their frames, the neck item turned;
// RemoveBoneItems takes exactly those off.
TEST_F(FranchiseOutfitTest, BoneItemsHangOnTheirFramesAndComeOffTogether) {
    struct Case {
        int item;
        int32_t slot;
        const char* frame;
        bool turned;
    };
    const Case cases[] = {{kMkdataHeadItem, Zinnet::kHeadSlot, "Head", false},
                          {kMkdataNeckItem, Zinnet::kNeckSlot, "Neck", true},
                          {kMkdataArmItem, Zinnet::kRightArmSlot, "R_Lower_Arm", false},
                          {kMkdataLeftArmItem, Zinnet::kLeftArmSlot, "L_Lower_Arm", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        girl->PutOn(Item(c.item));
        ASSERT_EQ(WornIn(c.slot), c.item);
        const BoneAccessory& item = *girl->Outfit().at(c.slot);
        EXPECT_EQ(item.IsOnBone(), 1);
        RwXform* frame = item.Model()->clump->xform;
        ASSERT_NE(frame->parent, nullptr);
        EXPECT_STREQ(GetXformName(frame->parent), c.frame);
        const RwXformMatrix& local = frame->modelling;
        if (c.turned) {
            EXPECT_NEAR(local.right.y, -1.0f, 1e-5f) << "-90 degrees about z";
        } else {
            EXPECT_NEAR(local.right.x, 1.0f, 1e-5f);
        }
        EXPECT_EQ(WorldOf(c.slot), scene->World());
    }
    girl->RemoveBoneItems();
    for (const Case& c : cases) EXPECT_EQ(WornIn(c.slot), -1) << c.frame;
    for (int32_t slot : {kOutfitSlotHair, kOutfitSlotClothes, kOutfitSlotShoes})
        EXPECT_NE(WornIn(slot), -1) << slot;
}

// Clothing covering the feet takes the shoes off and keeps new ones off;
// clothing covering the hair keeps the hair worn but out of the world.
TEST_F(FranchiseOutfitTest, ClothingHidesHairAndSendsTheShoesOff) {
    girl->PutOn(Item(kMkdataFeetCoveringClothes));
    EXPECT_EQ(WornIn(kOutfitSlotShoes), -1);
    girl->PutOn(Item(kMkdataDefaultShoes));
    EXPECT_EQ(WornIn(kOutfitSlotShoes), -1) << "refused under the clothing";
    EXPECT_EQ(WorldOf(kOutfitSlotHair), scene->World());

    girl->PutOn(Item(kMkdataHairCoveringClothes));
    girl->PutOn(Item(kMkdataDefaultShoes));
    EXPECT_EQ(WornIn(kOutfitSlotShoes), kMkdataDefaultShoes);
    EXPECT_NE(WornIn(kOutfitSlotHair), -1);
    EXPECT_EQ(WorldOf(kOutfitSlotHair), nullptr) << "hidden under the clothing";
    girl->SetInWorld(nullptr, false);
    EXPECT_EQ(WorldOf(kOutfitSlotClothes), nullptr);
    EXPECT_EQ(RpClump_GetWorld(girl->clump), nullptr);
    girl->SetInWorld(scene->World(), true);
    EXPECT_EQ(WorldOf(kOutfitSlotHair), nullptr);
    EXPECT_EQ(WorldOf(kOutfitSlotClothes), scene->World());
    girl->MoveToWorld(scene->KitchenWorld() ? scene->KitchenWorld() : scene->World());
    EXPECT_EQ(WorldOf(kOutfitSlotHair), nullptr);
}

// The organiser's re-dress after its own counting: her model shows her
// record again, an item she no longer has comes off, and nothing is taken
// from the wardrobe a second time.
TEST_F(FranchiseOutfitTest, DressingFromHerRecordLeavesTheWardrobeAlone) {
    girl->PutOn(Item(kMkdataHeadItem));
    ASSERT_EQ(WornIn(Zinnet::kHeadSlot), kMkdataHeadItem);
    record->outfit[kOutfitSlotClothes] = kMkdataHairCoveringClothes;
    record->outfit[Zinnet::kNeckSlot] = kMkdataNeckItem;
    Stock(kMkdataHairCoveringClothes, 1);
    girl->DressFromRecord();
    EXPECT_EQ(WornIn(Zinnet::kHeadSlot), -1);
    EXPECT_EQ(WornIn(Zinnet::kNeckSlot), kMkdataNeckItem);
    EXPECT_EQ(WornIn(kOutfitSlotClothes), kMkdataHairCoveringClothes);
    EXPECT_EQ(InWardrobe(kMkdataHairCoveringClothes), 1);
    EXPECT_EQ(WorldOf(kOutfitSlotClothes), scene->World());
    EXPECT_EQ(WorldOf(kOutfitSlotHair), nullptr) << "hidden under the clothing";
}

// An item whose slot lies outside 0 to 7 puts nothing on.
TEST_F(FranchiseOutfitTest, AnItemOfNoSlotIsNotWorn) {
    AccessoryDef odd = Item(kMkdataHeadItem);
    for (const int32_t slot : {-1, 8}) {
        odd.accessorySlot = slot;
        const size_t worn = girl->Outfit().size();
        girl->PutOn(odd);
        EXPECT_EQ(girl->Outfit().size(), worn) << slot;
    }
}

// Her other hairstyle, from her record's two.
TEST_F(FranchiseOutfitTest, SwapHairWearsTheOtherStyle) {
    ASSERT_NE(record->hairId1, record->hairId2);
    const int32_t first = record->GetEquipped(kOutfitSlotHair);
    girl->SwapHair();
    const int32_t second = record->GetEquipped(kOutfitSlotHair);
    EXPECT_NE(second, first);
    EXPECT_EQ(WornIn(kOutfitSlotHair), second);
    EXPECT_EQ(WorldOf(kOutfitSlotHair), scene->World());
    girl->SwapHair();
    EXPECT_EQ(WornIn(kOutfitSlotHair), first);
}

// Pages outside the shop change her hair by id: once, and only for a girl
// working in the scene.
TEST_F(FranchiseOutfitTest, TheScenesSwapHairTogglesHerRecordOnceAndIgnoresOthers) {
    const int32_t toggle = record->hairToggle;
    ASSERT_TRUE(scene->SwapHair(kGirlId));
    EXPECT_EQ(record->hairToggle, 1 - toggle);
    EXPECT_EQ(WornIn(kOutfitSlotHair), record->GetEquipped(kOutfitSlotHair));
    for (const int other : {kGirlId + 1, 200, -1}) EXPECT_FALSE(scene->SwapHair(other)) << other;
    EXPECT_EQ(record->hairToggle, 1 - toggle);
}

TEST_F(FranchiseOutfitTest, StatusPicturesFollowHerStateMoraleAndBreak) {
    struct Case {
        WorkerState state;
        float morale;
        bool onBreak;
        bool walkingOut;
        std::vector<int> icons;
    };
    const Case cases[] = {{WorkerState::Greeting, 100.0f, false, false, {0}},
                          {WorkerState::Clean, 100.0f, false, false, {5}},
                          {WorkerState::IdleAtPost, 0.0f, false, false, {5}},
                          {WorkerState::IdleAtPost, 100.0f, true, true, {11}},
                          {WorkerState::StormOut, 100.0f, false, true, {5}},
                          {WorkerState::IdleAtPost, 100.0f, false, false, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int32_t(c.state));
        scene->icons.clear();
        WorkerTestSeam::PutInState(*girl, c.state);
        record->SetMorale(c.morale);
        WorkerTestSeam::RestingOnBreak(*girl, c.onBreak);
        WorkerTestSeam::StormingOff(*girl, c.walkingOut);
        girl->DrawStatusIcons();
        EXPECT_EQ(scene->icons, c.icons);
    }
}

}  // namespace
}  // namespace shop_test
