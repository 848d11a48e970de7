#pragma once

// The end-of-day report's two pages, owned by the end-of-day screen: the
// day's money (DailyAccounts, 0x801a) and the current shop's best-selling
// product of the day (HottestProduct, 0x8019). Both are centred menu pages
// taking every mouse event; Esc, their exit button or 60 seconds open
// close the whole report.

#include <cstdint>
#include <string>

#include "framework/app/text_key.h"
#include "framework/ui/menu_page.h"
#include "game/model/page_ids.h"
#include "game/model/text_ids.h"

// The day's money in hundredths.
struct DayFigures {
    int32_t cash = 0;
    int32_t totalCosts = 0;
    int32_t stockPurchases = 0;
    int32_t wages = 0;
    int32_t profit = 0;
};

// The current shop's day.
struct ProductFigures {
    int32_t unitsSold = 0;
    int32_t productId = -1;
    std::u16string name;
    int32_t takings = 0;
    int32_t dayCount = 0;
};

class EndOfDayPage : public MenuPage {
public:
    static constexpr float kOpenSeconds = 60.0f;
    static constexpr TextKey kMoneyText{TextId::kAmount};
    static constexpr TextKey kNumberText{TextId::kInteger};

    // Centred while active with an animation.
    bool OnResize(int width, int height) override;
    // Esc down closes the report.
    bool OnKey(KeyboardDevice* keyboard, int key, bool down) override;
    // Every event is the page's.
    bool OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed, int released) override;

protected:
    // The context menu closed, the animation loaded when the page has none
    // (false when it cannot be), the page centred in the window.
    bool Open(const char* animation);
    // Counts the open time; true when the time-out closed the report.
    bool CountOpenTime(float dt);
    void RestartOpenTime() { openTime_ = 0.0f; }
    // The page's fields cleared, then the whole report closed.
    virtual void Close() = 0;
    void OnExit(Rt2dMessage*) { Close(); }
    void RollOver(Rt2dMessage*);

private:
    float openTime_ = 0.0f;
};

class DailyAccounts : public EndOfDayPage {
public:
    DailyAccounts();

    int GetID() override { return EndOfDayPageId::DailyAccounts; }
    // Activation: the game speed to normal, the figures cleared and the
    // shops' day costs read now, before the day end's site pass clears
    // them; deactivation does nothing.
    bool OnActivate(bool active) override;
    // The figures are taken at the first update of a showing.
    bool Update(float dt) override;
    bool Render() override;
    void RegisterHandlers(Rt2dPlayer* player) override;

    // The company's day now, the stock purchases as read at activation.
    static DayFigures TakeFigures(int32_t stockPurchases);
    const DayFigures& Figures() const { return figures_; }
    // The figures of this showing are taken (at its first update).
    bool FiguresTaken() const { return figuresTaken_; }

private:
    void Close() override;
    void ClearFigures();
    void OnInventorySales(Rt2dMessage*);

    DayFigures figures_;
    bool figuresTaken_ = false;
};

class HottestProduct : public EndOfDayPage {
public:
    HottestProduct();

    int GetID() override { return EndOfDayPageId::HottestProduct; }
    // Activation takes the product figures; it leaves the game speed alone.
    bool OnActivate(bool active) override;
    bool Update(float dt) override;
    bool Render() override;
    void RegisterHandlers(Rt2dPlayer* player) override;

    // The current shop's day (only the takings without one); the shop is
    // only read.
    static ProductFigures TakeFigures();
    const ProductFigures& Figures() const { return figures_; }

private:
    void Close() override;
    void ClearFigures();

    ProductFigures figures_;
};
