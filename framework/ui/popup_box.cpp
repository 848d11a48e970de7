/*
 * Builds, places, draws and closes one message box. Show measures the text first, since the
 * panels, the buttons and the scroll arrows all depend on the measured size, and then joins the
 * popup queue, which drives Update, Draw and input. Buttons, keys and the five-second timer all
 * end in Close, which records one answer, deletes the panels and leaves the queue. ShowWidget
 * takes a ready widget tree instead and has no portrait, and several methods use the missing
 * portrait to tell the two kinds apart.
 */
#include "framework/ui/popup_box.h"

#include "engine/core/camera.h"
#include "engine/core/float_convert.h"
#include "framework/app/app_cursor.h"
#include "framework/app/game_hooks.h"
#include "framework/app/key_codes.h"
#include "framework/app/main_framework.h"
#include "framework/app/mouse_device.h"
#include "framework/app/screen.h"
#include "framework/app/text_table.h"
#include "framework/ui/bitmap_font.h"
#include "framework/ui/menu_camera.h"
#include "framework/ui/menu_page.h"
#include "framework/ui/nine_panel.h"
#include "framework/ui/popup_queue.h"
#include "framework/ui/text_button.h"
#include "framework/ui/text_measure.h"
#include "framework/ui/text_panel.h"
#include "framework/ui/text_print.h"
#include "framework/ui/text_state.h"
#include "framework/ui/ui_application.h"

#include <cmath>
#include <new>
#include <string>

namespace {

constexpr char kFontName[] = "Misc/Textures/tx8_font_verdana10b1";
constexpr TextKey kRowSampleText{8198};
constexpr int32_t kPortraitSize = 200;
constexpr int32_t kMargin = 70;
constexpr int32_t kButtonSize = 30;
constexpr int32_t kPanelAlpha = 230;

// The order matters: MessageBoxPanel passes each index straight to SetPiece.
constexpr const char* kPieces[NinePanel::kPieceCount] = {
    "Menus/MessageBox/tx8_top_left",    "Menus/MessageBox/tx8_top_right",
    "Menus/MessageBox/tx8_bottom_left", "Menus/MessageBox/tx8_bottom_right",
    "Menus/MessageBox/tx8_left_border", "Menus/MessageBox/tx8_right_border",
    "Menus/MessageBox/tx8_top_border",  "Menus/MessageBox/tx8_bottom_border",
    "Menus/MessageBox/tx8_mid_span_mid"};

Screen* TutorialScreen() { return GetScreenById(ScreenId::Tutorial); }

bool CursorVisible() {
    const MainFramework* app = GetApplication();
    // Without an application the cursor counts as visible.
    return !app || app->cursorVisible;
}

// Measures with whatever font and scale are selected, so LayoutText selects them before calling
// this.
float RowHeight() { return Text_GetHeight(Unicode::GetText(kRowSampleText).c_str(), nullptr); }

}  // namespace

// The caller owns the panel; null means that memory ran out.
NinePanel* MessageBoxPanel(int32_t x, int32_t y, int32_t width, int32_t height) {
    auto* panel = new (std::nothrow) NinePanel(x, y, width, height);
    if (!panel) return nullptr;
    for (int32_t i = 0; i < NinePanel::kPieceCount; ++i) panel->SetPiece(i, kPieces[i]);
    panel->SetAlpha(kPanelAlpha);
    panel->flicker = 1;
    return panel;
}

TextButton* MessageBoxButton(int32_t x, int32_t y, int32_t width, int32_t height,
                             const char* look) {
    auto* button = new (std::nothrow) TextButton(x, y, width, height, nullptr);
    if (!button) return nullptr;
    // The look names both textures: "tex_menu_tick" gives "Menus/MessageBox/tex_menu_tick" and the
    // same path with "_rollover" added.
    const std::string path = std::string("Menus/MessageBox/") + look;
    button->SetTexture(path.c_str());
    button->LoadHoverLook((path + "_rollover").c_str(), nullptr);
    return button;
}

PopupBox::PopupBox() = default;

PopupBox::~PopupBox() { Reset(); }

// What Show and ShowWidget share: game speed and context menu first, then
// the cursor, a clean box with its camera and font, and the tutorial hidden.
void PopupBox::Open() {
    const GameHooks& game = GetGameHooks();
    if (game.setSessionSpeed) game.setSessionSpeed(0);
    if (game.closeContextMenu) game.closeContextMenu();
}

