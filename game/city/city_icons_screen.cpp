#include "game/city/city_icons_screen.h"

#include "framework/app/main_framework.h"

CityIconsScreen* FindCityIcons() {
    return dynamic_cast<CityIconsScreen*>(GetScreenById(ScreenId::CityIcons));
}
