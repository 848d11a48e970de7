#pragma once
// The time menu (screen 12): the always-present panel of the city, shop and
// organiser modes with the three speed buttons, the cash, the average shop
// reputation as a bar, the working day's clock dial top left and the day
// top right. It carries the money pop-ups every change of the player's
// cash in the shop and the city floats over the cash display, each with a
// coin sound. One per program, made by the screen factory.

#include <array>
#include <cstdint>
#include <string>

#include "framework/app/text_key.h"
#include "framework/scene/resource_owners.h"
#include "framework/ui/menu_page.h"
#include "game/model/text_ids.h"
#include "game/screens/money_popups.h"

struct GameServices;
struct RwVec3;

class TimeMenu : public MenuPage {
public:
    static constexpr const char* kAnimation = "Menus/TimeMenu/LeftMenu.anm";
    static constexpr TextKey kMoneyText{TextId::kMoney};
    static constexpr TextKey kFirstWeekdayText{9747};
    static constexpr TextKey kDayText{18688};
    // The average reputation's share of the cap fills this many units.
    static constexpr int32_t kBarWidth = 149;
    // Cash below this many hundredths pulses red.
    static constexpr int32_t kLowCash = 100000;

    TimeMenu();
    ~TimeMenu() override;

    int GetID() override { return ScreenId::TimeMenu; }
    // False when the page's base or its animation fails; missing pictures
    // are drawn as nothing.
    bool Init() override;
    bool Cleanup() override;
    bool Update(float dt) override;
    bool Render() override;
    void RegisterHandlers(Rt2dPlayer* player) override;

    // Floats the amount (hundredths) over the cash and, while the menu is
    // shown and no mini-game runs, plays a coin sound, at the place when
    // one is given.
    void AddMoneyPopup(int32_t cents, const RwVec3* position);
    void ClearMoneyPopups() { popups_.Clear(); }
    // The speed buttons' work: the context menu fades, then the speed
    // setting changes unless a tutorial runs.
    void SetSpeedFromButton(int setting);

    // The bar's width for an average reputation.
    static int32_t BarWidth(float averageReputation, float cap);
    // Green and blue of the low-cash pulse at that run time (red stays full).
    static uint8_t CashPulse(float totalTime);
    // The first hand's angle in degrees at that time of day (0 at 09:00,
    // 60 at 17:00).
    static float HandAngle(float timeOfDay);
    // The weekday's name; empty outside 0..6.
    const std::u16string& WeekdayName(int32_t weekday) const;

    // The pop-ups floating now, oldest first.
    const MoneyPopups& Popups() const { return popups_; }

private:
    void OnNormalSpeed(Rt2dMessage* message);
    void OnFastSpeed(Rt2dMessage* message);
    void OnFastestSpeed(Rt2dMessage* message);
    void OnRollOver(Rt2dMessage* message);

    void ReleaseTextures();
    void RenderReputationBar(float height);
    void RenderTexts(float width);
    void RenderDial();

    MoneyPopups popups_;
    SurfaceOwner dial_;
    SurfaceOwner reputationBackground_;
    // Loaded with the others and never drawn.
    SurfaceOwner reputationLow_;
    int font_ = 0;
    std::array<std::u16string, 7> weekdayNames_;
};

// The program's time menu; null when there is none.
TimeMenu* FindTimeMenu();

// The money pop-ups the shop and the city add, and the new game's clearing.
void TimeMenu_FillGameServices(GameServices& services);
