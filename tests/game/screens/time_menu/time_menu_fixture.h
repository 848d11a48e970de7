#pragma once

// The time menu as the program runs it: made and initialised over the
// generated data, among the screens of a screen manager, the fakes' game
// services with the menu's own pop-up entries, the render layers running
// and the sounds recorded with where they play.

#include <string>
#include <vector>

#include "framework/app/screen_manager.h"
#include "game/screens/time_menu.h"
#include "tests/support/engine_call_log.h"
#include "tests/support/model/game_model_fixture.h"
#include "tests/support/ui/recording_sound.h"

namespace time_menu_test {

// Keeps the distances of each positional sound too.
class PlacedSound : public test::RecordingSound {
public:
    struct Placed {
        std::string name;
        float x, y, z, nearDistance, farDistance;
    };
    SoundInstance* PlayWith(const char* name, const float* at, float nearDistance,
                            float farDistance) override {
        placed.push_back({name, at[0], at[1], at[2], nearDistance, farDistance});
        return RecordingSound::PlayWith(name, at, nearDistance, farDistance);
    }
    std::vector<Placed> placed;
};

class TimeMenuTest : public model_kit::GameModelTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // One render of the menu; the 2D draws it sent.
    std::vector<test::EngineCall> Rendered();
    bool Logged(const std::string& line) const;

    TimeMenu* menu = nullptr;  // owned by the screen manager
    PlacedSound sound;
};

}  // namespace time_menu_test
