#pragma once
// A game menu screen's OpenGL fixture with a game in play: the fake game
// services, the application over the engine's camera and a game session
// over a fresh company. A test's SetUp calls StartGame after the toolkit;
// its TearDown lets go of its screen first, then calls this TearDown.

#include <cstdint>
#include <memory>

#include "game/fakes/fake_services.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_services.h"
#include "game/model/game_session.h"
#include "tests/support/gl/gl_menu_fixture.h"
#include "tests/support/gl/gl_window.h"

namespace test {

class GlGameMenuFixture : public GlMenuFixture {
protected:
    using GlMenuFixture::GlMenuFixture;

    void StartGame(int32_t width, int32_t height) {
        FakeGame_InstallGameServices();
        StartApplication(std::make_unique<GlWindowVideo>(engine.camera, width, height));
        GetGame().company = std::make_unique<Company>(CompanyState{});
        CreateGameSession();
    }
    void TearDown() override {
        DestroyGameSession();
        GetGame().company.reset();
        SetGameServices(nullptr);
        GlMenuFixture::TearDown();
    }
};

}  // namespace test
