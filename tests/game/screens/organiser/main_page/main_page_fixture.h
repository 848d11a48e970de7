#pragma once

// The main page inside the real organiser, as the program runs it: the
// organiser among the screens of a screen manager that receives the input,
// opened over the city mode, the organiser's game services and hooks
// installed, the tutorial's reports recorded with the page on top when each
// came, and the sounds recorded.

#include <string>
#include <vector>

#include "framework/app/screen_manager.h"
#include "game/screens/organiser/main_page.h"
#include "game/screens/organiser/pda_screen.h"
#include "tests/support/model/game_model_fixture.h"
#include "tests/support/ui/page_driver.h"
#include "tests/support/ui/recording_sound.h"

namespace main_page_test {

struct TutorialReport {
    std::string action;
    int topPage = 0;
    bool operator==(const TutorialReport&) const = default;
};

class MainPageTest : public model_kit::GameModelTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the organiser (mode 4 over the city); its main page shown.
    void OpenOrganiser();
    MainPage& Main() const;
    const std::vector<int>& History() const { return organiser->GetHistory(); }
    int Mode() const { return app->screens->GetMode(); }

    PdaScreen* organiser = nullptr;  // owned by the screen manager
    test::RecordingSound sound;
    test::PageDriver* driver = nullptr;
    static std::vector<TutorialReport> reports;
};

}  // namespace main_page_test
