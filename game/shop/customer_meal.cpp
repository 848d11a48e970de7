// The eat-in half of a visit: the tray with the food, the meal at the table
// with the tray sliding on and off it, leaving the table or the shop, and the
// tray taken back to the stack.

#include <algorithm>

#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/random.h"
#include "engine/world/world_membership.h"
#include "framework/scene/inches.h"
#include "framework/scene/rotation_blend.h"
#include "framework/scene/scene_clumps.h"
#include "game/model/game.h"
#include "game/model/game_session.h"
#include "game/model/game_tables.h"
#include "game/shop/chair.h"
#include "game/shop/customer.h"
#include "game/shop/shop_matrices.h"
#include "game/shop/shop_scene.h"

namespace {

constexpr const char* kTrayStack = "traystack";
constexpr const char* kMeals[] = {"eating01", "eating02", "eatingidle"};
constexpr int32_t kTrayMenu = 36;
constexpr float kStackStep = 0.3f;
constexpr float kTrayReturn = 0.5f;
constexpr int32_t kEatingMouth = 2;
constexpr float kEatingNear = Inches(5);
constexpr float kEatingFar = Inches(20);
constexpr uint32_t kEatingChance = 230;
constexpr uint32_t kFoodSounds = 22;
constexpr uint32_t kFirstDrinkSound = 23;
constexpr uint32_t kDrinkSounds = 4;

float GameTime() { return GetGame().session->GetTime(); }

}  // namespace

// HoldTray and PutOnTray read the tray without a null test of their own, so a failed clone must
// return first. The tray goes into the hands before the food is hung on it.
void Customer::BuildTray() {
    tray_.reset(RpClump_Clone(Scene()->Assets().TrayModel()));
    if (!tray_) return;
    RpWorld_AddClump(GetWorld(), tray_.get());
    HoldTray();
    if (orderedProduct_ < 0) return;
    PutOnTray(0, Scene()->FindProductModel(orderedProduct_), RwVec3{0.0f, 0.0f, 0.0f});
    const ProductDef* product = GetProductDef(orderedProduct_);
    // Products 0 to 36 are complete with one model. Higher ones add up to two side models, shifted
    // in the tray's own space.
    if (orderedProduct_ <= kTrayMenu || !product) return;
    PutOnTray(1, Scene()->FindProductModelByName(product->clump2.c_str()),
              RwVec3{-2.0f, 0.0f, 0.0f});
    PutOnTray(2, Scene()->FindProductModelByName(product->clump3.c_str()),
              RwVec3{1.0f, 0.0f, 1.0f});
}

// A clone without a frame can't be hung on the tray and is destroyed at once. On success the slot
// owns the clone, while its frame follows the tray as a child.
void Customer::PutOnTray(int32_t slot, RpClump* model, const RwVec3& at) {
    if (!model || !tray_->xform) return;
    RpClump* food = RpClump_Clone(model);
    if (!food || !food->xform) {
        DestroyClumpInWorld(food);
        return;
    }
    RwXformMatrix place{};
    MatrixTranslation(&place, &at);
    RwXform_Transform(food->xform, &place, RW_COMBINE_REPLACE);
    RwXform_AddChild(tray_->xform, food->xform);
    RpWorld_AddClump(GetWorld(), food);
    foodModels_[slot].reset(food);
}

// Walking calls this once, on arrival at the table. The place stood at is kept because StandUp
// later waits until it is free. Without a tray or chair no slide is prepared.
void Customer::StartMeal() {
    bubble_.RestartHold();
    const ProductDef* product = orderedProduct_ >= 0 ? GetProductDef(orderedProduct_) : nullptr;
    PlayAtTable(product && !product->isFood ? "drinking" : kMeals[RpRandGen_Next() % 3u]);
    standPlace_ = Position();
    if (!tray_ || !tray_->xform || !chair_) return;
    // The tray takes the chair's orientation but the tray point's position.
    RwXformMatrix table = chair_->Frame();
    table.pos = chair_->TrayPoint();
    PrepareTraySlide(*RwXform_GetWorldMatrix(tray_->xform), table);
}

// The blend gets the tray slide's duration, so body and tray move over the same time.
void Customer::PlayAtTable(const std::string& name) {
    PlayBlended(name, traySlideDuration_, true);
    SetIdleAnimation(name.c_str());
    SetPlayingAnimationName(name);
}

