#pragma once

// The application's screen container: enters game modes (which screens are
// active and visible, and on top) and runs the screens each frame, with the
// views of the player's hidden shops simulated in turn.

#include "framework/app/screen_container.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace GameMode {
inline constexpr int City = 1;
inline constexpr int Shop = 2;
inline constexpr int Title = 3;
inline constexpr int Organiser = 4;
inline constexpr int OrganiserAlone = 5;
inline constexpr int CountryMap = 6;
inline constexpr int EndOfDay = 7;
inline constexpr int Story = 8;
inline constexpr int MiniGame = 9;
}  // namespace GameMode

class ScreenManager : public ScreenContainer {
public:
    // clearColourToo: the application's flag that the country map and story
    // modes set (null: none).
    explicit ScreenManager(bool* clearColourToo = nullptr);
    ~ScreenManager() override;

    bool Init() override;
    bool Cleanup() override;
    // False, running nothing, from within an update under way.
    bool Update(float dt) override;
    bool Render() override;

    void SetMode(int mode);
    void Back();
    // Every shop view active, only the current shop's visible: a mode
    // whose own set leaves them out keeps the shop it covers running.
    void ShowCurrentShopView();
    // The current mode, 0 when none.
    int GetMode() const;
    Screen* FindVisibleShopView();

private:
    enum class ShopViewRule { None, City, Shop };

    ShopViewRule BuildModeSet(int mode);
    void ApplyShopViewRule(ShopViewRule rule);
    void UpdateScreens(float dt);

    static constexpr size_t kMostModes = 4;
    static constexpr int kMostShopViews = 4;

    bool* clearColourToo_;
    std::deque<int> modes_;
    float accumulators_[kMostShopViews] = {};
    int32_t turn_ = 0;
    // Reused by every walk, so a frame allocates nothing once they have grown.
    std::vector<int> modeSet_;
    std::vector<Screen*> snapshot_;
    // An update is under way (its walk holds snapshot_).
    bool updating_ = false;
    std::vector<Screen*> ordered_;
};
