#pragma once

// The organiser's pages as the program runs them: the organiser (and, unless
// left out, a popup queue) among the screens of a screen manager that
// receives the input, opened over the city mode, the organiser's game
// services and page-turn hooks installed, the sounds recorded, and the
// language table each program gives its pages.

#include <span>
#include <string>
#include <vector>

#include "framework/app/screen_manager.h"
#include "framework/app/text_key.h"
#include "game/model/page_ids.h"
#include "game/screens/organiser/pda_screen.h"
#include "tests/support/engine_call_log.h"
#include "tests/support/model/game_model_fixture.h"
#include "tests/support/ui/page_driver.h"
#include "tests/support/ui/recording_sound.h"

struct GameServices;
class PopupBox;

namespace test {

inline constexpr int kOrganiserMain = PdaPageId::Main;
inline constexpr char kSelectedBeep[] = "MenuSounds/SelectedBeep";
// The page's origin in the 1024 x 768 window.
inline constexpr int kPageX = 112;
inline constexpr int kPageY = 84;

// What the tutorial heard, with the page on top when it heard it.
struct TutorialReport {
    std::string action;
    int topPage = 0;
    bool operator==(const TutorialReport&) const = default;
};

// What a program's pages run among.
struct OrganiserSetting {
    bool popupQueue = true;     // a popup queue screen under the organiser
    bool layers = true;         // the 2D layers drawing at once
    bool hearTutorial = false;  // the tutorial's reports kept in `reports`
};

class OrganiserPageTest : public model_kit::GameModelTest {
protected:
    explicit OrganiserPageTest(OrganiserSetting setting = OrganiserSetting(),
                               test::ShellBackend backend = test::ShellBackend::Recording)
        : GameModelTest(backend), setting_(setting) {}
    void SetUp() override;
    void TearDown() override;
    // The program's language table, read once the model is up.
    virtual void ReadPageTexts() {}

    // Lines of "group entry name text" read as the language table.
    static void ReadTexts(std::span<const char* const> lines);
    static void ReadTexts(const std::string& table);

    // Opens the organiser over the city and turns from Main to the page
    // (0: stays on Main).
    void OpenAt(int pageId);
    template <class Page>
    Page& PageOf(int pageId) const {
        return *static_cast<Page*>(organiser->FindPage(pageId));
    }
    const std::vector<int>& History() const { return organiser->GetHistory(); }
    int Mode() const { return app->screens->GetMode(); }
    // The pointer at a point of the page.
    void PointAtPage(int x, int y) { driver->PointAt(kPageX + x, kPageY + y); }
    // A left click where the pointer is.
    void Click() {
        driver->LeftDown();
        driver->LeftUp();
    }
    int Played(const std::string& name) const;
    int Beeps() const { return Played(kSelectedBeep); }
    // The box's first line, empty when it is not open.
    static std::u16string BoxText(const PopupBox& box);
    // The fixtures' tables' stand-in for text key id: "t" and the key.
    static std::u16string StandInText(TextKey id) {
        const std::string text = "t" + std::to_string(static_cast<int32_t>(id));
        return {text.begin(), text.end()};
    }
    // The page's draws (the animation's among them).
    static std::vector<test::EngineCall> Rendered(MenuPage& page);

    PdaScreen* organiser = nullptr;  // owned by the screen manager
    test::RecordingSound sound;
    test::PageDriver* driver = nullptr;
    static std::vector<TutorialReport> reports;

private:
    OrganiserSetting setting_;
};

}  // namespace test
