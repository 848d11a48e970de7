#pragma once

// The end-of-day report among the organiser's screens over the model kit's
// game, with a real game session whose day end opens it, and a language
// table giving every text the screens print a line of its own. What the
// fakes record is dropped after each test.

#include <string>
#include <vector>

#include "game/fakes/fake_log.h"
#include "game/model/game.h"
#include "game/model/game_services.h"
#include "game/model/game_session.h"
#include "game/screens/organiser/end_of_day_pages.h"
#include "game/screens/organiser/end_of_day_screen.h"
#include "tests/support/organiser/organiser_page_fixture.h"

namespace end_of_day_test {

using test::kPageX;
using test::kPageY;
inline constexpr int kMain = test::kOrganiserMain;
inline constexpr int kDailyAccounts = EndOfDayPageId::DailyAccounts;
inline constexpr int kHottestProduct = EndOfDayPageId::HottestProduct;

inline constexpr const char* kTexts[] = {"38 3 Money M%.2f", "38 4 Number N%d",
                                         "49 0 ObjectiveNumber Task %d",
                                         "50 0 NoProduct Nothing sold"};

class EndOfDayTest : public test::OrganiserPageTest {
protected:
    void SetUp() override {
        OrganiserPageTest::SetUp();
        GameServices services = GetGameServices();
        EndOfDay_FillGameServices(services);
        SetGameServices(&services);
        CreateGameSession();
        Session().Resume();
        report = new EndOfDayScreen();
        ASSERT_TRUE(report->Init());
        ASSERT_TRUE(app->screens->AddChild(report));
    }
    void TearDown() override {
        FakeLog_SetRecording(false);
        FakeLog_Clear();
        DestroyGameSession();
        OrganiserPageTest::TearDown();
    }
    void ReadPageTexts() override { ReadTexts(kTexts); }

    static GameSession& Session() { return *GetGame().session; }
    DailyAccounts& Accounts() const {
        return *static_cast<DailyAccounts*>(report->FindPage(kDailyAccounts));
    }
    HottestProduct& Hottest() const {
        return *static_cast<HottestProduct*>(report->FindPage(kHottestProduct));
    }
    // The session's clock just past 17:00 and one update: the day ends.
    static void EndTheDay() {
        GameSession& session = Session();
        session.SetTime(session.GetTime() - session.GetTimeOfDay() + GameClock::kEvening + 1.0f);
        session.Update(0.0f);
    }
    // One frame of the screens.
    void Frame(float dt) { app->screens->Update(dt); }

    EndOfDayScreen* report = nullptr;  // the screen manager's
};

}  // namespace end_of_day_test
