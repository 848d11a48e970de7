#pragma once
// The heads-up display (screen 2, of the shop mode): a panel in the top
// right corner showing one franchise girl of the shop being viewed (her
// portrait, name, a face for her morale, her post and two bars). It fades
// in while asked to show and out while not; Ctrl + left click on it opens
// its help topic. One per program, made by the screen factory.

#include <array>
#include <cstdint>
#include <map>

#include "framework/app/screen.h"
#include "framework/scene/resource_owners.h"
#include "framework/ui/menu_camera.h"

class ShopScene;
class Zinnet;
struct GirlDef;

class HeadsUpDisplay : public Screen {
public:
    enum Texture : int {
        kPanel = 0,
        kCounterIcon = 1,
        kKitchenIcon = 2,
        kAngryFace = 3,
        kNeutralFace = 4,
        kHappyFace = 5,
        kTextureCount = 6,
    };
    // Alpha units a second of the fade, both ways.
    static constexpr float kFadeRate = 512.0f;
    static constexpr const char* kHelpTopic = "hudmenu";

    HeadsUpDisplay() = default;
    ~HeadsUpDisplay() override;

    int GetID() override { return ScreenId::HeadsUpDisplay; }
    // False when already initialised; missing pictures draw nothing.
    bool Init() override;
    bool Cleanup() override;
    bool Update(float dt) override;
    bool Render() override;
    bool OnActivate(bool) override { return true; }
    // The show request: the panel fades in while it is set, out while not.
    bool SetShown(bool show) override;
    // Esc going down hides the panel (consumed).
    bool OnKey(KeyboardDevice* keyboard, int key, bool down) override;

    // One white quad at the panel's alpha into the 2D layer, in window
    // pixels: the texture of that index becomes the current one (-1 keeps
    // it). False before Init or when the texture is missing.
    bool DrawQuad(float x, float y, int texture, float w, float h);

    // The face for a morale of 0..300.
    static Texture FaceFor(float morale);
    // The bars' widths (0..50) for the second gauge (0..300) and for the
    // statistics' sum (0..600), and the green their right ends reach.
    static int32_t GaugeWidth(float gauge);
    static uint8_t GaugeGreen(float gauge);
    static int32_t StatsWidth(float sum);
    static uint8_t StatsGreen(float sum);
    // The girl shown for the scene: in the kitchen view the first girl on
    // the grill, else (or without one) the selected girl; null for none.
    static Zinnet* ShownGirl(const ShopScene& scene);

    bool ShowRequested() const { return showRequested_; }
    // The panel's alpha, 0..255, as the fade has brought it.
    float Alpha() const { return alpha_; }
    // The camera the panel draws through.
    RwCamera* Camera() const { return view_.camera; }
    // The picture of that index; null before Init or when missing.
    RwTex* Picture(Texture which) const { return textures_[size_t(which)].get(); }
    // The girls whose portraits were asked for, and one's portrait (null
    // when it could not be read or was never asked for).
    size_t PortraitCount() const { return portraits_.size(); }
    RwTex* ReadPortrait(int32_t staffId) const;

private:
    RwTex* PortraitOf(const GirlDef& girl);
    void DrawGirl(const Zinnet& member, RwTex* portrait, float width);
    void DrawName(const GirlDef& girl, float width);
    void DrawBar(float x, float y, int32_t width, uint8_t green);
    bool DrawTexture(float x, float y, RwTex* texture, float w, float h);
    void OpenHelpOnCtrlClick();

    friend class HeadsUpDisplayTestSeam;

    float alpha_ = 0.0f;
    bool showRequested_ = false;
    bool initialised_ = false;
    std::array<TextureOwner, kTextureCount> textures_;
    // By staff id, read on first use (null when it cannot be read).
    std::map<int32_t, TextureOwner> portraits_;
    RwTex* currentTexture_ = nullptr;
    MenuWorldCamera view_;
    int font_ = 0;
};

// The program's heads-up display; null when there is none.
HeadsUpDisplay* FindHeadsUpDisplay();
