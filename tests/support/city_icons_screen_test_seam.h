#pragma once
// The one way the tests reach into the icon overlay, for the situations its
// bars cannot reach in a few steps. Each function is named after the
// situation it makes.

#include "game/city/city_icons_screen.h"

class CityIconsScreenTestSeam {
public:
    // The city reads the group as the open one while its bar has not slid
    // out (no slide, no sound, the group's own flag untouched).
    static void ReadGroupAsOpen(CityIconsScreen& icons, int groupId) {
        icons.openGroupId_ = groupId;
    }
};
