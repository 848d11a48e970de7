#pragma once
// A visitor of the shop: walks from an entrance to a serve point's queue,
// greets the staff member, orders one of its favourites, then takes the
// order away or eats it at a chair and returns the tray, and leaves with a
// comment, counted in the shop's moods and reputation. It works on its own
// copy of its customer type's profile.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/matrix.h"
#include "engine/plugins/rot_quat.h"
#include "framework/app/text_key.h"
#include "framework/scene/cubic_spline.h"
#include "framework/scene/particle_emitter.h"
#include "framework/scene/point_chain.h"
#include "framework/scene/resource_owners.h"
#include "game/model/customer_profile.h"
#include "game/shop/actor.h"
#include "game/shop/henchman_dialog.h"
#include "game/shop/thought_bubble.h"

class Chair;
class SceneModel;
class Shop;
class Worker;
class Zinnet;
struct Entrance;
struct RpClump;

// The numbers are stored and shared with the scene, the staff and the
// mini-games, which move a customer on through its public functions.
enum class CustomerState : int32_t {
    ToQueue = 0,
    WaitForStaff = 2,
    AtCounter = 3,
    // Nothing enters it and it does nothing; the doors open for a customer
    // that was in it as for one on its way in.
    OnTheWayIn = 4,
    Order = 5,
    Abducted = 7,  // chosen by the saucer, angry
    Eating = 10,
    Receive = 11,
    Leave = 13,
    AwaitOrder = 14,
    LeaveCounter = 15,
    Gone = 16,
    Sick = 17,
    Slipped = 18,
    ReturnTray = 20,
    Idle = 21,
    ToSpot = 22,
    // The Don's henchman (henchman_visit.cpp).
    HenchmanToCounter = 23,
    HenchmanDemanding = 24,
    HenchmanDemandShown = 25,
    HenchmanWarned = 26,
    HenchmanWalkingOut = 27,
    Follow = 30,
    Captured = 31,  // in the saucer's beam
    Walking = 34,
};

// The six ratings a visit is judged by, each starting at 16.
enum CustomerRating : int32_t {
    kRatingWait = 0,
    kRatingService,
    kRatingExposure,
    kRatingStyle,
    kRatingMorale,
    kRatingSpare,
    kRatingCount
};

class Customer : public Actor {
    friend class CustomerTestSeam;

public:
    static constexpr int32_t kRatingStart = 16;
    static constexpr int32_t kFoodModels = 3;

    Customer();
    // The clone owns a copy of the profile and a font handle of its own; it
    // carries no tray, food, bag, chain, crumbs or chair.
    Customer(const Customer& source);
    Customer& operator=(const Customer&) = delete;
    ~Customer() override;

    CustomerState State() const { return CustomerState(StateValue()); }
    CustomerState PreviousState() const { return CustomerState(PreviousStateValue()); }
    // The state the walk under way leads to.
    CustomerState StateAfterWalk() const { return CustomerState(StateAfterWalkValue()); }

    // What other classes make a customer do.
    // Joins its group's leader, following it in.
    void StartFollowing(Customer* leader);
    // Stops what it does and leaves the shop.
    void SendAway() { SetState(CustomerState::Leave); }
    // On its way to a spot the food frenzy chose, then waiting there.
    void HeadForSpot() { SetState(CustomerState::ToSpot); }
    // Stands idle where it is, waiting.
    void WaitIdle() { SetState(CustomerState::Idle); }
    // The henchman, on his way to the counter to make his demand.
    void HeadForDemand() { SetState(CustomerState::HenchmanToCounter); }
    // The saucer: chosen (angry), caught in the beam, then gone.
    void ChosenForAbduction() { SetState(CustomerState::Abducted); }
    void CaughtInBeam() { SetState(CustomerState::Captured); }
    void TakenByBeam() { SetState(CustomerState::Gone); }

