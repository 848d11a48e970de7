#include "game_world.h"

#include <memory>

#include "framework/app/main_framework.h"
#include "framework/app/sound_interfaces.h"
#include "framework/app/texture_hooks.h"
#include "framework/app/video_subsystem.h"
#include "framework/scene/layer_manager.h"
#include "framework/scene/material_style_guide.h"
#include "framework/scene/scene_context.h"
#include "framework/scene/texture_style_guide.h"
#include "game/fakes/fake_services.h"
#include "game/model/city_reader.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/shop/shop_process.h"
#include "game/shop/shop_services.h"

namespace fuzz {

GameWorld::GameWorld(const WorldSetup& setup)
    : window_(setup.width, setup.height), video_(CreateVideoSubsystem()) {
    // The application comes last: without it the world is not ready, and
    // the destructor takes down what was built.
    Build(setup);
}

bool GameWorld::Build(const WorldSetup& setup) {
    if (!video_) return false;
    open_ = video_->Open(&window_, true);
    if (!open_) return false;
    rasters_ = video_->CreateRasters();
    if (!rasters_ || !video_->Resize(setup.width, setup.height)) return false;
    // As the boot does: textures read by name follow the style guide.
    InstallTextureHooks();
    if (!TextureStyleGuide::Load() || !MaterialStyleGuide::Load("Misc/materialstyleguide.xml"))
        return false;
    if (setup.company) {
        company_ = true;
        if (!CreateCompanyAndTables() || !ReadCity()) return false;
    }
    if (setup.layers) {
        layers_ = true;
        if (!LayerManager::Init()) return false;
    }
    app_ = CreateMainFramework("");
    if (!app_) return false;
    app_->video = video_.get();
    GetGame().cheatFlags = 0;
    ShopProcess_Reset();
    return true;
}

GameWorld::~GameWorld() {
    if (services_) SetGameServices(nullptr);
    ShopProcess_Reset();
    if (company_) DestroyCompany();
    if (layers_) LayerManager::Shutdown();
    SceneContext_Reset();
    if (app_) {
        // The application deletes the sound and music it holds: the
        // targets' are their own.
        gSoundInterface = nullptr;
        gMusicManager = nullptr;
        app_->video = nullptr;
        app_->Shutdown();
        delete app_;
    }
    if (rasters_) video_->DestroyRasters();
    if (open_) video_->Close();
}

// As the company loads a city, without the loading screen the application would show.
bool GameWorld::ReadCity() {
    std::unique_ptr<CityDef> city = ::ReadCity(kCitiesFile, 0);
    if (!city) return false;
    GetGame().company->SetCity(std::move(city));
    return true;
}

void GameWorld::UseShopServices() {
    GameServices_Setup() = {};
    FakeGame_FillGameServices(serviceTable_);
    Shop_FillGameServices(serviceTable_);
    SetGameServices(&serviceTable_);
    services_ = true;
}

void GameWorld::UseFakeServices() {
    GameServices_Setup() = {};
    FakeGame_InstallGameServices();
    services_ = true;
}

}  // namespace fuzz
