/*
 * Places a shop scene's uncollected eggs, spins them and turns a clicked one into a reward with a
 * fading sparkle. Init clones a model and a glass sphere for each egg into the scene's world, and
 * eggs_ holds them until they are picked or released. FindEggCell remembers the sphere that was
 * hit, and a later PickClicked pays out and moves that egg's clumps from eggs_ to the picked
 * members. From then on Update fades them and Render draws the sparkle, with a pickTime_ other
 * than 0 as the sign that a fade is running. The picked members hold one egg, so a new pick first
 * ends the fade before it.
 */
#include "game/shop/shop_eggs.h"

#include <algorithm>
#include <cmath>

#include "engine/core/camera.h"
#include "engine/core/image/texture.h"
#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/world_membership.h"
#include "framework/app/text_table.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/scene_bounds.h"
#include "framework/scene/scene_clumps.h"
#include "framework/scene/scene_materials.h"
#include "framework/scene/scene_model.h"
#include "framework/scene/scene_projection.h"
#include "framework/scene/scene_textures.h"
#include "framework/ui/draw_2d.h"
#include "framework/ui/ui_application.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/shop.h"
#include "game/shop/blended_look.h"
#include "game/shop/shop_process.h"
#include "game/shop/shop_scene.h"

namespace {

constexpr char kEnvTexture[] = "MiniGames/Textures/tex_mini_office";
constexpr char kSphereFile[] = "MiniGames/Models/obj_mini_sphere.rws";
constexpr char kEggStarsTexture[] = "Misc/Textures/tx8_misc_stars";
constexpr char kPickSound[] = "Bleeps/earn_money_delay2notes";
constexpr float kEnvCoefficient = 0.4f;
// Per second, so an egg turns once in two seconds.
constexpr float kSpinDegrees = 180.0f;
// The sparkle's side changes by 198 pixels in half a second.
constexpr float kSparkleRate = 396.0f;
// Side of the sparkle at the moment of the pick. At kSparkleRate it reaches kSparkleSize, 200,
// after half a second.
constexpr float kSparkleStart = 2.0f;
constexpr int kEggTickButton = 1;
constexpr RwVec3 kEggSpinAxis{0.0f, 1.0f, 0.0f};

enum class Reward { None, Cash, Wardrobe };

// What picking one kind of egg brings. The meaning of the amount depends on the reward, and a row
// with Reward::None and a text just shows its message.
struct EggKind {
    const char* name;
    Reward reward;
    int32_t amount;  // the cash egg's tier, or the wardrobe item
    TextKey text;    // 0: no announcement
};

// Row k is kind k.
constexpr EggKind kKinds[] = {
    {"null", Reward::None, 0, TextKey{}},
    {"egg_cash0", Reward::Cash, 0, TextKey{1280}},
    {"egg_cash1", Reward::Cash, 1, TextKey{1281}},
    {"egg_cash2", Reward::Cash, 2, TextKey{1282}},
    {"egg_bracelete0", Reward::Wardrobe, 106, TextKey{1286}},
    {"egg_bracelete1", Reward::Wardrobe, 107, TextKey{1286}},
    {"egg_bracelete2", Reward::Wardrobe, 108, TextKey{1286}},
    {"egg_necklace0", Reward::Wardrobe, 121, TextKey{1286}},
    {"egg_necklace1", Reward::Wardrobe, 122, TextKey{1287}},
    {"egg_necklace2", Reward::Wardrobe, 121, TextKey{1287}},
    {"egg_sunnies0", Reward::Wardrobe, 116, TextKey{1288}},
    {"egg_sunnies1", Reward::Wardrobe, 117, TextKey{1288}},
    {"egg_sunnies2", Reward::Wardrobe, 118, TextKey{1288}},
    {"egg_shoes0", Reward::Wardrobe, 140, TextKey{1283}},
    {"egg_shoes1", Reward::Wardrobe, 141, TextKey{1283}},
    {"egg_shoes2", Reward::Wardrobe, 145, TextKey{1283}},
    {"egg_swimSuit0", Reward::Wardrobe, 89, TextKey{1284}},
    {"egg_swimSuit1", Reward::Wardrobe, 90, TextKey{1284}},
    {"egg_swimSuit2", Reward::Wardrobe, 91, TextKey{1284}},
    {"egg_dress0", Reward::Wardrobe, 37, TextKey{1285}},
    {"egg_dress1", Reward::Wardrobe, 38, TextKey{1285}},
    {"egg_dress2", Reward::Wardrobe, 39, TextKey{1285}},
    {"egg_lament", Reward::None, 0, TextKey{1289}},
};
constexpr int32_t kKindCount = int32_t(sizeof kKinds / sizeof kKinds[0]);

// Transforms are brought up to date first, because the eggs are turned in every update and the
// world matrix is read right after.
RwVec3 EggPosition(RpClump* clump) {
    RwXform_SyncDirty();
    return RwXform_GetWorldMatrix(clump->xform)->pos;
}

}  // namespace

