#pragma once
// The five bars of the city icon overlay: the districts, the player's
// shops, the rivals, the wholesalers with the Don, and the influence
// overlays' switch.

#include "game/city/city_icon_group.h"

class DistrictIconGroup : public CityIconGroup {
public:
    DistrictIconGroup();
    bool Init(CityIconsScreen* screen) override;
    bool OnClick(MouseDevice* mouse, float x, float y, int button, int down, int up) override;

protected:
    bool TooltipText(int type, std::u16string* text) const override;
};

class ShopIconGroup : public CityIconGroup {
public:
    ShopIconGroup();
    bool Init(CityIconsScreen* screen) override;
    bool OnClick(MouseDevice* mouse, float x, float y, int button, int down, int up) override;
    // Item i is enabled exactly while shop view i - 1 exists.
    bool Update(float dt) override;

protected:
    bool TooltipText(int type, std::u16string* text) const override;
};

class CompetitorIconGroup : public CityIconGroup {
public:
    CompetitorIconGroup();
    bool Init(CityIconsScreen* screen) override;
    bool OnClick(MouseDevice* mouse, float x, float y, int button, int down, int up) override;

protected:
    bool TooltipText(int type, std::u16string* text) const override;
};

class WholesaleIconGroup : public CityIconGroup {
public:
    WholesaleIconGroup();
    bool Init(CityIconsScreen* screen) override;
    bool OnClick(MouseDevice* mouse, float x, float y, int button, int down, int up) override;
    // The city's tooltip line gives the Don's mood in percent.
    static void ShowDonMood();

protected:
    bool TooltipText(int type, std::u16string* text) const override;
};

class InfluenceIconGroup : public CityIconGroup {
public:
    InfluenceIconGroup();
    bool Init(CityIconsScreen* screen) override;
    bool OnClick(MouseDevice* mouse, float x, float y, int button, int down, int up) override;

protected:
    bool TooltipText(int type, std::u16string* text) const override;
    RwTex* HeaderHilight() const override;
};
