/*
 * Draws the current game's objectives as a centred stack of pictures and wrapped text over the
 * view below. Update settles visibility from the mode and the popup state, and Render and OnMouse
 * both go through OnScreen before they do anything. They also share CurrentLayout, worked out
 * afresh on each call from the live objectives and the window size, so the area that takes the
 * mouse is the area drawn. Init has to load the pictures first, because the layout is built from
 * their sizes.
 */
#include "game/screens/objectives_menu.h"

#include <vector>

#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "framework/app/key_codes.h"
#include "framework/app/main_framework.h"
#include "framework/app/mouse_device.h"
#include "framework/app/screen_manager.h"
#include "framework/app/text_table.h"
#include "framework/ui/bitmap_font.h"
#include "framework/ui/draw_2d.h"
#include "framework/ui/menu_camera.h"
#include "framework/ui/popup_queue.h"
#include "framework/ui/text_measure.h"
#include "framework/ui/text_print.h"
#include "framework/ui/text_state.h"
#include "framework/ui/ui_application.h"
#include "game/city/camera_pass.h"
#include "game/model/company.h"
#include "game/model/game.h"

namespace {

constexpr float kObjectivesWorldReach = 1000.0f;
constexpr char kObjectivesFontName[] = "Misc/Textures/tx8_font_verdana10b1";
constexpr char kHeadingName[] = "Menus/ObjectivesMenu/obj_heading";
constexpr char kBaseName[] = "Menus/ObjectivesMenu/obj_base";
constexpr char kCompleteName[] = "Menus/ObjectivesMenu/obj_complete";
constexpr char kPendingName[] = "Menus/ObjectivesMenu/obj_pending";
constexpr char kTaskHeadingName[] = "Menus/ObjectivesMenu/obj_taskheading";

// Within a row, from its top-left corner.
constexpr float kNumberX = 10.0f, kNumberY = 8.0f;
constexpr float kTextX = 15.0f, kTextY = 2.0f;
// The text is narrower than the heading by this much.
constexpr int kWrapMargin = 100;

// A picture that did not load counts as 0 here and in Height, so the layout closes up around it.
float Width(const RwTex* texture) {
    return texture && texture->surface ? float(texture->surface->width) : 0.0f;
}

float Height(const RwTex* texture) {
    return texture && texture->surface ? float(texture->surface->height) : 0.0f;
}

// The static empty list lets this return a reference even when there is no company.
const std::vector<ScenarioObjective>& Objectives() {
    static const std::vector<ScenarioObjective> none;
    const Company* company = GetGame().company.get();
    return company ? company->GetSettings().objectives : none;
}

// Without an application or screen manager this answers 0, the value seenMode_ starts with, so
// Update sees no change.
int CurrentMode() {
    const MainFramework* app = GetApplication();
    return app && app->screens ? app->screens->GetMode() : 0;
}

void DrawObjectivePicture(float x, float y, RwTex* texture) {
    DrawTexturedRect(x, y, Width(texture), Height(texture), texture, 255, nullptr, 0.0f, 0.0f, 1.0f,
                     1.0f, nullptr);
}

void Print(float x, float y, const std::u16string& text) {
    Text_PrintN(x, y, text.c_str(), int(text.size()));
}

}  // namespace

ObjectivesMenu::ObjectivesMenu() = default;

ObjectivesMenu::~ObjectivesMenu() { ObjectivesMenu::Cleanup(); }

bool ObjectivesMenu::Init() {
    // Init may run again: releasing first keeps a second call from leaking the camera and the font
    // of the first.
    Cleanup();
    view_ = CreateMenuWorldCamera(kObjectivesWorldReach);
    heading_.reset(RwTex_Read(kHeadingName, nullptr));
    base_.reset(RwTex_Read(kBaseName, nullptr));
    complete_.reset(RwTex_Read(kCompleteName, nullptr));
    pending_.reset(RwTex_Read(kPendingName, nullptr));
    taskHeading_.reset(RwTex_Read(kTaskHeadingName, nullptr));
    font_ = Font_Load(kObjectivesFontName);
    return true;
}

bool ObjectivesMenu::Cleanup() {
    DestroyMenuWorldCamera(view_);
    for (TextureOwner* texture : {&heading_, &base_, &complete_, &pending_, &taskHeading_})
        texture->reset();
    Font_Release(font_);
    return true;
}

