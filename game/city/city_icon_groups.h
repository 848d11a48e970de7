#pragma once
// The five bars of the city icon overlay: the districts, the player's
// shops, the rivals, the wholesalers with the Don, and the influence
// overlays' switch.

#include "game/city/city_icon_group.h"

class DistrictIconGroup : public CityIconGroup {
public:
    // The bar's header tooltip.
    static constexpr int kHeaderText = 8970;
    DistrictIconGroup();
    bool Init(CityIconsScreen* screen) override;
    bool OnClick(MouseDevice* mouse, float x, float y, int button, int down, int up) override;

protected:
    bool TooltipText(int type, std::u16string* text) const override;
};

class ShopIconGroup : public CityIconGroup {
public:
    // Tooltips by item: the header, then the four shops.
    static constexpr int kTooltipTexts[5] = {8969, 8965, 8966, 8967, 8968};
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
    static constexpr int kHeaderText = 8964;
    CompetitorIconGroup();
    bool Init(CityIconsScreen* screen) override;
    bool OnClick(MouseDevice* mouse, float x, float y, int button, int down, int up) override;

protected:
    bool TooltipText(int type, std::u16string* text) const override;
};

class WholesaleIconGroup : public CityIconGroup {
public:
    // Tooltips by item: the three wholesalers, then the Don.
    static constexpr int kTooltipTexts[4] = {8960, 8961, 8962, 8963};
    // The Don's mood in the city's tooltip line.
    static constexpr int kDonMoodText = 8971;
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
    static constexpr int kTooltipText = 8972;
    InfluenceIconGroup();
    bool Init(CityIconsScreen* screen) override;
    bool OnClick(MouseDevice* mouse, float x, float y, int button, int down, int up) override;

protected:
    bool TooltipText(int type, std::u16string* text) const override;
    RwTex* HeaderHilight() const override;
};
