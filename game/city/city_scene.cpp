/*
 * Owns a loaded city file and the models placed in its first world. LoadFile must succeed before
 * AddModel, which puts clumps into that world.
 */
#include "game/city/city_scene.h"

#include "engine/world/world_membership.h"
#include "framework/scene/scene_model.h"

namespace {

constexpr char kHighlightTexture[] = "Menus/ContextMenus/tex_cxm_hl";
constexpr char kBandTexture[] = "Cities/Textures/tx8_city_2dborders";

}  // namespace

CityScene::~CityScene() { Release(); }

bool CityScene::LoadFile(const char* name) {
    Release();
    file_.reset(RWSfile::Load(name, 0));
    if (!file_ || file_->worlds.empty()) {
        file_.reset();
        return false;
    }
    world_ = file_->worlds.front();
    return true;
}

SceneModel* CityScene::AddModel(RpClump* clump) {
    auto model = std::make_unique<SceneModel>();
    if (!clump || !model->Init(clump)) return nullptr;
    RpWorld_AddClump(world_, model->clump);
    // Each model is its own heap object, so returned pointers survive the vector's growth until
    // Release.
    models_.push_back(std::move(model));
    return models_.back().get();
}

void CityScene::UpdateModels(float dt) {
    for (const auto& model : models_) model->Update(dt);
}

void CityScene::LoadTextures() {
    highlight_.reset(RwTex_Read(kHighlightTexture, nullptr));
    band_.reset(RwTex_Read(kBandTexture, nullptr));
}

void CityScene::Release() {
    highlight_.reset();
    band_.reset();
    if (!file_) return;
    // Clumps leave the world while the file that owns it is still loaded; dropping the file first
    // would leave world_ dangling.
    for (const auto& model : models_)
        if (world_ && model->clump) RpWorld_RemoveClump(world_, model->clump);
    models_.clear();
    world_ = nullptr;
    file_.reset();
}