bool PopupBox::Show(const char16_t* text, int set, bool isModal, MenuPage* page,
                    const std::vector<std::u16string>* lines) {
    Open();
    if (const auto closePageHelp = GetGameHooks().closePageHelp) closePageHelp();
    // Has to be read before the next line shows the cursor; Close and Abandon put this value back.
    // Reset leaves it alone.
    savedCursorVisible = CursorVisible() ? 1 : 0;
    AppCursor_SetVisible(true);
    // Clears the owner, button set, sizes and scroll flag of the last use, so everything this box
    // needs is set after it.
    Reset();
    camera = CreateMenuCamera();
    font = Font_Load(kFontName);
    timerStart = 0.0f;
    modal = isModal ? 1 : 0;
    // The flag is set only when this box did the hiding, so a tutorial that was already hidden
    // stays hidden after closing.
    if (Screen* tutorial = TutorialScreen(); tutorial && tutorial->visible) {
        tutorial->visible = false;
        tutorialHidden = 1;
    }
    owner = page;
    // A first position from the default 300 by 200 text size. When there is a text list, Layout
    // repeats it below with the measured size.
    PlaceOnOwnerOrScreen();
    ticked = crossed = 0;
    // Must run before BuildPanels, which reads textWidth, textHeight and scrollable.
    if (text || lines) LayoutText(text, lines);
    if (const auto tutorialHost = GetGameHooks().tutorialHost) host = tutorialHost();
    buttonSet = set;
    if (!BuildPanels()) {
        Abandon();
        return false;
    }
    textPanel->enabled = 1;
    portraitPanel->enabled = 1;
    textPanel->SetVisible(true);
    portraitPanel->SetVisible(true);
    active = visible = 1;
    Layout(Ui_ScreenWidth(), Ui_ScreenHeight());
    // Joins the queue last, so a box whose panels failed never gets there.
    if (PopupQueue* queue = PopupQueue::Current()) queue->Add(this);
    return true;
}

// Leaves portraitPanel and textList null and buttonSet 0. Layout therefore returns at once and the
// content stays where the caller put it, while OnKey ignores the keyboard.
bool PopupBox::ShowWidget(Widget* content, const std::u16string& text) {
    Open();
    // Reset further down does not touch the caption, so it can be set this early.
    caption = text;
    savedCursorVisible = CursorVisible() ? 1 : 0;
    AppCursor_SetVisible(true);
    Reset();
    camera = CreateMenuCamera();
    font = Font_Load(kFontName);
    if (Screen* tutorial = TutorialScreen(); tutorial && tutorial->visible) {
        tutorial->visible = false;
        tutorialHidden = 1;
    }
    // The box owns the content from here on and deletes it in DeleteContent.
    textPanel.reset(content);
    if (content) {
        content->flicker = 1;
        content->SetVisible(true);
    }
    active = visible = 1;
    Layout(Ui_ScreenWidth(), Ui_ScreenHeight());
    if (PopupQueue* queue = PopupQueue::Current()) queue->Add(this);
    return true;
}

// Centres text panel and portrait as one block, on the owner's page or else on the screen. With a
// screen 800 wide and a text panel of 300, x is (800 - 200 - 300) / 2 = 150.
void PopupBox::PlaceOnOwnerOrScreen() {
    if (owner) {
        const PageRect& page = owner->pageRect;
        x = (page.left + page.right) / 2.0f - static_cast<float>((textWidth + kPortraitSize) >> 1);
        y = (page.top + page.bottom) / 2.0f - static_cast<float>(textHeight >> 1);
        return;
    }
    x = static_cast<float>((Ui_ScreenWidth() - kPortraitSize - textWidth) >> 1);
    y = static_cast<float>((Ui_ScreenHeight() - textHeight) >> 1);
}

