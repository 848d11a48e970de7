#pragma once

// The objectives list (screen 19): an overlay of the city, shop and
// organiser modes, centred in the window, listing the current game's
// objectives with a complete or pending mark each. It shows again after
// every mode change until the player hides it with the key left of "1" or
// Esc, and takes only the mouse events over the list it draws, so the view
// below still takes the others. While a popup box is open the list stays
// off the screen, so an Esc always answers what is shown.

#include <cstdint>
#include <string>

#include "framework/app/screen.h"
#include "framework/app/text_key.h"
#include "framework/scene/resource_owners.h"
#include "framework/ui/menu_camera.h"

// Where the list goes in the window, in pixels.
struct ObjectivesLayout {
    float x = 0.0f, y = 0.0f;
    float width = 0.0f;          // the heading's
    float headingHeight = 0.0f;  // above the first row
    float taskHeight = 0.0f;     // a row's heading
    float rowHeight = 0.0f;      // a row's heading and mark
    float baseHeight = 0.0f;
    float height = 0.0f;  // heading to base
    // The base's top, right under the last row.
    float BaseTop(int count) const { return y + headingHeight + float(count) * rowHeight; }
    bool Contains(float px, float py) const {
        return px >= x && px < x + width && py >= y && py < y + height;
    }
};

class ObjectivesMenu : public Screen {
public:
    static constexpr int kToggleKey = 0x29;  // left of "1"
    static constexpr TextKey kRowText{12544};

    ObjectivesMenu();
    ~ObjectivesMenu() override;

    int GetID() override { return ScreenId::Objectives; }
    // The own world and camera, the five pictures and the font; a missing
    // picture draws nothing and measures 0.
    bool Init() override;
    bool Cleanup() override;
    // Shown again when the screen manager entered another mode; hidden while
    // a popup box is open and shown again once none is, when it was shown.
    bool Update(float dt) override;
    bool Render() override;
    // The next update counts as a mode change.
    bool OnActivate(bool on) override;
    // Declines releases and while the in-game menu is visible; the toggle
    // key shows or hides, Esc hides a shown list.
    bool OnKey(KeyboardDevice* keyboard, int key, bool down) override;
    // Only events over the drawn list are taken.
    bool OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed, int released) override;

    // The list of that many objectives centred in a window of that size.
    ObjectivesLayout Measure(int count, int windowWidth, int windowHeight) const;

    // The five pictures; null where missing.
    RwTex* HeadingPicture() const { return heading_.get(); }
    RwTex* BasePicture() const { return base_.get(); }
    RwTex* CompletePicture() const { return complete_.get(); }
    RwTex* PendingPicture() const { return pending_.get(); }
    RwTex* TaskHeadingPicture() const { return taskHeading_.get(); }

private:
    // Drawn and taking the mouse over the list.
    bool OnScreen() const;
    void DrawList();
    // The list as the window and the game's objectives give it now.
    ObjectivesLayout CurrentLayout() const;

    MenuWorldCamera view_;
    TextureOwner heading_;
    TextureOwner base_;
    TextureOwner complete_;
    TextureOwner pending_;
    TextureOwner taskHeading_;
    int font_ = 0;
    int seenMode_ = 0;
    // To show once no popup box is open.
    bool returning_ = false;
    // Reused by every wrap, so drawing allocates once it has grown.
    std::u16string wrapped_;
};
