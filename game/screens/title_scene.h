#pragma once
// The title screen's backdrop: a beach world with a girl changing pose,
// six seagulls on splines, passing cars with plates, paint and engine
// sounds, a swaying camera, the logo with its colour-cycling mask, a banner
// over the beach, and the picture sprites that float round the logo while
// the credits run. The title screen owns one for the whole run: SetUp and
// LoadLogo build it at every activation, Release takes it down again; the
// banner and the car counter outlive that.

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "engine/core/matrix.h"
#include "framework/scene/cubic_spline.h"
#include "platform/win32/local_time.h"

class RWSfile;
class SceneModel;
class SoundInstance;
struct RpClump;
struct RpCurve;
struct RpLight;
struct RpWorld;
struct RwCamera;
struct RwSurface;
struct RwTex;
struct RwXform;

struct TitleCar {
    RpClump* clump = nullptr;         // owned, in the world
    float speed = 0.0f;               // curve parameter per second
    float t = 0.0f;                   // 0 at spawn, removed at 1
    RwXform* wheels[4] = {};          // Lback, Lfront, Rback, Rfront
    SoundInstance* engine = nullptr;  // one reference held, or null
    RwVec3 lastPosition{0.0f, 0.0f, 0.0f};
    bool special = false;
    bool placed = false;  // lastPosition holds a real position
};

struct TitleSeagull {
    float animTime = 0.0f;
    int32_t spline = 0;
    float parameter = 0.0f;
    float lateral = 0.0f;
    float speed = 0.0f;
    std::unique_ptr<SceneModel> model;
};

struct TitlePictureSprite {
    int32_t frame = 0;
    float age = 0.0f;
    float lifetime = 0.0f;
    float scale = 1.0f;
    float phase = 0.0f;
    float spin = 0.0f;
    float lastX = 0.0f;
    float lastY = 0.0f;
};

struct TitleRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

class TitleScene {
public:
    static constexpr int32_t kSeagulls = 6;
    static constexpr int32_t kMaxSprites = 10;
    static constexpr int32_t kSpriteFrames = 30;
    // Cheat bit 1 of the game's cheat flags takes these drawables off.
    static constexpr const char* kClothesMaterial = "mat_titl_girlclothes";

    // The engine's generator unless a test scripts the draws.
    using RandomFn = uint32_t (*)();

    // now: the local time the title screen read at its construction (the
    // banner's date, the cars' direction and the special car's date).
    explicit TitleScene(const win32::SYSTEMTIME& now, RandomFn random = nullptr);
    ~TitleScene();
    TitleScene(const TitleScene&) = delete;
    TitleScene& operator=(const TitleScene&) = delete;

    // The logo, its mask and the sprite picture; the sprites start over and
    // the logo takes a new base colour. A missing picture skips what needs it.
    void LoadLogo();
    // Loads and builds the scene (the logo stays). False without the title
    // scene or the girl file, keeping nothing; other gaps leave their piece
    // out.
    bool SetUp();
    // Everything SetUp and LoadLogo made; safe to call twice.
    void Release();

    // The listener, models, girl, cars, seagulls and camera sway; total is
    // the framework's total time.
    void Update(float dt, float total);
    // The world, banner and car shadows, then the logo and, while the
    // credits run, the picture sprites. Nothing without a camera.
    void Render(float dt, float total, bool creditsRunning);

    // The menu page's top left, in window pixels: the logo sits by it.
    void SetPageOrigin(int32_t x, int32_t y);
    // Rises over 2.15 s, then stays for the rest of the run.
    void StartBanner();
    // Takes every model's clothes drawables off at once.
    void RemoveGirlClothes();

    // The camera the title screen draws its pages with; null without one.
    RwCamera* Camera() const { return run_.camera; }
    // True while SetUp's work is held.
    bool IsSetUp() const { return run_.titleFile != nullptr; }

