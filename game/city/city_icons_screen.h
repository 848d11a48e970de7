#pragma once
// The icon overlay drawn above the city (screen 5): five bars centred at the
// top of the window (districts, the player's shops, rivals, wholesalers
// with the Don, the influence switch). A click on an item selects it in the
// city and flies the camera there; one icon at a time is highlighted. The
// city view and the districts select through it and read its open group.
// Made once with the other screens; its icons are rebuilt for each city.

#include <cstdint>

#include "framework/app/screen.h"
#include "game/city/city_icon_groups.h"

struct RwCamera;
struct RwTex;

class CityIconsScreen : public Screen {
public:
    static constexpr int kDistricts = 0x4000;
    static constexpr int kStores = 0x4001;
    static constexpr int kRivals = 0x4002;
    static constexpr int kSpecials = 0x4003;
    static constexpr int kInfluence = 0x4004;

    CityIconsScreen();
    ~CityIconsScreen() override;

    int GetID() override { return ScreenId::CityIcons; }
    // Builds the icons of the current city; false when a group or a
    // highlight cannot start.
    bool Init() override;
    bool Cleanup() override;
    bool Update(float dt) override;
    bool Render() override;
    bool OnActivate(bool) override { return true; }
    bool OnKey(KeyboardDevice*, int, bool) override { return false; }
    bool OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed, int released) override;

    // Rebuilds the icons when asked (after a city is loaded).
    void Reload(int city, bool rebuild);
    // Opens the group when closed and moves the single highlight to its icon
    // at index (0 is the group's header); null when nothing is highlighted.
    CityIcon* SelectIcon(int groupId, int index);
    CityIconGroup* GetGroup(int groupId);
    void CloseOpenGroup();

    // The open group (0 none) and the one highlighted item or header,
    // shared by the groups.
    int32_t OpenGroupId() const { return openGroupId_; }
    CityIcon* HighlightedIcon() const { return highlightedIcon_; }
    // A group's bar opened: the one open before closes.
    void GroupOpened(int groupId);
    // A group's bar closed.
    void GroupClosed(int groupId);
    // The single highlight moves to icon (none when null).
    void MoveHighlight(CityIcon* icon);
    // The highlighted icon is being deleted with its group.
    void ForgetHighlight() { highlightedIcon_ = nullptr; }
    // The rival bar, which the city fills with the rivals' stores.
    CompetitorIconGroup& Rivals() { return competitorGroup_; }
    // Drawn over a header and over an item.
    RwTex* LargeHilight() const { return largeHilight_; }
    RwTex* SmallHilight() const { return smallHilight_; }

private:
    friend class CityIconsScreenTestSeam;

    uint8_t OpenSelectionGroup() const;

    DistrictIconGroup districtGroup_;
    ShopIconGroup shopGroup_;
    CompetitorIconGroup competitorGroup_;
    WholesaleIconGroup wholesaleGroup_;
    InfluenceIconGroup influenceGroup_;
    RwTex* largeHilight_ = nullptr;
    RwTex* smallHilight_ = nullptr;
    RwCamera* overlayCamera_ = nullptr;
    int32_t openGroupId_ = 0;
    CityIcon* highlightedIcon_ = nullptr;
    // The groups in their drawing and click order.
    CityIconGroup* const groups_[5];
};

// Screen 5 of the application's screen manager; null when there is none.
CityIconsScreen* FindCityIcons();
