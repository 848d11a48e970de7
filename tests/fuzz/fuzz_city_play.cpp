// Fuzz target: one of city 0's data files in the game's data folder (the
// input's first byte chooses which: the cities file, the city's world, its
// traffic splines or one of the models its districts, sky, traffic, ambient
// life, adverts and weather load), the city view loaded among the screens
// with the icon overlay, then updated and drawn for three seconds.

#include <iterator>
#include <memory>
#include <string_view>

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

void playCity(fuzz::GameShell& shell, std::string_view input) {
    shell.WriteData(fuzz::kCityFiles[fuzz::TakeKind(input, std::size(fuzz::kCityFiles))], input);
    fuzz::GameWorld world({});
    if (!world.Ready()) return;
    world.UseFakeServices();
    MainFramework& app = world.App();
    app.screens = new ScreenManager();
    app.screens->AddChild(new CityIconsScreen());
    auto city = std::make_unique<SKCity>();
    app.screens->AddChild(city.get());
    if (!city->Load(0)) return;
    for (int frame = 0; frame < kCityFrames; ++frame) {
        city->Update(kCityStep);
        city->Render();
    }
}

}  // namespace

VELLORAN_FUZZ_TARGET(city_play) { return fuzz::RunGame(data, size, playCity); }