// Stores both ends, the position curve and the prepared turn, so each later step needs a progress
// value and nothing else. ReturnTray uses the stored ends and turn with a clock of its own.
void Customer::PrepareTraySlide(const RwXformMatrix& from, const RwXformMatrix& to) {
    slideFrom_ = from;
    slideTo_ = to;
    slideProgress_ = 0.0f;
    const RwVec3 points[2] = {from.pos, to.pos};
    slideCurve_.BuildEased(points, 2, false);
    RtRotQuat_FromMatrix(&slideFromTurn_, &from);
    RtRotQuat_FromMatrix(&slideToTurn_, &to);
    RtRotQuat_PrepareSlerp(&slideFromTurn_, &slideToTurn_, &slideArc_);
}

// Progress is a fraction of the duration: with 0.5 s, a frame of 0.1 s adds 0.2. It advances
// without a tray too, so a customer who has none still finishes.
bool Customer::AdvanceTraySlide(float dt) {
    slideProgress_ = std::min(slideProgress_ + dt / traySlideDuration_, 1.0f);
    if (tray_ && tray_->xform) {
        RwVec3 at{};
        slideCurve_.Evaluate(slideProgress_, &at);
        const RwXformMatrix m =
            QuatMatrix(Slerp(slideArc_, slideFromTurn_, slideToTurn_, slideProgress_), at);
        RwXform_Transform(tray_->xform, &m, RW_COMBINE_REPLACE);
    }
    return slideProgress_ >= 1.0f;
}

void Customer::Eat(float dt) {
    // The flag has two uses: set on the first frame of the meal, it starts the meal clock; set
    // again at the end, it tells StandUp that its first step is due.
    if (standUp_) {
        mealStart_ = GameTime();
        standUp_ = 0;
    }
    if (slideProgress_ < 1.0f) {
        // A random byte above 230 is one of 231 to 255, so about one frame in ten asks for a
        // sound, and not before the tray lies on the table.
        if (AdvanceTraySlide(dt)) PlaceTrayOnTable();
    } else if (SpeedSetting() == 0 && (RpRandGen_Next() & 0xFFu) > kEatingChance) {
        PlayEatingSound();
    }
    if (foodModels_[0] || foodModels_[1] || foodModels_[2]) {
        // The remainder shrinks while food is left, and the elapsed time is compared with that
        // shrinking value. If game time and dt run alike, a remainder of 20 ends the meal near 10.
        mealRemainder_ -= dt;
        if (mealRemainder_ < 0.0f) ReleaseFoodModels();
    }
    if (GameTime() - mealStart_ < mealRemainder_ && mealRemainder_ >= 0.0f) return;
    ShowCrumbs(false);
    RwXformMatrix hands{};
    // The way back is prepared here, from the table to the hands, and StandUp plays it.
    if (tray_ && tray_->xform && HandsMatrix(&hands))
        PrepareTraySlide(*RwXform_GetWorldMatrix(tray_->xform), hands);
    standUp_ = 1;
    SetState(CustomerState::Leave);
}

void Customer::PlaceTrayOnTable() {
    // 1.1 means finished and put down. StandUp still advances at exactly 1.0 but skips the slide
    // at 1.1, which is what it finds when no way back was prepared.
    slideProgress_ = 1.1f;
    if (!crumbs_ || !crumbs_->clump || !crumbs_->clump->xform) return;
    RwXformMatrix place{};
    MatrixTranslation(&place, &slideTo_.pos);
    RwXform_Transform(crumbs_->clump->xform, &place, RW_COMBINE_REPLACE);
    ShowCrumbs(true);
}

// The clump's present world is checked first, so repeated calls neither add it twice nor remove it
// twice.
void Customer::ShowCrumbs(bool shown) {
    if (!crumbs_ || !crumbs_->clump) return;
    RpWorld* in = RpClump_GetWorld(crumbs_->clump);
    if (!shown && in) RpWorld_RemoveClump(in, crumbs_->clump);
    if (shown && !in && GetWorld()) RpWorld_AddClump(GetWorld(), crumbs_->clump);
}

void Customer::PlayEatingSound() {
    const ProductDef* product = orderedProduct_ >= 0 ? GetProductDef(orderedProduct_) : nullptr;
    const uint32_t r = RpRandGen_Next();
    // Food picks entries 0 to 21 and drinks 23 to 26: for r = 30 that is 8 or 25. An unknown
    // product sounds like food.
    const uint32_t entry =
        product && !product->isFood ? kFirstDrinkSound + r % kDrinkSounds : r % kFoodSounds;
    const std::string& name = GetGameTables().eatingSounds[entry];
    if (!name.empty()) PlaySoundAtBone(name.c_str(), kEatingMouth, kEatingNear, kEatingFar);
}

