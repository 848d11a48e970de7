#pragma once

// The main page inside the real organiser (no popup queue among the screens,
// no 2D layers), the tutorial's reports recorded with the page on top when
// each came.

#include <string>
#include <vector>

#include "game/screens/organiser/main_page.h"
#include "tests/support/organiser/organiser_page_fixture.h"

namespace main_page_test {

using test::TutorialReport;

class MainPageTest : public test::OrganiserPageTest {
protected:
    MainPageTest()
        : OrganiserPageTest({.popupQueue = false, .layers = false, .hearTutorial = true}) {}

    // Opens the organiser (mode 4 over the city); its main page shown.
    void OpenOrganiser() { OpenAt(0); }
    MainPage& Main() const { return PageOf<MainPage>(test::kOrganiserMain); }
};

}  // namespace main_page_test