// Chooses the panel size and fills the text list. With the default limits the inner area is 380 by
// 330. A text 1000 wide and 15 high is estimated at ceil(1000 / 380) = 3 rows, or 45 high, which
// gives a panel of 450 by 115. The previous alignment is put back at the end.
void PopupBox::LayoutText(const char16_t* text, const std::vector<std::u16string>* lines) {
    Font_Select(font);
    Text_SetScale(1.0f);
    const int align = Text_SetAlign(textAlign);
    const int32_t innerWidth = largestWidth - kMargin;
    const int32_t innerHeight = largestHeight - kMargin;
    const auto makeList = [&](float width, float height) {
        const float area[4] = {0.0f, 0.0f, width, height};
        // Replaces any earlier list, so each call must be followed by SetLines.
        textList = std::make_unique<TextPanel>(true, false, nullptr);
        textList->SetupList(false, area, font, false, 0.0f, false, nullptr);
    };
    if (text) {
        const std::u16string source(text);
        const float tw = Text_GetWidth(text);
        const float th = Text_GetHeight(text, nullptr);
        const float wrappedLines = std::ceil(tw / static_cast<float>(innerWidth));
        float used = th;
        float listWidth = std::trunc(tw);
        float listHeight = std::trunc(th);
        if (tw <= static_cast<float>(innerWidth)) {
            textWidth = RwFloat_ToInt<int32_t>(tw) + kMargin;
            textHeight = RwFloat_ToInt<int32_t>(th) + kMargin;
        } else {
            used = th * wrappedLines;
            textWidth = largestWidth;
            listWidth = static_cast<float>(innerWidth);
            // Too tall for the inner area: 23 rows of 15 make 345, more than 330, so the panel
            // stops at the largest height and BuildPanels adds scroll arrows.
            if (used > static_cast<float>(innerHeight)) {
                textHeight = largestHeight;
                listHeight = static_cast<float>(innerHeight);
                scrollable = 1;
            } else {
                textHeight = RwFloat_ToInt<int32_t>(used) + kMargin;
                listHeight = used;
            }
        }
        makeList(listWidth, listHeight);
        textList->SetLines(&source, nullptr, true);
        // Only a text measuring 0 wide can wrap to more rows than estimated.
        if (static_cast<float>(textList->GetRowCount()) > wrappedLines) {
            listHeight += used;
            textHeight += RwFloat_ToInt<int32_t>(std::ceil(used));
            makeList(listWidth, listHeight);
            textList->SetLines(&source, nullptr, true);
        }
    }
    if (lines) {
        // Each entry counts as one row: ten rows of 15 make a list 150 high in a panel 220 high.
        // When text was given too, this list and size replace it.
        const float height = RowHeight() * static_cast<float>(lines->size());
        textWidth = largestWidth;
        textHeight = RwFloat_ToInt<int32_t>(height) + kMargin;
        makeList(static_cast<float>(innerWidth), height);
        textList->SetLines(nullptr, lines, true);
    }
    Text_SetAlign(align);
}

// The button becomes a child of textPanel, which must exist by now; the box keeps only a plain
// pointer. bx and by count from the panel's corner, as BuildPanels derives them from the panel's
// size alone.
TextButton* PopupBox::AddButton(int32_t bx, int32_t by, const char* look,
                                void (PopupBox::*handler)(int32_t)) {
    TextButton* button = MessageBoxButton(bx, by, kButtonSize, kButtonSize, look);
    if (!button) return nullptr;
    button->onPress = MakeCallback(this, handler, 0);
    textPanel->AddChild(button);
    return button;
}

// False when memory ran out for a panel or a button.
bool PopupBox::BuildPanels() {
    const int32_t left = RwFloat_ToInt<int32_t>(x);
    const int32_t top = RwFloat_ToInt<int32_t>(y);
    // Centres the portrait on the text panel's height: a panel 300 high puts it 50 lower, one 150
    // high puts it 25 higher.
    portraitPanel.reset(MessageBoxPanel(left, top + ((textHeight - kPortraitSize) >> 1),
                                        kPortraitSize, kPortraitSize));
    textPanel.reset(MessageBoxPanel(left + kPortraitSize, top, textWidth, textHeight));
    if (!portraitPanel || !textPanel) return false;
    textPanelX = textPanel->x;
    textPanelY = textPanel->y;
    const int32_t w = textWidth;
    const int32_t h = textHeight;
    switch (buttonSet) {
        case 1:
            // In a panel 300 by 200 the tick spans 135 to 165, the exact middle, and its top at
            // 165 leaves 5 pixels below it.
            tickButton = AddButton((w >> 1) - 15, h - 35, "tex_menu_tick", &PopupBox::OnTick);
            if (!tickButton) return false;
            break;
        case 2:
            // At width 300 the tick spans 120 to 150 and the cross 155 to 185, leaving a gap of 5
            // between them.
            crossButton = AddButton((w >> 1) + 5, h - 35, "tex_menu_cross", &PopupBox::OnCross);
            tickButton = AddButton((w >> 1) - 30, h - 35, "tex_menu_tick", &PopupBox::OnTick);
            if (!crossButton || !tickButton) return false;
            break;
        case 3:
            crossButton = AddButton(w >> 1, h - 35, "tex_menu_cross", &PopupBox::OnCross);
            if (!crossButton) return false;
            break;
        case 5:
            // No button here: Update closes the box by comparing the total time with this start.
            timerStart = Ui_TotalTime();
            break;
        default:
            break;
    }
    if (!scrollable) return true;
    // In a panel 400 high the arrows start at 30 and 335, so the lower one ends at 365, where the
    // row of buttons begins.
    upArrow = AddButton(w - 35, 30, "tex_menu_upArrow", &PopupBox::ScrollUp);
    downArrow = AddButton(w - 35, h - 65, "tex_menu_downArrow", &PopupBox::ScrollDown);
    return upArrow && downArrow;
}

