#pragma once

// The base of every screen that plays a 2D animation file (".anm"): the
// organiser and end-of-day pages, the heads-up display and the menus. A page
// owns a camera and a world, places its animation by one of eleven anchor
// modes, feeds the pointer to the animation's player and turns the player's
// label messages into calls of the derived page's bound members. It keeps a
// one-bit-per-pixel hit mask of what it draws, the hover tip of its named
// buttons, the speed icon and an overlay picture.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/float_convert.h"
#include "framework/app/screen.h"
#include "framework/app/text_format.h"
#include "framework/app/text_key.h"

class CriticalSection;
class RWSfile;
struct RpWorld;
struct Rt2dControl;
struct Rt2dMessage;
struct Rt2dNode;
struct Rt2dPlayer;
struct RwCamera;
struct RwRect;
struct RwTex;

// The page rectangle in screen pixels, computed by every render.
struct PageRect {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

// A button's rectangle in pixels, y downward.
struct ButtonRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

// A button the keyboard focus can rest on: its name in the animation, the
// figure whose image and rectangle mark it (with its first two triangles
// left out or not), and the label Return fires for it.
struct FocusButton {
    const char* name;
    int figureIndex;
    bool skipFirstTwoTriangles;
    const char* label;
};

class MenuPage : public Screen {
public:
    using LabelHandler = void (MenuPage::*)(Rt2dMessage* message);

    enum class AnchorMode : int32_t {
        Stretch = 0,
        Centre = 1,
        TopLeft = 2,
        LeftMiddle = 3,
        BottomLeft = 4,
        BottomMiddle = 5,
        BottomRight = 6,
        RightMiddle = 7,
        TopRight = 8,
        TopMiddle = 9,
        Explicit = 10,
    };

    MenuPage();
    ~MenuPage() override;

    bool Init() override;
    bool Cleanup() override;
    bool Update(float dt) override;
    bool Render() override;
    bool OnResize(int width, int height) override;
    bool OnActivate(bool active) override;
    // Tab moves the focus over the page's focus buttons, Return fires the
    // focused one's label; a page without focus buttons takes no keys.
    bool OnKey(KeyboardDevice* keyboard, int key, bool down) override;
    bool OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed, int released) override;
    bool IsMenuPage() override;

    // Derived pages bind their labels here.
    virtual void RegisterHandlers(Rt2dPlayer* player);
    virtual void OnAnimationStop();
    virtual void OnAnimationPlay();
    // Draws the tutorial's marker when this page owns it; answers whether it drew.
    virtual bool DrawMarker();
    // Opened straight from outside the organiser (the shop's context menu):
    // the page's "back" leaves the organiser.
    virtual void SetOpenedFromOutside(bool on);

    // Whether the page has a scene afterwards.
    bool LoadAnimation(const char* path, bool useHitMask);
    // The index-th player of a loaded file; on success the file gains a reference.
    bool AttachAnimation(RWSfile* file, int index, bool useHitMask);
    // The message tag's index, bound to the handler; -1 (nothing bound) when
    // the animation has no such label.
    int BindLabel(const std::string& name, LabelHandler handler);
    template <class Page>
    int BindLabel(const std::string& name, void (Page::*handler)(Rt2dMessage*)) {
        return BindLabel(name, static_cast<LabelHandler>(handler));
    }

    // The buttons Tab walks, in order (the array outlives the page).
    void SetFocusButtons(const FocusButton* buttons, int count);
    // The focus moves to the next button, wrapping, and takes its image and
    // rectangle; from no focus it goes to the first.
    void MoveFocus();
    // The focus on the index-th button with its image and rectangle; an
    // index out of range changes nothing.
    void FocusOn(int index);
    void ClearFocus();
    // Runs the label as a button of the animation would send it: through the
    // tutorial's allowed list and the navigation sounds to the bound
    // handler. False when the animation has no such label.
    bool FireLabel(const char* label);

    // Runs the player once under the page lock; whether an event was handled.
    bool Advance(float dt);
    void Play();
    void Stop();
    bool GoToFrameTag(const char* name, int* frameOut);
    bool GetFrameTagTime(const char* name, float* timeOut);
    void Rewind();
    // The first label, depth first, whose text contains text; null for none.
    Rt2dNode* FindLabelContaining(const char* text);
    // Formats with the checked formatter and sets the label's text, 16-bit
    // when its typeface is.
    template <class... Args>
    bool SetLabelText(Rt2dNode* label, const char* format, const Args&... args) {
        const auto list = Text_Args(args...);
        return SetLabelTextArgs(label, format, list.data(), list.size());
    }
    bool SetLabelTextArgs(Rt2dNode* label, const char* format, const TextArg* args, size_t count);
    // The screen rectangle of a named button; false, the outputs untouched,
    // when there is no such button.
    bool GetButtonRect(const char* name, int figureIndex, RwTex** textureOut, ButtonRect* out,
                       bool skipFirstTwoTriangles, bool placed);
    // Attaches the page marker to the button, in whole pixels.
    bool HighlightButton(const char* name, int figureIndex, bool flag);
    void UpdateHover(int x, int y);
    // Renders the page once over the key colour and keeps what it drew.
    bool BuildHitMask();
    // The press tests: the mask's bit under the pointer (false outside the
    // page), and the walk over the scene's visible figures as last placed.
    bool HitMaskAllows(int x, int y) const;
    bool FigureHit(int32_t x, int32_t y);

