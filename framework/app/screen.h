#pragma once

// Every part of the game that draws and takes input is a screen; screens live
// in a container whose list order is the drawing order.

class KeyboardDevice;
class MouseDevice;
class ScreenContainer;

class Screen {
public:
    Screen() = default;
    // Leaves its owner's list.
    virtual ~Screen();
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    virtual int GetID() = 0;
    virtual bool Init() = 0;
    virtual bool Cleanup() = 0;
    virtual bool Update(float dt) = 0;
    virtual bool Render() = 0;
    virtual bool OnResize(int width, int height);
    virtual bool OnActivate(bool on) = 0;
    virtual bool SetShown(bool shown);
    virtual bool OnKey(KeyboardDevice* keyboard, int key, bool down);
    virtual bool OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed, int released);
    // Menu pages answer true.
    virtual bool IsMenuPage();

    // Active screens are updated and get keys; visible ones are drawn and get
    // the mouse.
    bool active = false;
    bool visible = false;
    bool shown = true;
    ScreenContainer* owner = nullptr;
};

inline constexpr int kShopViewBit = 0x2000;
inline bool IsShopViewId(int id) { return (id & kShopViewBit) != 0; }

namespace ScreenId {
inline constexpr int Title = 1;
inline constexpr int HeadsUpDisplay = 2;
inline constexpr int RadialMenu = 3;
inline constexpr int InGameMenu = 4;
inline constexpr int CityIcons = 5;
inline constexpr int CountryMap = 6;
inline constexpr int ContextMenu = 7;
inline constexpr int CityView = 8;
inline constexpr int Tutorial = 10;
inline constexpr int Help = 11;
inline constexpr int TimeMenu = 12;
inline constexpr int PopupQueue = 13;
inline constexpr int Story = 14;
inline constexpr int Newspaper = 15;
inline constexpr int MiniGameHost = 16;
inline constexpr int Objectives = 19;
inline constexpr int Credits = 20;
inline constexpr int Organiser = 0x8000;
inline constexpr int EndOfDay = 0x8018;
}  // namespace ScreenId
