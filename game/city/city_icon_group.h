#pragma once
// One bar of the city icon overlay: a header icon that opens the bar like an
// accordion, sliding its item icons out to the right one after another, and
// the tooltip of whatever icon the pointer rests on. The overlay holds five.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/scene/resource_owners.h"

class CityIconsScreen;
class MouseDevice;
struct RwCamera;

// One picture of a bar; owns both textures.
struct CityIcon {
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
    TextureOwner disabledTexture;
    TextureOwner texture;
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
    // The headers' top in the window.
    static constexpr float kBarTop = 20.0f;

    // The bar stands at window row top and slides in slideSeconds both ways.
    CityIconGroup(int id, float slideSeconds, float top);
    virtual ~CityIconGroup() = default;
    CityIconGroup(const CityIconGroup&) = delete;
    CityIconGroup& operator=(const CityIconGroup&) = delete;

    int GetID() const { return id_; }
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

    // The overlay lines the bars up side by side each frame.
    void PlaceAt(float left) { x_ = left; }
    float Left() const { return x_; }
    float Top() const { return y_; }
    // The header plus the items slid out so far.
    float Width() const { return width_; }

    bool IsOpen() const { return open_; }
    // A slide runs, either way.
    bool IsSliding() const { return animating_; }
    // Seconds into the slide: 0 shut, the slide's length fully open.
    float Progress() const { return progress_; }
    // The opening slide ran to its end.
    bool IsFullyOpen() const { return !animating_ && progress_ == openDuration_; }
    // The text of the icon type the pointer last rested on.
    const std::u16string& HoverText() const { return tooltipText_; }
    // Icon 0 is the header (the influence group's only icon).
    const std::vector<std::unique_ptr<CityIcon>>& Icons() const { return icons_; }
    // Null past the last icon.
    CityIcon* Icon(size_t index) const {
        return index < icons_.size() ? icons_[index].get() : nullptr;
    }

protected:
    // The tooltip of an icon type; false leaves the text as it was.
    virtual bool TooltipText(int type, std::u16string* text) const = 0;
    // The highlight drawn over the header.
    virtual RwTex* HeaderHilight() const;
    CityIconsScreen* Owner() const { return owner_; }

private:
    void Slide(float dt);
    void LayOutItems();
    void DrawIcon(const CityIcon& icon, uint8_t alpha, RwTex* hilight, RwCamera* camera) const;

    const int id_;
    float width_ = 0.0f;
    float height_ = 0.0f;
    float x_ = 0.0f;
    const float y_;
    const float openDuration_;
    const float closeDuration_;
    // 0..openDuration_ while opening, closeDuration_..0 while closing.
    float progress_ = 0.0f;
    bool animating_ = false;
    // The type under the pointer in the last tooltip pass, -1 none.
    int32_t hoveredType_ = -1;
    // Seconds the pointer has rested on the group's icons.
    float hoverTime_ = 0.0f;
    std::u16string tooltipText_;
    bool open_ = false;
    const float closeRate_;
    const float openRate_;
    std::vector<std::unique_ptr<CityIcon>> icons_;
    CityIconsScreen* owner_ = nullptr;
};
