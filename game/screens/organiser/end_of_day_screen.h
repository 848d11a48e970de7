#pragma once

// The end-of-day report (screen 0x8018, game mode 7): owns its two pages
// and shows one at a time, the day's money first. The game session opens it
// at the end of a working day; closing it returns to the mode it covered,
// gives the organiser back the page and history it showed, and lets the
// session's after-day step run.

#include <map>
#include <memory>
#include <vector>

#include "framework/app/screen.h"

class MenuPage;
struct GameServices;

class EndOfDayScreen : public Screen {
public:
    EndOfDayScreen();
    ~EndOfDayScreen() override;

    int GetID() override { return ScreenId::EndOfDay; }
    // Makes, registers and starts both pages.
    bool Init() override;
    bool Cleanup() override;
    // The page shown only; after drawing, the pointer is let go and the
    // default cursor comes back.
    bool Update(float dt) override;
    bool Render() override;
    bool OnResize(int width, int height) override;
    // Opening starts on the day's money again.
    bool OnActivate(bool active) override;
    // The page shown hears of it; its active flag is left alone.
    bool SetShown(bool shown) override;
    bool OnKey(KeyboardDevice* keyboard, int key, bool down) override;
    bool OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed, int released) override;

    // The page is activated and shown; the page shown before hears of its
    // deactivation first when deactivateCurrent is not 0. An id with no page
    // changes nothing.
    void ShowPage(int pageId, int deactivateCurrent);
    // 0 when no page is shown.
    int GetShownPageId() const { return pageList_.empty() ? 0 : pageList_.front(); }
    // Null for an id with no page.
    MenuPage* FindPage(int pageId) const;

private:
    MenuPage* ShownPage() const { return FindPage(GetShownPageId()); }

    std::map<int, std::unique_ptr<MenuPage>> pages_;
    // The first entry is the page shown.
    std::vector<int> pageList_;
};

// The program's report, null when there is none.
EndOfDayScreen* FindEndOfDayScreen();

// Closes the report, from whichever page: the beep, the next day's
// takings start at 0, every player shop of the city forgets the day's
// sales, the screen manager goes back, the organiser gets its page and
// history again, and the session's after-day step runs. From the day's
// money with the Don's room open in the city, the city controls go off.
void EndOfDay_CloseReport(bool fromDailyAccounts);

// The session's way to open the report.
void EndOfDay_FillGameServices(GameServices& services);
