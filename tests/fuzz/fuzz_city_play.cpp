// Fuzz target: one of city 0's data files in the game's data folder (the
// input's first byte chooses which: the cities file, the city's world, its
// traffic splines or one of the models its districts, sky, traffic, ambient
// life, adverts and weather load), the city view loaded among the screens
// with the icon overlay, then updated and drawn for three seconds. The world
// around it is kept from input to input.

#include <iterator>
#include <memory>
#include <string_view>

#include "engine/core/camera.h"
#include "framework/app/main_framework.h"
#include "framework/app/screen_manager.h"
#include "game/city/city_icons_screen.h"
#include "game/city/city_view.h"
#include "game_files.h"
#include "game_shell.h"
#include "game_world.h"
#include "harness.h"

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

// The first load draws the crowds' imposters and stores them beside their
// models, as the game's first run does; every input then reads them.
void prepareCity(fuzz::GameWorld& world) {
    world.UseFakeServices();
    loadAndPlay(world.App());
}

void playCity(fuzz::GameShell& shell, fuzz::GameWorld& world, std::string_view input) {
    shell.WriteData(fuzz::kCityFiles[fuzz::TakeKind(input, std::size(fuzz::kCityFiles))], input);
    if (world.ReadCity()) loadAndPlay(world.App());
}

}  // namespace

VELLORAN_FUZZ_TARGET(city_play) {
    return fuzz::RunInKeptWorld(data, size, {}, prepareCity, playCity);
}
