#include "played_city.h"

#include <iterator>
#include <memory>

#include "engine/core/camera.h"
#include "framework/app/main_framework.h"
#include "framework/app/screen_manager.h"
#include "game/city/city_icons_screen.h"
#include "game/city/city_view.h"
#include "game_files.h"
#include "game_shell.h"
#include "game_world.h"

namespace fuzz {

namespace {

// Three seconds in a few long frames: the first frame builds the districts'
// overlays, and every later one costs an input time without reading a file.
constexpr float kCityStep = 0.5f;
constexpr int kCityFrames = 6;

void loadAndPlay(MainFramework& app) {
    app.screens = new ScreenManager();
    app.screens->AddChild(new CityIconsScreen());
    auto city = std::make_unique<SKCity>();
    app.screens->AddChild(city.get());
    if (city->Load(0)) {
        for (int frame = 0; frame < kCityFrames; ++frame) {
            city->Update(kCityStep);
            city->Render();
        }
        // The last frame's draws forgotten, as the next frame's clear would:
        // the device would otherwise keep copies of the textures they sample
        // as the city lets them go, into the next input.
        const RwColour32 black{};
        RwCamera_Clear(city->Camera(), &black, RW_CLEAR_FRAME_BUFFER | RW_CLEAR_DEPTH);
    }
    city.reset();
    delete app.screens;
    app.screens = nullptr;
}

}  // namespace

void PrepareCity(GameWorld& world) {
    world.UseFakeServices();
    loadAndPlay(world.App());
}

void PlayCity(GameShell& shell, GameWorld& world, std::string_view input) {
    shell.WriteData(kCityFiles[TakeKind(input, std::size(kCityFiles))], input);
    if (world.ReadCity()) loadAndPlay(world.App());
}

}  // namespace fuzz