ShopEggs::~ShopEggs() { Release(); }

bool ShopEggs::IsEggName(const std::string& name) {
    // A name without "_" makes find return npos, so the whole name is compared: "egg" passes,
    // "egg_cash0" passes on its first three letters, "eggs_1" fails.
    return name.compare(0, name.find('_'), "egg") == 0;
}

// The table is filled by Init. An unknown name shares kind 0 with the "null" row, which GiveReward
// pays nothing for.
int32_t ShopEggs::KindOf(const std::string& name) const {
    const auto found = kinds_.find(name);
    return found == kinds_.end() ? 0 : found->second;
}

bool ShopEggs::Init(ShopScene* owner) {
    scene_ = owner;
    envTexture_.reset(RwTex_Read(kEnvTexture, nullptr));
    // The sphere file is not even loaded when the environment texture is missing; both failures
    // then end at the same test below.
    RWSfile* file = envTexture_ ? RWSfile::Load(kSphereFile, 0) : nullptr;
    SceneModel sphereModel;
    const bool sphere = file && !file->clumps.empty() && sphereModel.Init(file->clumps.front());
    if (file) file->Release();
    if (!sphere) return Fail();
    // Must come before the loop over the scene's objects, which looks up each egg's kind.
    for (int32_t k = 0; k < kKindCount; ++k) kinds_[kKinds[k].name] = k;
    const std::vector<int32_t>& found = scene_->GetShop()->GetCurrentLevelList();
    for (const auto& [name, object] : scene_->Assets().SceneFile()->clumpMap) {
        if (!IsEggName(name)) continue;
        // The list holds kinds, not names, so an egg whose kind is in it is left out of the scene.
        if (std::find(found.begin(), found.end(), KindOf(name)) != found.end()) continue;
        if (!CreateEgg(name, object, sphereModel)) return Fail();
    }
    sparkleFrame_ = 0;
    for (int32_t k = 0; k < kSparkleFrames; ++k) {
        // The sheet has four columns and two rows. Sprite 5 lies in column 1 of row 1: u runs from
        // 0.25 to 0.5 and v from 0.5 to 1.
        const float u = float(k % 4) * 0.25f;
        const float v = float(k / 4) * 0.5f;
        sparkleFrames_[k][0] = u;
        sparkleFrames_[k][1] = u + 0.25f;
        sparkleFrames_[k][2] = v;
        sparkleFrames_[k][3] = v + 0.5f;
    }
    starsTexture_.reset(RwTex_Read(kEggStarsTexture, nullptr));
    // Fail returns false, so a missing texture both discards the eggs made so far and makes Init
    // report failure.
    return starsTexture_ != nullptr || Fail();
}

// Nothing made is kept: the scene_ goes on without eggs_.
bool ShopEggs::Fail() {
    Release();
    return false;
}