// An open box has the screen to itself: Esc answers what the player sees,
// never a question under the list. The list steps aside and comes back
// once every box is answered, as it does after a mode change.
bool ObjectivesMenu::Update(float) {
    const int mode = CurrentMode();
    // A mode change only notes the wish to show; the branches below grant it in this same update
    // if no box is open, or later if one is.
    if (mode != seenMode_) returning_ = true;
    seenMode_ = mode;
    if (IsPopupBoxOpen()) {
        // An earlier true is kept: from the second update with the box open, visible is already
        // false and alone would lose the wish to return.
        returning_ = returning_ || visible;
        visible = false;
    } else if (returning_) {
        visible = true;
        returning_ = false;
    }
    return true;
}

// Entering a mode that holds the list from one that does not is a change
// too, even back to the mode last seen.
bool ObjectivesMenu::OnActivate(bool) {
    // Any mode but 0 now differs from seenMode_, so the next update sets returning_.
    seenMode_ = 0;
    return true;
}

bool ObjectivesMenu::OnKey(KeyboardDevice*, int key, bool down) {
    const Screen* inGameMenu = GetScreenById(ScreenId::InGameMenu);
    if (!down || (inGameMenu && inGameMenu->visible)) return false;
    if (!visible) {
        if (key != kToggleKey) return false;
        // With a popup box open this draws nothing yet; the next update turns it into returning_
        // and the list waits its turn.
        visible = true;
        return true;
    }
    if (key != kToggleKey && key != KeyCode::Escape) return false;
    visible = false;
    return true;
}

bool ObjectivesMenu::OnMouse(MouseDevice* mouse, int, int, int, int, int) {
    if (!OnScreen() || !mouse) return false;
    // The buttons are not looked at, so a bare move over the list is taken just like a click.
    return CurrentLayout().Contains(float(mouse->GetX()), float(mouse->GetY()));
}

ObjectivesLayout ObjectivesMenu::Measure(int count, int windowWidth, int windowHeight) const {
    ObjectivesLayout layout;
    layout.width = Width(heading_.get());
    layout.headingHeight = Height(heading_.get());
    layout.taskHeight = Height(taskHeading_.get());
    // Only the pending picture is measured, so a completed row takes the same height whatever its
    // own mark's size.
    layout.rowHeight = layout.taskHeight + Height(pending_.get());
    layout.baseHeight = Height(base_.get());
    layout.height = layout.headingHeight + layout.baseHeight + float(count) * layout.rowHeight;
    layout.x = float(windowWidth) / 2.0f - layout.width / 2.0f;
    // With a 50 high heading, a 40 high base and three rows of 50, the height is 240 and a 768
    // high window gives y = 384 - 120 = 264. A list taller than the window gets a negative y and
    // runs over both edges equally.
    layout.y = float(windowHeight) / 2.0f - layout.height / 2.0f;
    return layout;
}

ObjectivesLayout ObjectivesMenu::CurrentLayout() const {
    return Measure(int(Objectives().size()), Ui_ScreenWidth(), Ui_ScreenHeight());
}

// A box opened after the list's update (later in the frame's walk, or by the
// next frame's input) keeps it off the screen already.
bool ObjectivesMenu::OnScreen() const { return active && visible && !IsPopupBoxOpen(); }

bool ObjectivesMenu::Render() {
    if (!OnScreen()) return true;
    CameraPass(view_.camera, [&] { DrawList(); });
    return true;
}

void ObjectivesMenu::DrawList() {
    const std::vector<ScenarioObjective>& objectives = Objectives();
    const ObjectivesLayout layout = CurrentLayout();
    // Font and alignment are shared by all text drawing, so the previous ones are kept here and
    // put back at the end.
    const int previousFont = Font_Select(font_);
    const int previousAlign = Text_SetAlign(0);
    Text_SetScale(1.0f);
    Text_SetColour(255, 255, 255, 255);
    DrawObjectivePicture(layout.x, layout.y, heading_.get());
    DrawObjectivePicture(layout.x, layout.BaseTop(int(objectives.size())), base_.get());
    float top = layout.y + layout.headingHeight;
    for (size_t i = 0; i < objectives.size(); ++i) {
        DrawObjectivePicture(layout.x, top, taskHeading_.get());
        Print(layout.x + kNumberX, top + kNumberY, Unicode::GetText(kRowText, int(i + 1)));
        DrawObjectivePicture(layout.x, top + layout.taskHeight,
                             objectives[i].done ? complete_.get() : pending_.get());
        // The wrap width follows the heading: one 400 wide leaves 300 for the text.
        Text_Wrap(wrapped_, objectives[i].text.c_str(), int(layout.width) - kWrapMargin);
        // An objective with no text still keeps its row, number and mark.
        if (!wrapped_.empty()) Print(layout.x + kTextX, top + layout.taskHeight + kTextY, wrapped_);
        top += layout.rowHeight;
    }
    Text_SetAlign(previousAlign);
    Font_Select(previousFont);
}
