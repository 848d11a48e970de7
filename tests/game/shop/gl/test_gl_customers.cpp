// Two customers of the last type, spawned by the scene, drawn through the
// shop's real view on OpenGL: one in the model's own body texture, one in
// its second variant, each colour inside its own customer's projected box
// and not in the other's; the one walking out shows the thought bubble of
// its mood above its head, the idle one none. The frame is kept as
// "shop_customers_gl.png".

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/image/texture.h"
#include "engine/world/clump.h"
#include "framework/scene/fw_records.h"
#include "framework/scene/inches.h"
#include "game/model/game_tables.h"
#include "game/shop/customer.h"
#include "game/shop/customer_models.h"
#include "game/shop/patron.h"
#include "game/shop/shop_process.h"
#include "tests/game/shop/gl/shop_view_gl_fixture.h"
#include "tests/support/shop/actor_test_seam.h"
#include "tests/support/shop/customer_test_seam.h"
#include "tools/mkdata/game_table_files.h"
#include "tools/mkdata/shop_files.h"

namespace shop_test {
namespace {

constexpr int kLastType = kMkdataCustomerCount - 1;
// The last type's body texture and its second variant, as mkdata paints them.
constexpr uint32_t kOwnBody = 0x706040;
constexpr uint32_t kVariantBody = 0x40A042;
constexpr float kAboveHead = Inches(2);
constexpr float kBubbleLift = Inches(1.5);
// A leaving customer this unhappy thinks bubble 3.
constexpr float kUnhappyMood = 30.0f;
constexpr int kUnhappyIcon = 3;

class CustomersGlTest : public ShopViewGlTest {
protected:
    // The body's texture override, null for the model's own texture.
    static RwTex* BodyTexture(Patron* customer) {
        RwTex* found = nullptr;
        RpClump_ForAllDrawables(
            customer->clump,
            [](RpDrawable* drawable, void* data) {
                const FwAtomicData* record = FwAtomicData_Of(drawable);
                if (IsBodyDrawable(drawable) && (record->flags & FW_ATOMIC_TEXTURE_OVERRIDE))
                    *static_cast<RwTex**>(data) = record->textureOverride;
                return drawable;
            },
            &found);
        return found;
    }

    // Spawns customers of the last type at an entrance, without a counter,
    // until one wears its own texture and one the variant; the others go as
    // the tick removes customers. Both stand idle.
    void SpawnPair() {
        const CustomerModels& models = GetShopProcess().customerModels;
        const auto variants = models.textureVariantsByType.find(int16_t(kLastType));
        ASSERT_NE(variants, models.textureVariantsByType.end());
        ASSERT_FALSE(variants->second.empty());
        RwTex* second = variants->second.front();
        ASSERT_STREQ(second->name, "tex_cu082");
        const CustomerProfile* record = FindCustomerProfile(kLastType);
        ASSERT_NE(record, nullptr);
        for (int tries = 0; tries < 40 && !(own && dressed); ++tries) {
            Patron* customer = nullptr;
            view->SpawnCustomer(std::make_unique<CustomerProfile>(*record), models.customersFile,
                                models.modelGroupByType.at(kLastType), nullptr, &customer, nullptr);
            ASSERT_NE(customer, nullptr);
            RwTex* body = BodyTexture(customer);
            Patron** wanted = body == nullptr ? &own : body == second ? &dressed : nullptr;
            if (wanted && !*wanted) {
                *wanted = customer;
                ActorTestSeam::PutInState(*customer, CustomerState::Idle);
            } else {
                ActorTestSeam::PutInState(*customer, CustomerState::Gone);
            }
        }
        ASSERT_TRUE(own && dressed) << "no pair in 40 spawns";
        view->Update(kPose);
        ASSERT_EQ(view->Customers().All().size(), size_t(2));
    }

    // Stands the customer on the cell's centre facing the camera's side.
    void Stand(Patron* customer, int32_t column, int32_t row) {
        RwVec3 at{};
        view->Grids().Floor().CellToWorld(column, row, &at);
        const RwVec3 ahead{at.x, at.y, at.z - 1.0f};
        customer->TeleportTo(&at, &ahead);
    }

    // Where the thought bubble over the head has its centre.
    Pixel BubbleOf(Patron* customer) {
        const RwXformMatrix& eye = *RwXform_GetWorldMatrix(view->Cameras().Current()->object.xform);
        const RwVec3 head = customer->GetBoneMatrix(0)->pos;
        const RwVec3 base = RwVec3_Add(head, RwVec3{0.0f, kAboveHead, 0.0f});
        return At(RwVec3_Add(base, RwVec3_Scale(eye.up, kBubbleLift)));
    }

    static constexpr float kPose = 1.0f / 30.0f;
    Patron* own = nullptr;      // the scene's
    Patron* dressed = nullptr;  // the scene's
};

TEST_F(CustomersGlTest, OwnTextureAndVariantEachOnItsCustomerAndTheLeaverThinksItsMood) {
    ASSERT_NE(view->Assets().ThoughtIcon(kUnhappyIcon), nullptr) << "the bubble pictures load";
    SpawnPair();
    Stand(own, 18, 10);
    Stand(dressed, 28, 10);
    view->Update(kPose);
    // Walking out unhappy: the mood's bubble, drawn by the view's render.
    ActorTestSeam::PutInState(*dressed, CustomerState::Walking);
    CustomerTestSeam::OnItsWayOut(*dressed);
    dressed->VisitProfile()->SetMood(kUnhappyMood);

    const std::vector<uint32_t> frame = Draw();
    ASSERT_EQ(frame.size(), size_t(kWidth * kHeight));
    Save(frame, (output / "shop_customers_gl.png").string());
    const Box ownBox = Projected(own);
    const Box dressedBox = Projected(dressed);
    ASSERT_FALSE(ownBox.Overlaps(dressedBox));
    EXPECT_GT(Count(frame, ownBox, kOwnBody), 20);
    EXPECT_EQ(Count(frame, ownBox, kVariantBody), 0);
    EXPECT_GT(Count(frame, dressedBox, kVariantBody), 20);
    EXPECT_EQ(Count(frame, dressedBox, kOwnBody), 0);

    const uint32_t bubble = Mkdata_ThoughtBubbleColour(kUnhappyIcon);
    EXPECT_TRUE(Near(Colour(frame, BubbleOf(dressed)), bubble))
        << std::hex << Colour(frame, BubbleOf(dressed));
    EXPECT_TRUE(CustomerTestSeam::Bubble(*dressed).Visible());
    EXPECT_FALSE(Near(Colour(frame, BubbleOf(own)), bubble)) << "the idle customer thinks nothing";
    EXPECT_FALSE(CustomerTestSeam::Bubble(*own).Visible());
}

}  // namespace
}  // namespace shop_test
