#pragma once
// One bar of the city icon overlay: a header icon that opens the bar like an
// accordion, sliding its item icons out to the right one after another, and
// the tooltip of whatever icon the pointer rests on. The overlay holds five.

#include <cstdint>
#include <string>
#include <vector>

class CityIconsScreen;
class MouseDevice;
struct RwCamera;
struct RwTex;

// One picture of a bar; owns both textures.
struct CityIcon {
    CityIcon() = default;
    ~CityIcon();
    CityIcon(const CityIcon&) = delete;
    CityIcon& operator=(const CityIcon&) = delete;

    // Site of a rival's icon, -1 otherwise.
    int32_t site = -1;
    float fullWidth = 0.0f;
    float fullHeight = 0.0f;
    // The slide narrows the width.
    float width = 0.0f;
    float height = 0.0f;
    // Inside the bar.
    float x = 0.0f;
    float y = 0.0f;
    RwTex* disabledTexture = nullptr;
    RwTex* texture = nullptr;
    bool enabled = true;
    bool highlighted = false;
    // 0 the header, 1.. the item's number (its meaning is the group's).
    int32_t type = 0;
};

// "Menus/City/" + name, point sampled; null when it cannot be read.
RwTex* CityIcons_ReadTexture(const char* name);

class CityIconGroup {
public:
    static constexpr float kHeaderSize = 59.0f;
    static constexpr float kItemSize = 48.0f;

    CityIconGroup(int id, float slideSeconds);
    virtual ~CityIconGroup();
    CityIconGroup(const CityIconGroup&) = delete;
    CityIconGroup& operator=(const CityIconGroup&) = delete;

    int GetID() const { return id; }
    // Keeps the owner and builds the icons; false when the group cannot start.
    virtual bool Init(CityIconsScreen* screen);
    // A press at window pixel (x, y); true when the group took it.
    virtual bool OnClick(MouseDevice* mouse, float x, float y, int button, int down, int up);
    // Sizes the bar and runs the slide; false without icons.
    virtual bool Update(float dt);
    void UpdateTooltip(float dt);
    bool Render(RwCamera* camera);
    void ClearIcons();

    // "Menus/City/" + name; null, and nothing added, when a texture cannot
    // be read.
    CityIcon* AddIcon(const char* name, const char* disabledName, float width, float height,
                      int type, int ignored, bool enabled);
    // The 59-pixel header, and an item lined up with the header's bottom;
    // a group without its header takes no item.
    CityIcon* AddHeader(const char* name);
    CityIcon* AddItem(const char* name, const char* disabledName, int type);
    void ToggleOpen();
    CityIcon* HitTest(float px, float py) const;
    // Highlights the icon at index (0 the header); outside the list no icon
    // stays highlighted.
    CityIcon* SelectIndex(int index);
    // A disabled icon is never highlighted.
    void SetHighlightedIcon(CityIcon* icon);

    float width = 0.0f;
    float height = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    float openDuration = 0.0f;
    float closeDuration = 0.0f;
    // 0..openDuration while opening, closeDuration..0 while closing.
    float progress = 0.0f;
    bool animating = false;
    // The type under the pointer in the last tooltip pass, -1 none.
    int32_t hoveredType = -1;
    // Seconds the pointer has rested on the group's icons.
    float hoverTime = 0.0f;
    std::u16string tooltipText;
    bool open = false;
    float closeRate = 0.0f;
    float openRate = 0.0f;
    // icons[0] is the header (the influence group's only icon).
    std::vector<CityIcon*> icons;
    CityIconsScreen* owner = nullptr;

protected:
    // The tooltip of an icon type; false leaves the text as it was.
    virtual bool TooltipText(int type, std::u16string* text) const = 0;
    // The highlight drawn over the header.
    virtual RwTex* HeaderHilight() const;

private:
    void DrawIcon(const CityIcon& icon, uint8_t alpha, RwTex* hilight, RwCamera* camera) const;

    const int id;
};
