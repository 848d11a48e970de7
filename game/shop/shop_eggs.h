#pragma once
// The hidden collectibles of one shop scene: the scene file's "egg_" objects
// not yet found at the shop's level, each spinning inside a glass sphere.
// A clicked egg is remembered until the collector reaches it; the pick pays
// the reward, then the egg fades out for about a second under a sparkle.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "framework/scene/resource_owners.h"
#include "framework/scene/scene_textures.h"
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

    // The staff member who walks to a clicked egg; none, no click counts.
    void SetCollector(Actor* collector) { collector_ = collector; }
    Actor* Collector() const { return collector_; }
    // The eggs on show.
    const std::vector<Egg>& List() const { return eggs_; }
    // The clicked egg's sphere, null when none.
    RpClump* Clicked() const { return clicked_; }
    // The reward's announcement.
    const PopupBox& MessageBox() const { return messageBox_; }
    // The picked egg while it fades (0 time and null clumps when none).
    const std::string& PickedName() const { return pickedName_; }
    RpClump* PickedModel() const { return pickedModel_; }
    RpClump* PickedSphere() const { return pickedSphere_; }
    float PickTime() const { return pickTime_; }
    RwCamera* FadeCamera() const { return camera_; }
    bool SparkleGrowing() const { return sparkleGrowing_ != 0; }
    float SparkleWidth() const { return sparkleWidth_; }
    RwTex* StarsTexture() const { return starsTexture_.get(); }

private:
    bool Fail();
    bool CreateEgg(const std::string& name, RpClump* object, const SceneModel& sphereModel);
    void GiveReward(int32_t kind);
    void PlaceSparkle();
    void EndFade();

    Actor* collector_ = nullptr;  // borrowed
    ShopScene* scene_ = nullptr;  // owner
    std::vector<Egg> eggs_;
    std::map<std::string, int32_t> kinds_;
    TextureOwner envTexture_;
    RpClump* clicked_ = nullptr;  // the clicked egg's sphere
    std::string pickedName_;
    RpClump* pickedModel_ = nullptr;
    RpClump* pickedSphere_ = nullptr;
    float pickTime_ = 0.0f;  // 0 while no pick fades
    int32_t sphereAlpha_ = 75;
    TextureOwner starsTexture_;
    int32_t sparkleFrame_ = 0;
    // Left, right, top and bottom texture coordinates of each sprite.
    float sparkleFrames_[kSparkleFrames][4]{};
    float sparkleX_ = 0.0f;
    float sparkleWidth_ = 0.0f;
    float sparkleY_ = 0.0f;
    float sparkleHeight_ = 0.0f;
    RwCamera* camera_ = nullptr;  // borrowed
    uint8_t sparkleGrowing_ = 1;
    PopupBox messageBox_;
};