    // Actor's operations.
    bool Update(float dt) override;
    bool OnMessage(const ActorMessage* message) override;
    void ResetStates() override;
    bool IsCarryingFood() override { return tray_ != nullptr; }
    RwXformMatrix* GetFootMatrixA() override { return GetBoneMatrix(46); }
    RwXformMatrix* GetFootMatrixB() override { return GetBoneMatrix(26); }
    bool LeavesNoDirt() override { return false; }
    std::u16string GetName() override;
    const char* GetFootstepSound() override;
    int GetRosterNumber() override;

    // Takes the profile; always true.
    bool InitFromProfile(std::unique_ptr<CustomerProfile> profile, RWSfile* crumbFile);
    bool Cleanup();
    void AddFollower(Customer* follower) { Actor::AddFollower(follower); }
    // A previous bag goes; a bag hanging from a frame keeps its place in the
    // world as it is detached.
    void SetBag(RpClump* bag);
    void RestartAtCounter();
    void EvaluateVisit();

    // The staff member the serve point's customers deal with: its franchise
    // staff member, else its general staff member; null without a serve point.
    Worker* CounterStaff() const;

    // The mood class of a mood: 0 happy, 1 neutral, 2 unhappy.
    static int32_t MoodClass(float mood);

    // The visit's own copy of its type's profile; null before InitFromProfile.
    CustomerProfile* VisitProfile() { return visitProfile_.get(); }
    const CustomerProfile* VisitProfile() const { return visitProfile_.get(); }
    // The product it chose; -1 before it chose.
    int32_t OrderedProduct() const { return orderedProduct_; }
    // The bag handed over with a take-away order; null without one.
    RpClump* Bag() const { return bag_.get(); }
    // The chair reserved for its meal; null for a take-away.
    Chair* ReservedChair() const { return chair_; }
    // Where it came in and walks out again.
    const Entrance* EntranceUsed() const { return entrance_; }
    void ComeInThrough(const Entrance* entrance) { entrance_ = entrance; }
    // The till counted short in the shop's favour: the mood drops and the
    // verdict says so.
    void Overcharge(float moodChange);
    // The give-aways handed over with the order, counted in the verdict.
    void ReceiveGiveAways(int32_t count) { giveAways_ = count; }
    int32_t GiveAwaysReceived() const { return giveAways_; }
    // The lead girl fighting it in "Patron Pounding"; null otherwise.
    Zinnet* Pounder() const { return pounder_; }
    void FightWith(Zinnet* girl) { pounder_ = girl; }
    // The thought the food frenzy shows over it; 0 for none.
    int32_t ForcedThought() const { return forcedThought_; }
    void ForceThought(int32_t reaction) { forcedThought_ = reaction; }
    // The food frenzy game's patience at a spot, in seconds.
    float SpotPatience() const { return spotTimer_; }
    void GiveSpotPatience(float seconds) { spotTimer_ = seconds; }
    void LoseSpotPatience(float seconds) { spotTimer_ -= seconds; }

    // What the visit has come to.
    bool IsServed() const { return served_; }
    bool HasGivenUp() const { return gaveUp_; }
    // Judged and on its way out.
    bool IsLeaving() const { return leaving_; }
    // A girl helped it up after a slip.
    bool WasHelpedUp() const { return helped_; }
    // Greeting the counter's staff member, and whether it liked her.
    bool IsGreeting() const { return greeting_; }
    bool LikesStaff() const { return likedStaff_; }
    // The score its server's service earned; the sickness threshold once sick.
    int32_t ServiceScore() const { return serviceScore_; }
    int32_t Rating(CustomerRating rating) const { return ratings_[rating]; }

