/*
 * Gives a customer its thought bubble, its floating marker and the extra frame that carries its
 * vomit emitter. Setup binds profile and model, Update advances the bubble's size and timer, and
 * ChooseThought reads that timer with the customer's state to pick icons. The timer runs only at
 * the counter and while eating, the two states whose icons depend on it. Drawing goes through the
 * scene, so a patron without one shows no thought.
 */
#include "game/shop/patron.h"

#include <cmath>
#include <new>
#include <string>

#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "framework/scene/inches.h"
#include "framework/scene/scene_names.h"
#include "game/shop/shop_process.h"
#include "game/shop/shop_scene.h"
#include "game/shop/thought_icon.h"

namespace {

constexpr float kLikedGreetingTime = 2.0f;
constexpr float kMealIconFrom = 1.0f;
constexpr int32_t kGoodServiceScore = 4;
constexpr float kMarkerLift = Inches(1);
constexpr float kMarkerScale = 0.4f;
constexpr float kMarkerHeight = 5.0f;

enum ThoughtIcon : int {
    kIconGreeting = 0,
    kIconUnhappy = 3,
    kIconHappy = 4,
    kIconPoorService = 6,
    kIconLikedStaff = 9,
    kIconNeutral = 10,
    kIconGiveAway = 12,
    kIconOrder = 13
};

// A leaving customer thinks of its mood's class: happy, neutral, unhappy.
constexpr int kMoodIcons[] = {kIconHappy, kIconNeutral, kIconUnhappy};

}  // namespace

Patron::~Patron() { Cleanup(); }

// The nothrow allocation gives null when memory runs out, so the result has to be tested before
// use.
SceneModel* Patron::Clone() { return new (std::nothrow) Patron(*this); }

bool Patron::Update(float dt) {
    // The base class moves first, so the bubble timer below follows the state the customer is in
    // after this step. Its answer is passed on unchanged.
    const bool answer = Customer::Update(dt);
    Bubble().Resize(dt);
    if (State() == CustomerState::AtCounter || State() == CustomerState::Eating) Bubble().Hold(dt);
    return answer;
}

bool Patron::Setup(RWSfile* file, std::unique_ptr<CustomerProfile> profile, RWSfile* crumbFile,
                   const RWSfile::Group* entry) {
    // Whatever an earlier binding held is dropped first. Each failure below returns at once and
    // undoes nothing, so after false the patron may be partly bound.
    Cleanup();
    if (!InitFromProfile(std::move(profile), crumbFile)) return false;
    if (!BindModel(file, entry)) return false;
    RwXform* root = clump ? clump->xform : nullptr;
    if (!root) return false;
    // The new name is built in a temporary string: a root called "model" becomes "model_c".
    SetXformName(root, (std::string(GetXformName(root)) + "_c").c_str());
    RwXform* serialFrame = RwXform_Create();
    if (!serialFrame) return false;
    // As a child of the root, the emitter's frame moves with the customer.
    RwXform_AddChild(root, serialFrame);
    // The profile was handed over to InitFromProfile, so it is read back through VisitProfile()
    // and not through the parameter.
    SetXformName(serialFrame, std::to_string(VisitProfile()->GetSerial()).c_str());
    HangVomitOn(serialFrame);
    return true;
}

