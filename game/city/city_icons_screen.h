#pragma once
// The icon overlay drawn above the city (screen 5): groups of districts,
// stores, rivals and special places. The city view and the districts select
// through it and read its open group.

#include <cstdint>

#include "framework/app/screen.h"

class CityIconsScreen : public Screen {
public:
    static constexpr int kDistricts = 0x4000;
    static constexpr int kStores = 0x4001;
    static constexpr int kRivals = 0x4002;
    static constexpr int kSpecials = 0x4003;

    int GetID() override { return ScreenId::CityIcons; }

    // Opens the group when closed and moves the single highlight to its icon
    // at index (0 is the group's header: no item highlighted).
    virtual void SelectIcon(int groupId, int index) = 0;
    virtual void CloseOpenGroup() = 0;

    int32_t openGroupId = 0;
};

// Screen 5 of the application's screen manager; null when there is none.
CityIconsScreen* FindCityIcons();