    // --- The Don's henchman (henchman_visit.cpp), states 23 to 27. His
    // demand's buttons: each closes it and puts the shop's arrival pause
    // back as it was before he came. A gamble the scene refuses shows the
    // demand again.
    void ChooseGamble(int32_t tag);
    // Pays the due when the cash covers it and walks out; else the warning.
    void ChoosePay(int32_t tag);
    void ChooseRefuse(int32_t tag);
    // His demand's dialog, made with his first demand; null for every other
    // customer.
    HenchmanDialog* DemandDialog() const { return henchmanDialog_.get(); }
    // The demand (state 25) or the warning (state 26) is up.
    bool ShowsDialog() const { return dialogShown_ != 0; }
    // The scene started the gamble: he waits for it to end his visit.
    bool AcceptedGamble() const { return gambleAccepted_ != 0; }

protected:
    void SetState(CustomerState next) { Actor::SetState(int32_t(next)); }
    void EnterAfterWalk(CustomerState next) { Actor::EnterAfterWalk(int32_t(next)); }
    // The patron shows its thoughts in it.
    ThoughtBubble& Bubble() { return bubble_; }
    // The vomit's particles follow that frame; drawn with the thoughts.
    void HangVomitOn(RwXform* frame);
    void RenderVomit() { vomitEmitter_.Render(); }

private:
    // r / 65535 for a 16-bit random r.
    static float RandomFraction();
    void SetUpVomitEmitter();
    void ReleaseTray();
    void ReleaseFoodModels();
    void ReleaseBag();
    void ReleaseCrumbs();
    void ReleaseChair();
    CustomerProfile& Profile() { return *visitProfile_; }
    bool HasBones(int32_t first, int32_t second) {
        return GetBoneMatrix(first) && GetBoneMatrix(second);
    }
    RwVec3 BonePosition(int32_t bone);
    bool OnFloorGrid() const;
    void PlaySoundAtBone(const char* name, int32_t bone, float nearDistance, float farDistance);

    // The per-frame steps before the state switch (customer_update.cpp).
    void DropLitter(float dt);
    void TurnVomitToCamera(float dt);
    // The tray's place between the hands; false without both hands.
    bool HandsMatrix(RwXformMatrix* out);
    void HoldTray();
    void SwingBag(float dt);
    void RunState(float dt);
    void WalkToQueue();
    void Walking(float dt);
    bool SlipCheck();

    // At the counter (customer_counter.cpp).
    void CheckPatience(float dt);
    void AtCounter(float dt);
    bool Greet(Worker* member);
    bool RateStaff(Zinnet* girl);
    void PlayGreetingSound();
    void ChooseProduct();
    void Order(float dt);
    bool StartPounding();
    void ReserveSeating();
    void LeaveCounter();
    void Receive(float dt);
    void HangBag();

    // The meal, leaving and the tray (customer_meal.cpp).
    void BuildTray();
    void PutOnTray(int32_t slot, RpClump* model, const RwVec3& at);
    bool AdvanceTraySlide(float dt);
    void ShowCrumbs(bool shown);
    void Eat(float dt);
    void Leave(float dt);
    void StandUp(float dt);
    void WalkOut();
    void ReturnTray(float dt);
    void PrepareTraySlide(const RwXformMatrix& from, const RwXformMatrix& to);
    void PlaceTrayOnTable();
    void PlayEatingSound();
    void StartMeal();
    // Loops the animation, blended over the tray's slide, as the idle too.
    void PlayAtTable(const std::string& name);

    // Sickness, slipping and following (customer_sickness.cpp).
    void BeSick(float dt);
    void VomitPulse(float dt);
    void PlaySickSound(float dt);
    void LieAfterSlip(float dt);
    void Follow(float dt);

    // The henchman (henchman_visit.cpp).
    void ArriveForDemand(float dt);
    void WaitOnDemand(float dt);
    void FinishWalkingOut(float dt);
    void Demand(float dt);
    void ClearShopForDemand();
    void ShowDemand();
    void Warn(float dt);
    // To a free cell near the first door (the first entrance without
    // doors), state 27; without one, or no way there, state 16 at once.
    void WalkOutOfShop();
    // Closes the demand and gives the shop its arrival pause back.
    void EndDemand();
    bool GambleOffered() const;
    HenchmanDialog& Dialog();