// Until the egg is in eggs_ its two clones belong to this method, which destroys them itself on
// failure; after that Release does it.
bool ShopEggs::CreateEgg(const std::string& name, RpClump* object, const SceneModel& sphereModel) {
    Egg egg{name, RpClump_Clone(object), RpClump_Clone(sphereModel.clump)};
    bool envMap = false;
    if (egg.sphere) {
        SetBlendedLook(egg.sphere, uint8_t(sphereAlpha_), false);
        envMap = SetClumpEnvMap(
            egg.sphere, envTexture_.get(),
            scene_->Cameras().Current() ? scene_->Cameras().Current()->object.xform : nullptr,
            kEnvCoefficient);
    }
    RpWorld* world = scene_->World();
    if (!egg.model || !egg.sphere || !envMap || !world) {
        DestroyClumpInWorld(egg.model);
        DestroyClumpInWorld(egg.sphere);
        return false;
    }
    RwSphere bounds{};
    GetClumpWorldSphere(egg.model, &bounds);
    RwXformMatrix placed = egg.sphere->xform->modelling;
    const float r = sphereModel.sphere.radius;
    // The sphere is enlarged to enclose a bigger egg but not shrunk around a small one. An egg of
    // radius 3 in a sphere of radius 2 gives a scale of 1.5. The test on r also keeps the division
    // from zero.
    if (bounds.radius > r && r > 0.0f) {
        const float scale = bounds.radius / r;
        placed.right = RwVec3_Scale(placed.right, scale);
        placed.up = RwVec3_Scale(placed.up, scale);
        placed.at = RwVec3_Scale(placed.at, scale);
        // Matrix flags in RenderWare can vouch for axes of unit length, which no longer holds once
        // they are scaled.
        placed.flags = 0;
    }
    placed.pos = bounds.centre;
    RwXform_Transform(egg.sphere->xform, &placed, RW_COMBINE_REPLACE);
    // Recorded first, so that a failed add is undone with the others.
    eggs_.push_back(egg);
    return RpWorld_AddClump(world, egg.model) && RpWorld_AddClump(world, egg.sphere);
}

void ShopEggs::Update(float dt) {
    for (const Egg& egg : eggs_)
        RwXform_Rotate(egg.model->xform, &kEggSpinAxis, kSpinDegrees * dt, RW_COMBINE_PRE);
    if (pickTime_ == 0.0f) return;
    // One sprite per update, whatever the frame time; after the eighth it starts over.
    sparkleFrame_ = (sparkleFrame_ + 1) % kSparkleFrames;
    const float change = (sparkleGrowing_ ? kSparkleRate : -kSparkleRate) * dt;
    sparkleWidth_ += change;
    sparkleHeight_ += change;
    // Stays 0 until EndFade, so the sparkle grows once and then shrinks: from 2 to 200 in the
    // first half second and back to about 2 by the end of the fade.
    if (sparkleWidth_ >= kSparkleSize) sparkleGrowing_ = 0;
    if (pickedModel_)
        RwXform_Rotate(pickedModel_->xform, &kEggSpinAxis, kSpinDegrees * dt, RW_COMBINE_PRE);
    // Comes before the fade may end, since it needs the camera and the picked model that EndFade
    // gives up.
    PlaceSparkle();
    // Falls from sphereAlpha_ to 0 over one second of real time. With 75, half a second takes off
    // 37 and leaves 38; at a full second nothing is left and the fade ends.
    const int32_t alpha =
        sphereAlpha_ - int32_t((ShopRealTime() - pickTime_) * float(sphereAlpha_));
    if (alpha < 1) {
        EndFade();
        // The clumps are gone after EndFade, so the new alpha must not be set on them.
        return;
    }
    SetBlendedLook(pickedModel_, uint8_t(alpha), false);
    SetBlendedLook(pickedSphere_, uint8_t(alpha), false);
}

// Centred on the picked egg as the camera_ sees it.
void ShopEggs::PlaceSparkle() {
    // Without a camera the sparkle keeps its last position.
    if (!camera_ || !pickedModel_) return;
    const RwVec3 position = EggPosition(pickedModel_);
    RwVec3 screen{};
    ProjectToRaster(&screen, &position, 1, camera_, nullptr);
    // The rectangle is drawn from its corner, hence half the size off: centred on 300 with a width
    // of 100 it starts at 250. As the size changes, this must be worked out anew in each update.
    sparkleX_ = screen.x - sparkleWidth_ * 0.5f;
    sparkleY_ = screen.y - sparkleHeight_ * 0.5f;
}

// Also called by PickClicked to cut a running fade short. It restores the growing flag, so that
// the next sparkle starts by growing.
void ShopEggs::EndFade() {
    DestroyClumpInWorld(pickedModel_);
    DestroyClumpInWorld(pickedSphere_);
    pickTime_ = 0.0f;
    camera_ = nullptr;
    sparkleGrowing_ = 1;
}

