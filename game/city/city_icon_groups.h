#pragma once
// The five bars of the city icon overlay: the districts, the player's
// shops, the rivals, the wholesalers with the Don, and the influence
// overlays' switch.

#include "framework/app/text_key.h"
#include "game/city/city_icon_group.h"

class DistrictIconGroup : public CityIconGroup {
public:
    // The bar's header tooltip.
    static constexpr TextKey kHeaderText{8970};
    DistrictIconGroup();
    bool Init(CityIconsScreen* screen) override;
    bool OnClick(MouseDevice* mouse, float x, float y, int button, int down, int up) override;

protected:
    bool TooltipText(int type, std::u16string* text) const override;
};

class ShopIconGroup : public CityIconGroup {
public:
    // Tooltips by item: the header, then the four shops.
    static constexpr TextKey kTooltipTexts[5] = {TextKey{8969}, TextKey{8965}, TextKey{8966},
                                                 TextKey{8967}, TextKey{8968}};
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
    static constexpr TextKey kHeaderText{8964};
    CompetitorIconGroup();
    bool Init(CityIconsScreen* screen) override;
    bool OnClick(MouseDevice* mouse, float x, float y, int button, int down, int up) override;

protected:
    bool TooltipText(int type, std::u16string* text) const override;
};

class WholesaleIconGroup : public CityIconGroup {
public:
    // Tooltips by item: the three wholesalers, then the Don.
    static constexpr TextKey kTooltipTexts[4] = {TextKey{8960}, TextKey{8961}, TextKey{8962},
                                                 TextKey{8963}};
    // The Don's mood in the city's tooltip line.
    static constexpr TextKey kDonMoodText{8971};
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
    static constexpr TextKey kTooltipText{8972};
    InfluenceIconGroup();
    bool Init(CityIconsScreen* screen) override;
    bool OnClick(MouseDevice* mouse, float x, float y, int button, int down, int up) override;

protected:
    bool TooltipText(int type, std::u16string* text) const override;
    RwTex* HeaderHilight() const override;
};