    // The verdict (customer_evaluation.cpp).
    TextKey RatingText() const;
    bool PriceVerdict(const Shop* shop, TextKey* text, float* moodChange) const;

    ClumpOwner tray_;  // the meal's, with the food models on it
    std::unique_ptr<SceneModel> crumbs_;
    ThoughtBubble bubble_;
    bool helped_ = false;
    bool served_ = false;
    bool gaveUp_ = false;
    bool leaving_ = false;
    bool greeting_ = false;
    bool likedStaff_ = false;
    // A clumsy customer slips on vomit (until it was sick itself) and on
    // any mess; one slip cures both.
    bool slipsOnVomit_ = false;
    bool slipsOnAnyMess_ = false;
    int32_t serviceScore_ = 0;
    ParticleEmitter vomitEmitter_;
    // Its own copy of the profile's favourites, in the order it asks.
    std::vector<int16_t> favourites_;
    int32_t ratings_[kRatingCount] = {};
    // Held only while fighting in "Patron Pounding".
    Zinnet* pounder_ = nullptr;
    ClumpOwner bag_;
    uint8_t slipSoundPlayed_ = 0;
    uint8_t slipStarted_ = 0;
    int32_t giveAways_ = 0;
    uint8_t presickDone_ = 0;
    uint8_t vomitSide_ = 0;
    uint8_t sickSound_ = 0;
    float sickSoundTimer_ = 0.0f;
    int32_t forcedThought_ = 0;  // 0: none; set by the food frenzy game
    std::unique_ptr<CustomerProfile> visitProfile_;
    uint8_t overcharged_ = 0;
    Chair* chair_ = nullptr;  // reserved, the scene's
    int32_t halfPatienceWarned_ = 0;
    std::vector<Chair*> groupChairs_;
    uint8_t standUp_ = 0;
    float traySlideDuration_ = 0.5f;
    RwXformMatrix slideFrom_{};
    RwXformMatrix slideTo_{};
    CubicSpline slideCurve_;
    RtRotQuat slideFromTurn_{0.0f, 0.0f, 0.0f, 1.0f};
    RtRotQuat slideToTurn_{0.0f, 0.0f, 0.0f, 1.0f};
    RtRotQuatArc slideArc_{};
    RwVec3 seatApproach_{};
    float bagTimer_ = 0.0f;
    int32_t orderedProduct_ = -1;
    // The food frenzy game's wait at a spot (state 22).
    float spotTimer_ = 0.0f;
    // Where the customer came in and walks out again; the scene's.
    const Entrance* entrance_ = nullptr;
    // Made with his first demand; null for every other customer.
    std::unique_ptr<HenchmanDialog> henchmanDialog_;
    // The demand (state 25) or the warning (state 26) is up.
    uint8_t dialogShown_ = 0;
    // The scene started the gamble: he waits for it to end his visit.
    uint8_t gambleAccepted_ = 0;
    ClumpOwner foodModels_[kFoodModels];  // on the tray
    std::unique_ptr<PointChain> bagChain_;
    float messTimer_ = 0.0f;
    float sicknessDelay_ = 0.0f;
    float vomitPulseTimer_ = 0.0f;
    int32_t sicknessThreshold_ = 0;
    float poundingThreshold_ = 0.0f;
    uint8_t sickOnce_ = 0;
    float helpWait_ = 0.0f;
    float sicknessClock_ = -1.0f;
    uint8_t throwupStarted_ = 0;
    uint8_t favouritesSkipped_ = 0;
    uint8_t greeted_ = 0;
    float stateTimer_ = 0.0f;
    float mealStart_ = 0.0f;
    float mealRemainder_ = 0.0f;
    float slideProgress_ = 1.1f;  // 1.1: idle
    int fontHandle_ = 0;
    // Where the customer stood before the tray slid onto the table.
    RwVec3 standPlace_{};
    uint8_t bagHung_ = 0;
    uint8_t evaluated_ = 0;
    uint8_t slideBack_ = 0;
};