    void SetAnchorX(float x) { anchorX = x; }
    void SetAnchorY(float y) { anchorY = y; }
    int GetAnchorYInt() const { return RwFloat_ToInt<int>(anchorY); }
    Rt2dPlayer* GetPlayer() const { return player; }

    static void SetSharedWorld(RpWorld* world);
    static RpWorld* GetSharedWorld();
    static void SetCurrentPage(MenuPage* page);
    static MenuPage* GetCurrentPage();
    // The page lock: made by UiContext_Create at boot, deleted at shutdown.
    static CriticalSection* GetPageLock();
    // The buttons a tutorial game lets through; emptied when a page is activated.
    static std::vector<std::string>& AllowedButtons();
    // Whether a button's label gets through: always outside a tutorial game.
    static bool LabelAllowed(const char* name);
    // The button tip table, filled once at boot (UiContext_Create).
    static void InitButtonTips();
    // The tip text number of a button name, 0 when it has none.
    static TextKey GetButtonTip(const std::string& name);
    static size_t ButtonTipCount();
    // The sound of a button the pointer comes over.
    static void PlayRollOverSound();
    // What the player passes every queued message to.
    static Rt2dMessage* MessageHandler(Rt2dPlayer* player, Rt2dMessage* message);

    float hoverTime = 0.0f;
    Rt2dControl* hoveredButton = nullptr;
    int32_t hoverX = 0;
    int32_t hoverY = 0;
    bool tipShown = false;
    std::u16string tipText;
    RWSfile* sceneFile = nullptr;
    bool firstUpdateDone = false;
    RwCamera* camera = nullptr;
    RpWorld* ownWorld = nullptr;
    Rt2dPlayer* player = nullptr;
    Rt2dNode* scene = nullptr;
    bool useHitMask = false;
    bool hitMaskBuilt = false;
    std::vector<uint8_t> hitMask;
    int32_t hitMaskWidth = 0;
    int32_t hitMaskHeight = 0;
    AnchorMode anchorMode = AnchorMode::Stretch;
    PageRect pageRect;
    float speed = 1.0f;
    float anchorX = 0.0f;
    float anchorY = 0.0f;
    bool openedFromOutside = false;
    bool showTimeIcons = false;
    RwTex* speedIcons[3] = {};  // by speed setting 0, 1, 2
    RwTex* overlay = nullptr;
    float overlayX = 0.0f, overlayY = 0.0f, overlayWidth = 0.0f, overlayHeight = 0.0f;
    int32_t hoveredItem = -1;
    int32_t textureFilter = 1;
    std::map<int32_t, LabelHandler> labelHandlers;
    // The pointer in pixels as last posted to the player.
    int32_t pointerX = 0;
    int32_t pointerY = 0;
    const FocusButton* focusButtons = nullptr;
    int32_t focusButtonCount = 0;
    // -1: no focus. The image is the focused figure's; the rectangle is
    // relative to the page's top-left corner.
    int32_t focusIndex = -1;
    RwTex* focusImage = nullptr;
    ButtonRect focusRect;

protected:
    // Pointer-position message, hover and one run: the page's view of the
    // pointer brought up to date.
    void SyncPointer();
    void ClearOverlay();
    void PostMessage(int32_t type, int32_t target, int32_t first, int32_t second);
    // The page's top-left corner by anchor mode, and the scale.
    void Placement(float* ox, float* oy, float* sx, float* sy, int32_t* filter) const;
    // The screen width and height less the player's (W - bw, H - bh).
    void FreeSpace(float* x, float* y) const;
    // A go-to-frame-tag posted by a handler replaces the message's default handling.
    static void SetSkipDefault();

private:
    bool BindScene(RWSfile* file, Rt2dPlayer* loaded, bool useMask);
    void ReleaseAnimation();
    void ApplyTextureFilter(int32_t filter);
    void DrawSpeedIcon();
    void DrawFocus();
    // The node of the object table's entry, or null.
    Rt2dNode* ControlNode(const Rt2dControl& control) const;
};
