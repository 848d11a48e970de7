#pragma once
// The radial menu (screen 3, of the city and shop modes): the small menu in
// the bottom right corner whose six buttons switch the shop's kitchen
// camera, step the camera, open the organiser, go between the city and the
// shop, open the in-game menu and show or hide the heads-up display; H, P
// and V do three of them. Buttons that cannot act lie under grey squares
// that take their clicks. One per program, made by the screen factory.

#include <cstdint>

#include "framework/scene/resource_owners.h"
#include "framework/ui/menu_page.h"

class RadialMenu : public MenuPage {
public:
    static constexpr const char* kAnimation = "Menus/RadialMenu/RadialMenu2.anm";
    static constexpr const char* kHelpTopic = "radialmenu";
    static constexpr const char* kClickSound = "Druvo/Button Events/Radial Menu/Click";
    // The camera button's and the kitchen square's names of the click and
    // the roll-over.
    static constexpr const char* kCameraClickSound = "Druvo/Radial Menu/Click";
    static constexpr const char* kKitchenRollOverSound = "Druvo/Radial Menu/Roll Over";

    // What the squares cover now.
    struct Conditions {
        bool noShops = false;      // the city has no player shop
        bool noStaffGirl = false;  // no current shop, or no girl works in it
        bool inCity = false;       // the city view is visible
        bool kitchenOff = false;   // in the city, no current shop or below level 3
        bool kitchenCameraOn = false;
    };

    // A square of the page in page pixels, drawn while its condition holds.
    struct Square {
        bool Conditions::*condition;
        float x, y, size;
    };

    RadialMenu();
    ~RadialMenu() override;

    int GetID() override { return ScreenId::RadialMenu; }
    // The three pictures, the page and its animation: false when the
    // animation cannot be read.
    bool Init() override;
    bool Cleanup() override;
    bool Render() override;
    // H, P (without Ctrl) and V going down run their buttons' handlers.
    bool OnKey(KeyboardDevice* keyboard, int key, bool down) override;
    bool OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed, int released) override;
    void RegisterHandlers(Rt2dPlayer* player) override;

    static Conditions ReadConditions();
    // The grey square holding the point (window pixels) grown by the margin
    // on each side; null when none of those drawn now holds it.
    const Square* GreySquareAt(const Conditions& now, int x, int y, float margin) const;

    // The buttons' work, as the labels and keys run it.
    void OnKitchen(Rt2dMessage* message);
    void OnCamera(Rt2dMessage* message);
    void OnOrganiser(Rt2dMessage* message);
    void OnCityOrShop(Rt2dMessage* message);
    void OnOptions(Rt2dMessage* message);
    void OnHeadsUp(Rt2dMessage* message);

    // The pictures of the kitchen camera's look, the hovered kitchen
    // button and the grey squares; null when missing.
    RwTex* KitchenSelectPicture() const { return kitchenSelect_.get(); }
    RwTex* KitchenHighlightPicture() const { return kitchenHighlight_.get(); }
    RwTex* GreyPicture() const { return greyOut_.get(); }
    // The pointer is over the kitchen button.
    bool KitchenHovered() const { return kitchenHover_; }

private:
    void OnRollOver(Rt2dMessage* message);
    void ReleaseTextures();
    void DrawSquares(const Conditions& now);
    // The pointer over the kitchen button: the sound as it comes over.
    void TrackKitchenHover(int x, int y);

    TextureOwner kitchenSelect_;
    TextureOwner kitchenHighlight_;
    TextureOwner greyOut_;
    bool kitchenHover_ = false;
};

// The program's radial menu; null when there is none.
RadialMenu* FindRadialMenu();