void Patron::ChooseThought() {
    // Each call starts from a hidden bubble, so a state that picks nothing below leaves it hidden.
    // The vomit is rendered before the scene is tested and so does not depend on it.
    Bubble().Hide();
    RenderVomit();
    if (!Scene()) return;
    const auto show = [&](int icon, int kind) {
        Scene()->ShowThoughtIcon(icon, kind, this);
        Bubble().Show();
    };
    switch (State()) {
        case CustomerState::AtCounter:
            // For a customer that likes the staff, a held time of 1.5 gives the liked-staff icon,
            // and from 2.0 on the plain greeting takes over.
            if (IsGreeting())
                show(Bubble().TimeHeld() < kLikedGreetingTime && LikesStaff() ? kIconLikedStaff
                                                                              : kIconGreeting,
                     kThoughtBubble);
            break;
        case CustomerState::Order:
            // Minus one stands for no product. Otherwise the order bubble is requested first and
            // the product's own icon after it.
            if (OrderedProduct() != -1) {
                show(kIconOrder, kThoughtBubble);
                show(OrderedProduct(), kProductIcon);
            }
            break;
        case CustomerState::Eating:
            // Both limits are exclusive, so nothing shows at exactly 1.0. A give-away outranks the
            // service score; without one, a score of 3 shows poor service and 4 shows happy.
            if (Bubble().TimeHeld() > kMealIconFrom &&
                Bubble().TimeHeld() < ThoughtBubble::kHoldEnd) {
                if (GiveAwaysReceived() != 0)
                    show(kIconGiveAway, kThoughtBubble);
                else
                    show(ServiceScore() < kGoodServiceScore ? kIconPoorService : kIconHappy,
                         kThoughtBubble);
            }
            break;
        case CustomerState::Walking:
            if (!IsLeaving() && !WasHelpedUp()) break;
            // A forced icon is shown without the bubble growing.
            if (ForcedThought() != 0)
                Scene()->ShowThoughtIcon(ForcedThought(), kThoughtBubble, this);
            else if (VisitProfile())
                show(kMoodIcons[MoodClass(VisitProfile()->GetMood())], kThoughtBubble);
            break;
        // The states without a thought are listed instead of using a default, so a compiler that
        // checks enum switches can point out a newly added state.
        case CustomerState::ToQueue:
        case CustomerState::WaitForStaff:
        case CustomerState::OnTheWayIn:
        case CustomerState::Abducted:
        case CustomerState::Receive:
        case CustomerState::Leave:
        case CustomerState::AwaitOrder:
        case CustomerState::LeaveCounter:
        case CustomerState::Gone:
        case CustomerState::Sick:
        case CustomerState::Slipped:
        case CustomerState::ReturnTray:
        case CustomerState::Idle:
        case CustomerState::ToSpot:
        case CustomerState::HenchmanToCounter:
        case CustomerState::HenchmanDemanding:
        case CustomerState::HenchmanDemandShown:
        case CustomerState::HenchmanWarned:
        case CustomerState::HenchmanWalkingOut:
        case CustomerState::Follow:
        case CustomerState::Captured:
            break;
    }
}

void Patron::DrawMarker(RpClump* marker) {
    RwXform* frame = marker ? marker->xform : nullptr;
    if (!frame) return;
    // Bone 0 gives the animated position, lifted slightly. Without a bone matrix the customer's
    // own position serves, unlifted.
    const RwXformMatrix* bone = GetBoneMatrix(0);
    RwVec3 base = Position();
    if (bone) base = RwVec3{bone->pos.x, bone->pos.y + kMarkerLift, bone->pos.z};
    const float t = ShopRealTime();
    const RwVec3 scale{kMarkerScale, kMarkerScale, kMarkerScale};
    const RwVec3 up{0.0f, 1.0f, 0.0f};
    // The marker sways up to 2 units in x and z at different rates and bobs 1 unit up and down.
    // With the base at height 0, a bubble scale of 1 and t = 0, its height is 0 + 1 + 1 + 5 = 7.
    const RwVec3 place{base.x + 2.0f * std::cos(6.0f * t),
                       base.y + std::cos(6.0f * t) + Bubble().Scale() + kMarkerHeight,
                       base.z + 2.0f * std::cos(7.0f * t)};
    // Replacing the matrix discards the previous placement, so nothing builds up from call to
    // call. Scale and spin come before the move; spinning after it would swing the marker around
    // the world's origin.
    RwXform_Scale(frame, &scale, RW_COMBINE_REPLACE);
    RwXform_Rotate(frame, &up, 180.0f * t, RW_COMBINE_POST);
    RwXform_Translate(frame, &place, RW_COMBINE_POST);
    RpClump_Render(marker);
}