void ShopEggs::Render() {
    if (pickTime_ == 0.0f) return;
    // Starts at 255 and loses it all in a second, apart from the spheres' own alpha. A frame drawn
    // later than that gives a negative value, which the clamp below stops from wrapping in the
    // conversion to a byte.
    const float alpha = 255.0f - float(int32_t((ShopRealTime() - pickTime_) * 255.0f));
    const float* sprite = sparkleFrames_[sparkleFrame_];
    DrawTexturedRect(sparkleX_, sparkleY_, sparkleWidth_, sparkleHeight_, starsTexture_.get(),
                     uint8_t(std::clamp(alpha, 0.0f, 255.0f)), camera_, sprite[0], sprite[2],
                     sprite[1], sprite[3], nullptr);
}

bool ShopEggs::FindEggCell(int32_t* column, int32_t* row, RpClump* hit, const WalkGrid* grid) {
    // Each call drops the earlier click first, so clicking elsewhere calls off an egg that has not
    // been reached yet.
    clicked_ = nullptr;
    if (!collector_ || !hit) return false;
    for (const Egg& egg : eggs_) {
        // The glass sphere is what a click must hit; the cell then comes from the model inside it.
        // Column and row stay untouched when no egg matches.
        if (egg.sphere != hit) continue;
        clicked_ = hit;
        const RwVec3 position = EggPosition(egg.model);
        grid->WorldToCell(&position, column, row);
        return true;
    }
    return false;
}

int32_t ShopEggs::PickClicked(RwCamera* pickCamera) {
    const auto egg = std::find_if(eggs_.begin(), eggs_.end(), [this](const Egg& e) {
        // With nothing remembered no egg matches and the pick returns 0, which is also what a
        // second call for the same click gets.
        return clicked_ && e.sphere == clicked_;
    });
    if (egg == eggs_.end()) return 0;
    Ui_PlaySound(kPickSound);
    const int32_t kind = KindOf(egg->name);
    GiveReward(kind);
    // A pick still fading ends now: its clumps would otherwise be lost.
    if (pickTime_ != 0.0f) EndFade();
    // The name and both clumps are taken over before the erase, which invalidates the iterator.
    // Erasing an Egg does not destroy its clumps, as it holds plain pointers.
    pickedName_ = egg->name;
    pickedModel_ = egg->model;
    pickedSphere_ = egg->sphere;
    eggs_.erase(egg);
    pickTime_ = ShopRealTime();
    camera_ = pickCamera;
    sparkleWidth_ = sparkleHeight_ = kSparkleStart;
    // Needs the model, the camera and the starting size set above, so that the first frame already
    // shows the sparkle in place.
    PlaceSparkle();
    clicked_ = nullptr;
    return kind;
}

void ShopEggs::GiveReward(int32_t kind) {
    // Kind 0, the result for an unknown name, ends here without reward or message.
    if (kind < 1 || kind >= kKindCount) return;
    const EggKind& reward = kKinds[kind];
    if (Company* company = GetGame().company.get()) {
        if (reward.reward == Reward::Cash) company->FindCashEgg(reward.amount);
        if (reward.reward == Reward::Wardrobe) company->AddToWardrobe(reward.amount, 1);
    }
    const std::u16string text = Unicode::GetText(reward.text);
    // Shown even without a company to credit, and for a kind such as "egg_lament" that brings
    // nothing else.
    messageBox_.Show(text.c_str(), kEggTickButton, true, nullptr, nullptr);
}

// Serves the destructor, a failed Init and outside callers alike. The clumps go before the
// textures, because the spheres are drawn with envTexture_.
bool ShopEggs::Release() {
    for (Egg& egg : eggs_) {
        DestroyClumpInWorld(egg.model);
        DestroyClumpInWorld(egg.sphere);
    }
    eggs_.clear();
    DestroyClumpInWorld(pickedModel_);
    DestroyClumpInWorld(pickedSphere_);
    pickTime_ = 0.0f;
    camera_ = nullptr;
    clicked_ = nullptr;
    envTexture_.reset();
    starsTexture_.reset();
    return true;
}