void PopupBox::ScrollUp(int32_t) {
    if (textList) textList->Update(true);
}

void PopupBox::ScrollDown(int32_t) {
    if (textList) textList->Update(false);
}

// The portrait beside the text panel, both centred on each other; the text
// list in the panel, listHeight high.
void PopupBox::PlacePanels(float listHeight) {
    // Callers check all three parts for null first.
    portraitPanel->x = RwFloat_ToInt<int32_t>(x) + 5;
    portraitPanel->y = RwFloat_ToInt<int32_t>(y) + (textPanel->height - portraitPanel->height) / 2;
    textPanel->x = portraitPanel->x + portraitPanel->width;
    textPanel->y = RwFloat_ToInt<int32_t>(y);
    // Keeps 25 pixels at the bottom out of the centring, towards the buttons. A panel 115 high
    // with a list of 45 starts the list (115 - 25 - 45) / 2 = 22.5 below the panel's top.
    textList->SetPosition(static_cast<float>(textPanel->x + 35),
                          static_cast<float>(textPanel->y) +
                              (static_cast<float>(textPanel->height - 25) - listHeight) * 0.5f);
}

// Ignores its arguments, because PlaceOnOwnerOrScreen reads the screen size itself. The font and
// alignment are selected before the list's height is asked for.
void PopupBox::Layout(int, int) {
    if (!textPanel || !portraitPanel || !textList) return;
    Font_Select(font);
    const int align = Text_SetAlign(textAlign);
    PlaceOnOwnerOrScreen();
    PlacePanels(textList->GetTextHeight());
    Text_SetAlign(align);
}

// Follows a page being dragged, combining its new left and top with the right and bottom in
// pageRect. With right 700, pageLeft 100 and a text panel of 300, x is 400 - 250 = 150. A box
// without an owner keeps its x and y.
void PopupBox::Relayout(float pageLeft, float pageTop) {
    if (owner) {
        const PageRect& page = owner->pageRect;
        x = page.right - (page.right - pageLeft) / 2.0f -
            static_cast<float>(textWidth + kPortraitSize) / 2.0f;
        y = pageTop - (pageTop - page.bottom) / 2.0f - static_cast<float>(textHeight) / 2.0f;
    }
    if (!textPanel || !portraitPanel || !textList) return;
    // A scrolling list is centred by the rows it shows, not by all the rows it holds.
    const int32_t rowsShown = scrollable ? textList->visibleRows : textList->GetRowCount();
    PlacePanels(textList->rowHeight * static_cast<float>(rowsShown));
}

// Moves the portrait alone, by the rule PlacePanels uses, and leaves the text panel and list where
// they are.
void PopupBox::CentrePortrait() {
    if (!textPanel || !portraitPanel) return;
    portraitPanel->x = RwFloat_ToInt<int32_t>(x) + 5;
    portraitPanel->y = RwFloat_ToInt<int32_t>(y) + (textPanel->height - portraitPanel->height) / 2;
}

bool PopupBox::Update(float dt) {
    if (!active) return false;
    if (host)
        if (const auto advance = GetGameHooks().advanceHost) advance(host, dt);
    // OnCross takes the box out of the queue in the middle of the queue's own loop;
    // PopupQueue::Update allows for that.
    if (buttonSet == 5 && Ui_TotalTime() - timerStart > 5.0f) {
        OnCross(0);
        return false;
    }
    return true;
}

