#pragma once

// The accounts and loans pages inside the real organiser, as the program
// runs them: the organiser and a popup queue among the screens of a screen
// manager that receives the input, opened over the city mode, the
// organiser's game services and page-turn hooks installed, the 2D layer
// drawing at once, the sounds recorded, and a language table giving every text of the pages a line
// of its own.

#include <string>
#include <vector>

#include "framework/app/screen_manager.h"
#include "game/screens/organiser/accounts_page.h"
#include "game/screens/organiser/loans_page.h"
#include "game/screens/organiser/pda_screen.h"
#include "tests/support/engine_call_log.h"
#include "tests/support/model/game_model_fixture.h"
#include "tests/support/ui/page_driver.h"
#include "tests/support/ui/recording_sound.h"

namespace money_test {

inline constexpr int kMain = 0x8001;
inline constexpr int kAccounts = 0x8004;
inline constexpr int kLoans = 0x8005;
inline constexpr int kAdvertising = 0x8006;
inline constexpr char kBeep[] = "MenuSounds/SelectedBeep";
inline constexpr char kDistress[] = "Bleeps/distressed_beep2";
// The page's origin in the 1024 x 768 window.
inline constexpr int kPageX = 112;
inline constexpr int kPageY = 84;

class MoneyPageTest : public model_kit::GameModelTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the organiser over the city and turns from Main to the page.
    void OpenAt(int pageId);
    AccountsPage& Accounts() const;
    LoansPage& Loans() const;
    const std::vector<int>& History() const { return organiser->GetHistory(); }
    int Mode() const { return app->screens->GetMode(); }
    // The pointer at a point of the page.
    void PointAtPage(int x, int y) { driver->PointAt(kPageX + x, kPageY + y); }
    // A left click where the pointer is.
    void Click() {
        driver->LeftDown();
        driver->LeftUp();
    }
    // The open box's text, empty when none is open.
    std::u16string BoxText() const;
    int Beeps() const;
    // The page's draws (the animation's among them).
    std::vector<test::EngineCall> Rendered(MenuPage& page);

    PdaScreen* organiser = nullptr;  // owned by the screen manager
    test::RecordingSound sound;
    test::PageDriver* driver = nullptr;
};

}  // namespace money_test
