#pragma once
// The game's world as the game-level tests build it, for one input: the
// video subsystem open on a fake window with its rasters at a size, the
// texture hooks and both style guides, then for the shop's and city's
// targets the company, its tables and city 0 read, and the application.
// A step the input's files break stops the building: Ready() is false, and
// the world takes down only what it built.

#include <memory>

#include "game/model/game_services.h"
#include "platform/win32/fake_window.h"

class MainFramework;
class VideoSubsystem;

namespace fuzz {

struct WorldSetup {
    int width = 1024;
    int height = 768;
    // The company with its tables and city 0 (the shop tests' world).
    bool company = true;
    // The render layers, which the title's scene draws into.
    bool layers = false;
};

class GameWorld {
public:
    explicit GameWorld(const WorldSetup& setup);
    ~GameWorld();
    GameWorld(const GameWorld&) = delete;
    GameWorld& operator=(const GameWorld&) = delete;

    bool Ready() const { return app_ != nullptr; }
    MainFramework& App() const { return *app_; }
    win32::FakeWindow& Window() { return window_; }
    // The recording fakes of the game services with the shop library's own
    // (its views real), as the shop view tests install them.
    void UseShopServices();
    // The recording fakes alone, as the city tests install them.
    void UseFakeServices();
    // City 0 read again into the company from the cities file as it is now;
    // false, the company's city kept, when it cannot be read.
    bool ReadCity();

private:
    bool Build(const WorldSetup& setup);

    win32::FakeWindow window_;
    std::unique_ptr<VideoSubsystem> video_;
    bool open_ = false;
    bool rasters_ = false;
    bool company_ = false;
    bool layers_ = false;
    bool services_ = false;
    GameServices serviceTable_{};
    MainFramework* app_ = nullptr;
};

}  // namespace fuzz