// After a meal this runs StandUp every frame until that changes the recorded previous state. The
// pass after that chooses between the tray stack and the door.
void Customer::Leave(float dt) {
    if (PreviousState() == CustomerState::Eating) {
        StandUp(dt);
        return;
    }
    LeaveServePointQueue();
    SetServePoint(nullptr);
    RwVec3 stack{};
    RwVec3 spot{};
    const bool toStack =
        tray_ && Scene() && Scene()->GetLocator(kTrayStack, &stack, nullptr) &&
        Scene()->FindFreeSpotNear(this, &stack, &spot, false, nullptr, 0, nullptr, false) &&
        WalkTo(&spot, &stack, nullptr);
    if (toStack) {
        // ReturnTray ends in Leave again, and with the tray gone that pass walks out.
        SetState(CustomerState::Walking);
        EnterAfterWalk(CustomerState::ReturnTray);
    } else {
        WalkOut();
    }
    ReleaseChair();
    // Judged once, as the walk out starts: the meal, the tray and any
    // sickness on the way count, and a second walk out after a fall does not.
    if (leaving_ && !evaluated_) {
        evaluated_ = 1;
        EvaluateVisit();
    }
    favouritesSkipped_ = 0;
}

// Getting up from the table: wait for the place stood at before, then slide
// the tray back into the hands.
void Customer::StandUp(float dt) {
    if (standUp_) {
        // While somebody occupies the place, the customer stays seated and asks again next frame.
        if (!Scene() || !Scene()->IsPointFree(this, &standPlace_, false, nullptr)) return;
        ReserveCells(&standPlace_);
        standUp_ = 0;
        ReleaseFoodModels();
        PlayAtTable(WalkAnimation());
        return;
    }
    // A clock above zero is what lets Walking count towards sickness, so the count starts with
    // getting up.
    sicknessClock_ = 0.1f;
    if (slideProgress_ <= 1.0f && !AdvanceTraySlide(dt)) return;
    ReserveCells(&Position());
    slideProgress_ = 1.1f;
    // With Leave as the previous state, the next Leave no longer comes back here.
    SetStateFrom(int32_t(CustomerState::Leave), StateValue());
}

// Walks the entrance path backwards: a, b, c becomes c, b, a, then the entrance itself. Setting
// leaving_ is what permits the verdict in Leave.
void Customer::WalkOut() {
    std::vector<RwVec3> way;
    if (entrance_) {
        way.assign(entrance_->path.rbegin(), entrance_->path.rend());
        way.push_back(entrance_->position);
    }
    WalkRoute(way, nullptr, nullptr);
    SetState(CustomerState::Walking);
    EnterAfterWalk(CustomerState::Gone);
    leaving_ = true;
}

// The tray moves and turns onto the stack in half a second; a full stack
// takes no more.
void Customer::ReturnTray(float dt) {
    const RwXformMatrix* stack = Scene() ? Scene()->FindLocator(kTrayStack) : nullptr;
    if (!tray_ || !tray_->xform || !stack) {
        SetState(CustomerState::Leave);
        return;
    }
    // Walking zeroes the timer on arrival, so zero marks the first frame, when the tray is still
    // in the hands.
    if (stateTimer_ == 0.0f) {
        RwXformMatrix onStack = *stack;
        // Each tray already stacked raises the goal by 0.3: four trays give 1.2 above the locator.
        onStack.pos.y += kStackStep * float(Scene()->Assets().StackedTrayCount());
        PrepareTraySlide(*RwXform_GetWorldMatrix(tray_->xform), onStack);
    }
    stateTimer_ += dt;
    const float t = std::min(stateTimer_ / kTrayReturn, 1.0f);
    RwVec3 at{};
    LerpVec3(&at, &slideFrom_.pos, &slideTo_.pos, t);
    const RwXformMatrix m = QuatMatrix(Slerp(slideArc_, slideFromTurn_, slideToTurn_, t), at);
    RwXform_Transform(tray_->xform, &m, RW_COMBINE_REPLACE);
    if (t < 1.0f) return;
    ReleaseFoodModels();
    // On success the stack owns the clump, so the pointer is let go without destroying it.
    // Otherwise the customer still owns the tray and releases it.
    if (Scene()->Assets().StackTray(tray_.get()))
        (void)tray_.release();  // the stack's now
    else
        ReleaseTray();
    slideProgress_ = 1.1f;
    SetState(CustomerState::Leave);
    SetWalkAnimation("walk");
}