    // Read by the tests.
    const std::list<TitleCar>& Cars() const { return run_.cars; }
    const std::vector<TitleSeagull>& Seagulls() const { return run_.seagulls; }
    const std::vector<CubicSpline>& BirdSplines() const { return run_.birdSplines; }
    const std::vector<std::unique_ptr<SceneModel>>& Models() const { return run_.models; }
    SceneModel* Girl() const { return run_.girl; }
    float GirlTimer() const { return run_.girlTimer; }
    const RwVec3& CameraAnchor() const { return run_.anchor; }
    float ReferenceDistance() const { return run_.referenceDistance; }
    float BannerProgress() const { return bannerProgress_; }
    bool CarsFromStart() const { return carsFromStart_; }
    const std::list<TitlePictureSprite>& Sprites() const { return logo_.sprites; }
    const TitleRect& LogoRect() const { return logo_.drawn; }

private:
    // What SetUp builds and Release takes down.
    struct Run {
        RWSfile* titleFile = nullptr;
        RWSfile* girlFile = nullptr;
        RWSfile* seagullFile = nullptr;
        RWSfile* carsFile = nullptr;
        RpWorld* world = nullptr;
        RwCamera* camera = nullptr;
        RpLight* sun = nullptr;
        RwTex* envMap = nullptr;
        RwXform* bannerFrom = nullptr;  // "loc1" and "loc2": no banner without both
        RwXform* bannerTo = nullptr;
        RwSurface* raster = nullptr;  // 64 x 64, held for the run, not drawn into
        std::vector<std::unique_ptr<SceneModel>> models;
        SceneModel* girl = nullptr;
        float girlTimer = 0.0f;
        RwVec3 anchor{0.0f, 0.0f, 0.0f};
        RwVec3 target{0.0f, 0.0f, 0.0f};
        RpCurve* carSpline = nullptr;  // a private copy
        float referenceDistance = 0.0f;
        std::list<TitleCar> cars;
        float carTimer = 0.0f;
        std::vector<TitleSeagull> seagulls;
        std::vector<CubicSpline> birdSplines;
    };
    // What LoadLogo makes; Release takes it down.
    struct Logo {
        RwTex* logo = nullptr;
        RwTex* mask = nullptr;
        RwTex* picture = nullptr;         // the sprite picture
        TitleRect frames[kSpriteFrames];  // in the picture's texture coordinates
        uint8_t baseColour[4] = {0, 0, 0, 255};
        float zoom = 0.0f;
        TitleRect drawn;
        std::list<TitlePictureSprite> sprites;
        float spriteTimer = 0.0f;
        int32_t nextFrame = 0;
    };

    void ReleaseRun();
    void LoadSceneFiles();
    void BuildModels(RWSfile* file);
    SceneModel* AddModel(RWSfile* file, RpClump* clump);
    void FindSun();
    void BuildSeagulls();
    void BuildBirdSplines();
    void TakeCamera();
    void LoadCarSpline();
    void MakeEnvironmentMap();
    void RemoveClothes(SceneModel* model);

    void SetUpCar();
    bool PickSpecial();
    void FitWheels(TitleCar* car, int32_t model);
    void FitPlates(RpClump* car, int32_t model);
    void Paint(RpClump* car);
    void StartEngine(TitleCar* car);
    void RemoveCar(std::list<TitleCar>::iterator at);
    void ComputeReferenceDistance();

    void UpdateListener();
    void UpdateGirl(float dt);
    void UpdateCars(float dt);
    void MoveCar(TitleCar* car, float dt);
    void UpdateSeagulls(float dt);
    void SwayCamera(float total);

    void DrawBanner(float dt);
    void DrawShadows();
    void DrawLogo(float dt, float total, bool creditsRunning);
    void DrawPictureSprites(float dt);

    uint32_t Draw() const { return random_(); }
    // A 16-bit draw over 65535: 0 to 1, both included.
    float Fraction() const;

    RandomFn random_;
    Run run_;
    Logo logo_;
    win32::SYSTEMTIME now_;
    int32_t pageX_ = 0;
    int32_t pageY_ = 0;
    float bannerProgress_ = 0.0f;
    bool carsFromStart_ = true;
    int32_t carCounter_ = 0;
};
