#pragma once
// The hidden collectibles of one shop scene: the scene file's "egg_" objects
// not yet found at the shop's level, each spinning inside a glass sphere.
// A clicked egg is remembered until the collector reaches it; the pick pays
// the reward, then the egg fades out for about a second under a sparkle.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "framework/ui/popup_box.h"

class Actor;
class SceneModel;
class ShopScene;
class WalkGrid;
struct RpClump;
struct RwCamera;
struct RwTex;

class ShopEggs {
public:
    struct Egg {
        std::string name;
        RpClump* model = nullptr;
        RpClump* sphere = nullptr;
    };
    static constexpr int32_t kSparkleFrames = 8;
    // Width at which the sparkle stops growing.
    static constexpr float kSparkleSize = 200.0f;

    ShopEggs() = default;
    ShopEggs(const ShopEggs&) = delete;
    ShopEggs& operator=(const ShopEggs&) = delete;
    ~ShopEggs();

    // False when a texture, the sphere file or an egg cannot be made; then
    // nothing made is kept.
    bool Init(ShopScene* owner);
    // Real frame time: the eggs spin, a picked one fades under its sparkle.
    void Update(float dt);
    void Render();
    // With a collector named and the sphere of an egg on show hit: the egg
    // is remembered and its cell on the grid written.
    bool FindEggCell(int32_t* column, int32_t* row, RpClump* hit, const WalkGrid* grid);
    // The remembered egg picked: the bleep, its reward and its fade; its
    // kind, 0 when none is remembered.
    int32_t PickClicked(RwCamera* pickCamera);
    bool Release();

    // An egg object's name: the part before its first "_" is exactly "egg".
    static bool IsEggName(const std::string& name);
    // 0 for a name not in the table.
    int32_t KindOf(const std::string& name) const;

    Actor* collector = nullptr;  // borrowed
    ShopScene* scene = nullptr;  // owner
    std::vector<Egg> eggs;
    std::map<std::string, int32_t> kinds;
    RwTex* envTexture = nullptr;
    RpClump* clicked = nullptr;  // the clicked egg's sphere
    std::string pickedName;
    RpClump* pickedModel = nullptr;
    RpClump* pickedSphere = nullptr;
    float pickTime = 0.0f;  // 0 while no pick fades
    int32_t sphereAlpha = 75;
    RwTex* starsTexture = nullptr;
    int32_t sparkleFrame = 0;
    // Left, right, top and bottom texture coordinates of each sprite.
    float sparkleFrames[kSparkleFrames][4]{};
    float sparkleX = 0.0f;
    float sparkleWidth = 0.0f;
    float sparkleY = 0.0f;
    float sparkleHeight = 0.0f;
    RwCamera* camera = nullptr;  // borrowed
    uint8_t sparkleGrowing = 1;
    PopupBox messageBox;

private:
    bool Fail();
    bool CreateEgg(const std::string& name, RpClump* object, const SceneModel& sphereModel);
    void GiveReward(int32_t kind);
    void PlaceSparkle();
    void EndFade();
};
