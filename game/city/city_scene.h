#pragma once
// What a city load reads and makes: the city's scene file and its world,
// the animated models made from its clumps (with the sky and the rain), and
// the two textures the city view draws its glows and screen bands with.
// Everything here lets go at Release or with the owner.

#include <memory>
#include <vector>

#include "engine/core/image/texture.h"
#include "framework/scene/resource_owners.h"
#include "framework/scene/rws_file.h"

class SceneModel;
struct RpClump;
struct RpWorld;

class CityScene {
public:
    CityScene() = default;
    ~CityScene();
    CityScene(const CityScene&) = delete;
    CityScene& operator=(const CityScene&) = delete;

    // The scene file and its first world; false (nothing kept) without either.
    bool LoadFile(const char* name);
    // A model made from the clump, in the world; null when it does not take
    // the clump.
    SceneModel* AddModel(RpClump* clump);
    void UpdateModels(float dt);
    void LoadTextures();
    // The models out of the world and deleted, the file and textures released.
    void Release();

    bool Loaded() const { return file_ != nullptr; }
    RWSfile* File() const { return file_.get(); }
    RpWorld* World() const { return world_; }
    const std::vector<std::unique_ptr<SceneModel>>& Models() const { return models_; }
    RwTex* HighlightTexture() const { return highlight_.get(); }
    RwTex* BandTexture() const { return band_.get(); }

private:
    SceneFileOwner file_;
    RpWorld* world_ = nullptr;  // the file's
    std::vector<std::unique_ptr<SceneModel>> models_;
    TextureOwner highlight_;
    TextureOwner band_;
};
