#pragma once

// The advertising and reputation pages inside the real organiser, as the
// program runs them: the organiser among the screens of a screen manager
// that receives the input, its game services and hooks installed, a
// language table giving each text the pages use a line of its own, the
// layers drawing at once into a recorder, and the sounds recorded.

#include <string>
#include <vector>

#include "framework/app/screen_manager.h"
#include "game/screens/organiser/pda_screen.h"
#include "tests/support/model/game_model_fixture.h"
#include "tests/support/ui/page_driver.h"
#include "tests/support/ui/recording_sound.h"

namespace reputation_test {

inline constexpr int kMain = 0x8001, kPlayer = 0x8002, kCompetitors = 0x8003, kAdvertising = 0x8006;

// A flat quad drawn into the 2D layer: its rectangle and the colours of its
// left and right edges (0xAARRGGBB).
struct Quad {
    float x, y, width, height;
    uint32_t left, right;
};

class OrganiserPageTest : public model_kit::GameModelTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the organiser (mode 4 over the city) and turns to the page from
    // Main (0: stays on Main).
    void OpenAt(int pageId);
    template <class Page>
    Page& PageOf(int id) const {
        return *static_cast<Page*>(organiser->FindPage(id));
    }
    const std::vector<int>& History() const { return organiser->GetHistory(); }
    int Mode() const { return app->screens->GetMode(); }
    // The page's render, as the quads it drew.
    static std::vector<Quad> Drawn(MenuPage& page);

    PdaScreen* organiser = nullptr;  // owned by the screen manager
    test::RecordingSound sound;
    test::PageDriver* driver = nullptr;
};

}  // namespace reputation_test