bool PopupBox::Draw() {
    if (!active) return false;
    // Everything up to RwCamera_EndUpdate is drawn through the box's own camera; the host is
    // rendered into the portrait panel after that pass has ended.
    if (camera && RwCamera_BeginUpdate(camera)) {
        const int align = Text_SetAlign(textAlign);
        if (textPanel) textPanel->Draw(0.0f, 0.0f, 255);
        if (portraitPanel) {
            // The caption appears only in a box without a portrait, one text height below the
            // panel's top.
            portraitPanel->Draw(0.0f, 0.0f, 255);
        } else if (!caption.empty() && textPanel) {
            Font_Select(font);
            Text_SetColour(255, 255, 255, 255);
            Text_SetAlign(1);
            Text_PrintN(static_cast<float>(textPanel->x + 20),
                        static_cast<float>(textPanel->y) + Text_GetHeight(u"Q", nullptr),
                        caption.c_str(), static_cast<int>(caption.size()));
        }
        if (textList) textList->Draw();
        Text_SetAlign(align);
        RwCamera_EndUpdate(camera);
    }
    if (portraitPanel) {
        const GameHooks& hooks = GetGameHooks();
        if (hooks.renderHostIntoPanel) hooks.renderHostIntoPanel(portraitPanel.get());
        if (hooks.setHostInPanel) hooks.setHostInPanel(true);
    }
    return true;
}

// Enter answers with the tick whichever buttons are shown. Escape answers with the cross, except
// in set 1, which offers only a tick, and set 5, which waits for its timer.
bool PopupBox::OnKey(KeyboardDevice*, int key, bool down) {
    if (!down || !portraitPanel) return false;
    if (key == KeyCode::Enter || key == KeyCode::PadEnter) {
        OnTick(0);
        return true;
    }
    if (key == KeyCode::Escape && buttonSet != 1 && buttonSet != 5) {
        OnCross(0);
        return true;
    }
    return false;
}

bool PopupBox::HandleMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed,
                           int released) {
    // A press can close the box and delete textPanel during this call, so nothing may use the
    // panel after it.
    if (textPanel)
        textPanel->HandleMouse(dx, dy, wheel, pressed, released, mouse ? mouse->GetX() : 0,
                               mouse ? mouse->GetY() : 0);
    return false;
}

// Reading clears the answer, so an owner polling every frame acts on it once. Showing the box
// again also drops an answer not yet read, through Reset.
bool PopupBox::TakeTicked() {
    const bool answer = ticked != 0;
    ticked = 0;
    return answer;
}

bool PopupBox::TakeCrossed() {
    const bool answer = crossed != 0;
    crossed = 0;
    return answer;
}

void PopupBox::OnTick(int32_t) { Close(true); }
void PopupBox::OnCross(int32_t) { Close(false); }

// Runs inside a button's press callback: the panels (the button among them)
// are deleted here and nothing of them is touched afterwards.
void PopupBox::Close(bool tick) {
    if (tutorialHidden) {
        // Looks the tutorial screen up again instead of keeping a pointer, since it may no longer
        // exist.
        if (Screen* tutorial = TutorialScreen()) tutorial->visible = true;
        tutorialHidden = 0;
    }
    // Exactly one of the two answers is set.
    ticked = tick ? 1 : 0;
    crossed = tick ? 0 : 1;
    host = nullptr;
    active = visible = 0;
    // Returns to the default size, while the camera, font and owner stay until the next Reset.
    textWidth = 300;
    textHeight = 200;
    scrollable = 0;
    DeleteContent();
    timerStart = 0.0f;
    AppCursor_SetVisible(savedCursorVisible != 0);
    if (PopupQueue* queue = PopupQueue::Current()) queue->Remove(this);
}

// A box that could not be built: the tutorial and the cursor as they were.
void PopupBox::Abandon() {
    // Must come before Reset, which clears tutorialHidden.
    if (tutorialHidden)
        if (Screen* tutorial = TutorialScreen()) tutorial->visible = true;
    AppCursor_SetVisible(savedCursorVisible != 0);
    Reset();
}

void PopupBox::DeleteContent() {
    // These point at children of textPanel, so they are cleared along with it.
    crossButton = tickButton = upArrow = downArrow = nullptr;
    textPanel.reset();
    portraitPanel.reset();
    textList.reset();
}

void PopupBox::Reset() {
    DeleteContent();
    host = nullptr;
    DestroyWindowCamera(camera);
    camera = nullptr;
    Font_Release(font);
    ticked = crossed = 0;
    owner = nullptr;
    buttonSet = 0;
    scrollable = 0;
    tutorialHidden = 0;
    x = y = 0.0f;
    textAlign = 1;
    textWidth = 300;
    textHeight = 200;
    largestWidth = 450;
    largestHeight = 400;
    if (PopupQueue* queue = PopupQueue::Current()) queue->Remove(this);
}
