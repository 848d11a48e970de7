#pragma once

// Mini-game 3: four waiting customers line up at the counter, each wishing
// for one product; the girl throws products from a console of three at
// them for 60 seconds. The right product in time makes a happy customer,
// late a neutral one, the wrong one or none an angry one; every hit is paid
// for, and 2 x happy + neutral - angry is added to the shop's reputation.

#include <cstdint>
#include <vector>

#include "engine/core/camera.h"
#include "engine/core/matrix.h"
#include "framework/app/text_key.h"
#include "game/minigames/frenzy_console.h"
#include "game/minigames/mini_game.h"

class Customer;
class OggInterface;
struct RpClump;
struct RwCamera;
struct RwTex;

class FoodFrenzy : public MiniGameFrame {
public:
    enum class State : int32_t {
        kIntro = 1,
        kOrbit = 2,
        kFade = 3,
        kHowToSetUp = 4,
        kHowTo = 5,
        kPlay = 8,
        kResult = 9,
        kFinished = 10
    };
    enum Count : int32_t { kAngry = 0, kNeutral = 1, kHappy = 2, kCounts = 3 };
    // The result's lines by how the customers left; the score and the loss.
    static constexpr TextKey kTextMany{6400};
    static constexpr TextKey kTextFrenzyScore{6401};
    static constexpr TextKey kTextSome{6402};
    static constexpr TextKey kTextNone{6403};
    static constexpr TextKey kTextLoss{6404};
    static constexpr float kPlayTime = 60.0f;
    static constexpr float kFlightTime = 0.6f;
    static constexpr float kShuffleTime = 0.75f;
    static constexpr int32_t kSpots = 4;

    struct Projectile {
        int32_t product = -1;
        RpClump* clump = nullptr;  // owned
        Customer* target = nullptr;
        bool upper = false;
        RwVec3 velocity{};
        float timeLeft = kFlightTime;
    };

    FoodFrenzy() = default;
    ~FoodFrenzy() override;

    bool SetUp(bool build) override;
    bool Update(float dt) override;
    bool Render() override;
    bool CleanUp() override;
    void SetParticipant(Zinnet* girl) override;
    bool OnKey(KeyboardDevice* keyboard, int key, bool down) override;
    bool OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed, int released) override;
    bool IsFinished() override { return state_ == State::kFinished; }

    // A product the shop can make now that no customer of the game wishes
    // for, at random; -1 when there is none.
    int32_t PickNewWish();
    void ThrowProduct(int x, int y);
    void UpdateProjectiles(float dt);
    void PlayFrame(float dt);
    // A new customer wishing for one product walks to the spot.
    void SpawnCustomer(const RwVec3& spot);
    // The first wishes of the customers that have one, in list order.
    std::vector<int32_t> Wishes() const;

    State CurrentState() const { return state_; }
    // The shop's first camera the game looks through, borrowed.
    RwCamera* GameCamera() const { return gameCamera_; }
    // The point the intro's camera circles.
    const RwVec3& OrbitCentre() const { return orbitCentre_; }
    const FrenzyConsole& Console() const { return console_; }
    // The product a throw sends: the selected slot's once a shuffle is over.
    int32_t SelectedProduct() const { return selectedProduct_; }
    // The next left click throws.
    bool ThrowArmed() const { return throwArmed_; }
    float ShuffleTimeLeft() const { return shuffleTime_; }
    float TimeLeft() const { return timeLeft_; }
    const std::vector<Projectile>& Projectiles() const { return projectiles_; }
    // Customers sent away angry, neutral or happy.
    int32_t CountOf(Count reaction) const { return counts_[reaction]; }
    // The spots of customers sent away, filled again next frame.
    const std::vector<RwVec3>& FreeSpots() const { return freeSpots_; }

private:
    friend class FoodFrenzyTestSeam;

    State state_ = State::kIntro;
    float introStart_ = 0.0f;
    float orbitEnd_ = 0.0f;
    float letterboxStart_ = 0.0f;
    RwVec3 orbitCentre_{};
    int hudFont_ = 0;
    OggInterface* music_ = nullptr;
    RwXformMatrix savedParticipantMatrix_{};
    RwXformMatrix savedCameraMatrix_{};
    RwVec2 savedViewWindow_{};
    RwCamera* gameCamera_ = nullptr;  // the shop's first camera, borrowed
    RwTex* consoleTexture_ = nullptr;
    RwTex* selectorTexture_ = nullptr;
    FrenzyConsole console_;
    int32_t selectedProduct_ = -1;
    bool throwArmed_ = false;
    int32_t lastBeepSecond_ = 10;
    float timeLeft_ = kPlayTime;
    int32_t counts_[kCounts] = {};
    RwTex* emotionIcons_[kCounts] = {};
    RwTex* reticles_[2] = {};
    bool pointerOnCustomer_ = false;
    bool restoreParticipant_ = false;
    std::vector<Projectile> projectiles_;
    float shuffleTime_ = -1.0f;
    std::vector<RwVec3> freeSpots_;

    void Accept();
    void Orbit(float dt);
    void StartHowTo();
    // The console's three slots dealt from the waiting customers' wishes, or
    // re-dealt from the first four but one while it shuffles.
    void DealConsole();
    void ShuffleConsole();
    void PlaceCamera();
    void HoldParticipant();
    void PlaceCustomers();
    void FollowParticipant();
    void UpdateCustomers(float dt);
    // The waiting customer the ray meets first, and whether in its upper part.
    Customer* AimedCustomer(const RwLine& ray, bool* upper, RwVec3* point);
    Customer* CustomerUnder(int x, int y);
    void Decide(const Projectile& projectile);
    void SendAway(Customer* customer, int32_t reaction);
    void ShowResult();
    void SetMusicVolume(float volume);
    void ReleaseResources();
    // Rendering (food_frenzy_render.cpp).
    void RenderPlay();
    void RenderConsole(float height);
    void RenderCounts();
    void RenderTimer();
    void DrawReticle();
};
