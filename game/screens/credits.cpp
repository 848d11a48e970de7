/*
 * Rolls the credits text up over a dimly drawn background, holds it once a round around a marked
 * line and starts over when it has scrolled away. Init loads the fonts, then has the file's bytes
 * split by Credits_Read into lines that are measured once. From then on Update alone moves the
 * scroll, the fade and the hold, and Render draws from those values. The hold's state lives in the
 * CreditsPause passed to the constructor, which therefore has to outlive the screen. OnResize
 * supplies the screen size that both scrolling and drawing depend on.
 */
#include "game/screens/credits.h"

#include "engine/core/angles.h"
#include "engine/core/camera.h"
#include "engine/core/file_system.h"
#include "engine/core/image/texture.h"
#include "engine/core/render_state.h"
#include "engine/core/surface_record.h"
#include "framework/app/app_cursor.h"
#include "framework/app/input_manager.h"
#include "framework/app/key_codes.h"
#include "framework/app/keyboard_device.h"
#include "framework/app/main_framework.h"
#include "framework/app/mouse_device.h"
#include "framework/app/text_format.h"
#include "framework/app/video_subsystem.h"
#include "framework/ui/bitmap_font.h"
#include "framework/ui/draw_2d.h"
#include "framework/ui/menu_camera.h"
#include "framework/ui/text_measure.h"
#include "framework/ui/text_print.h"
#include "framework/ui/text_state.h"
#include "framework/ui/ui_application.h"
#include "game/screens/in_game_menu.h"

#include <algorithm>
#include <cmath>

namespace {

// Indexed by CreditFont's value through fonts_, so the order here must follow that enum.
constexpr const char* kFontNames[] = {"Misc/Textures/tx8_font_bluehighway16",
                                      "Misc/Textures/tx8_font_arial13b1",
                                      "Misc/Textures/tx8_font_sylfaen21b2"};
constexpr char kBackground[] = "Menus/TitleScreen/titlemenu_credits_bckground";
constexpr std::string_view kPauseMarker = "@pause@";
constexpr std::string_view kHeading = ">>>>> ";
constexpr std::string_view kSubHeading = ">> ";
constexpr char kHeadingColour[] = "@55ff55ff";
constexpr char kSubHeadingColour[] = "@ccff33ff";
// The line buffer holds 1024 bytes with its terminator.
constexpr size_t kMostLineBytes = 1023;

// The next piece as a line reader hands it out: up to and with its '\n', at
// most kMostLineBytes.
std::string_view NextPiece(std::string_view& rest) {
    // A line longer than the buffer comes out in several pieces, each shown as its own line: 1500
    // bytes give 1023 and then 477.
    size_t end = std::min(rest.size(), kMostLineBytes);
    const size_t newline = rest.substr(0, end).find('\n');
    if (newline != std::string_view::npos) end = newline + 1;
    const std::string_view piece = rest.substr(0, end);
    rest.remove_prefix(end);
    return piece;
}

CreditText ShownLine(std::string_view piece, CreditFont previous) {
    while (!piece.empty() && (piece.back() == '\r' || piece.back() == '\n')) piece.remove_suffix(1);
    std::string text(piece);
    std::replace(text.begin(), text.end(), '\t', ' ');
    // An empty line becomes a blank so that it still has text to measure, in the font of the line
    // before it: the gap after a heading is as high as a heading.
    if (text.empty()) return {" ", previous};
    if (text.rfind(kHeading, 0) == 0)
        return {kHeadingColour + text.substr(kHeading.size()), CreditFont::kHeading};
    if (text.rfind(kSubHeading, 0) == 0)
        return {kSubHeadingColour + text.substr(kSubHeading.size()), CreditFont::kSubHeading};
    return {text, CreditFont::kBody};
}

// The integer height of "1" in the font at scale 1.
int32_t OneHeight(int font) {
    Font_Select(font);
    return static_cast<int32_t>(Text_GetHeight(u"1", nullptr));
}

}  // namespace

CreditsScript Credits_Read(std::string_view bytes) {
    CreditsScript script;
    CreditFont font = CreditFont::kBody;
    while (!bytes.empty()) {
        const std::string_view piece = NextPiece(bytes);
        if (piece.rfind(kPauseMarker, 0) == 0) {
            // The marker adds no line; it records the index of the line after it. Three lines read
            // before it give 3, and a later marker replaces an earlier one.
            script.pauseLine = static_cast<int32_t>(script.lines.size());
            continue;
        }
        script.lines.push_back(ShownLine(piece, font));
        font = script.lines.back().font;
    }
    return script;
}

SKCredits::SKCredits(CreditsPause& shared) : pause_(shared) {
    pause_.timer = 0.0f;
    pause_.offset = 0.0f;
    pause_.length = 0.0f;
}

SKCredits::~SKCredits() { Cleanup(); }

bool SKCredits::Init() {
    // Fonts come first because ReadLines measures with them. A failure returns before the
    // surroundings are hidden.
    if (!LoadFonts() || !ReadLines()) return false;
    camera_.reset(CreateMenuCamera());
    ShowSurroundings(false);
    fade_ = 0.0f;
    background_.reset(RwTex_Read(kBackground, nullptr));
    if (background_)
        background_->filterAddressing =
            (background_->filterAddressing & ~RW_TEX_FILTER_MASK) | RW_FILTER_LINEAR;
    return true;
}

bool SKCredits::LoadFonts() {
    for (int i = 0; i < 3; ++i) {
        fonts_[i] = Font_Load(kFontNames[i]);
        if (fonts_[i] == 0) return false;
    }
    maxLineHeight_ = 0;
    for (int font : fonts_) maxLineHeight_ = std::max(maxLineHeight_, OneHeight(font));
    return true;
}

bool SKCredits::ReadLines() {
    RwFile* file = RwFileSys_OpenFile(kFile, "r");
    if (!file) return false;
    std::string bytes;
    char block[4096];
    for (uint32_t got; (got = RwFileSys_Read(block, 1, sizeof block, file)) > 0;)
        bytes.append(block, got);
    RwFileSys_CloseFile(file);
    CreditsScript script = Credits_Read(bytes);
    if (script.pauseLine >= 0) pause_.line = script.pauseLine;
    lines_.clear();
    lines_.reserve(script.lines.size());
    for (const CreditText& read : script.lines) {
        Line line;
        Text_Widen(line.text, read.text);
        line.font = fonts_[static_cast<int>(read.font)];
        Font_Select(line.font);
        line.width = Text_GetWidth(line.text.c_str());
        line.height = Text_GetHeight(line.text.c_str(), nullptr) + 2.0f;
        lines_.push_back(std::move(line));
    }
    return true;
}

void SKCredits::ShowSurroundings(bool show) {
    // Goes on only for a real change: hiding when nothing is hidden yet, or showing what this
    // screen hid. Cleanup can thus run again from the destructor without touching the menu or the
    // cursor.
    if (show != hidSurroundings_) return;
    hidSurroundings_ = !show;
    if (InGameMenu* menu = FindInGameMenu()) menu->hidden = !show;
    AppCursor_SetVisible(show);
}

bool SKCredits::Cleanup() {
    ShowSurroundings(true);
    camera_.reset();
    lines_.clear();
    for (int& font : fonts_) Font_Release(font);
    background_.reset();
    return true;
}

bool SKCredits::OnResize(int width, int height) {
    screenWidth_ = width;
    screenHeight_ = height;
    return true;
}

bool SKCredits::OnMouse(MouseDevice*, int, int, int, int pressed, int) {
    if (pressed & 1) closing_ = true;
    return true;
}

bool SKCredits::Update(float dt) {
    if (!running_) return true;
    const MainFramework* app = GetApplication();
    KeyboardDevice* keyboard = app && app->input ? app->input->GetKeyboard() : nullptr;
    if (keyboard && keyboard->WasPressed(KeyCode::Escape)) closing_ = true;
    if (closing_) {
        // Closing runs the fade back from where it stands, so a close at 0.4 takes 0.4 seconds,
        // and running_ drops only at zero.
        fade_ -= dt;
        if (fade_ <= 0.0f) {
            fade_ = 0.0f;
            running_ = false;
            return true;
        }
    } else {
        fade_ = std::min(1.0f, fade_ + dt);
    }
    // A hold stops the scroll but not the fade above, so closing still works during it.
    if (Holding(dt)) return true;
    scroll_ += dt * kScrollSpeed * GetUiScale();
    if (allEntered_) {
        const float height = static_cast<float>(screenHeight_);
        // With a height of 600 and an offset of 200 the hold starts once scroll_ passes 200. A
        // length of zero means this round has not held yet.
        if (pause_.length == 0.0f && scroll_ > (height - pause_.offset) * 0.5f) {
            pause_.timer = 0.000001f;
            pause_.length = kHoldSeconds;
        }
        if (scroll_ > 2.0f * height) {
            allEntered_ = false;
            linesEntered_ = 0;
            scroll_ = 0.0f;
            pause_.offset = 0.0f;
            pause_.length = 0.0f;
        } else if (pause_.offset != 0.0f) {
            return true;
        }
    } else {
        EnterLines();
        // A non-zero offset marks that the line to hold at has been reached. It starts at 1 less
        // that line's height, and EnterLines adds heights as lines come in: a height of 20 gives
        // -19, then 1 rather than the zero that means none.
        if (pause_.offset != 0.0f) return true;
    }
    // The marker after the last line names no line to hold at.
    if (linesEntered_ == pause_.line && size_t(pause_.line) < lines_.size())
        pause_.offset = 1.0f - lines_[size_t(pause_.line)].height;
    return true;
}

// Clears the timer and offset at the end but leaves length set, which keeps Update from starting a
// second hold this round and tells Sway to keep the lines still.
bool SKCredits::Holding(float dt) {
    if (pause_.timer == 0.0f) return false;
    pause_.timer += dt;
    if (pause_.timer < pause_.length) return true;
    pause_.timer = 0.0f;
    pause_.offset = 0.0f;
    return false;
}

void SKCredits::EnterLines() {
    // Without a shown line the roll has entered everything at once.
    if (lines_.empty()) {
        allEntered_ = true;
        return;
    }
    const float next = lines_[size_t(linesEntered_)].height;
    // At most one line enters per call, so linesEntered_ cannot skip past pause_.line. Taking the
    // height off scroll_ as the line joins the stack keeps the earlier lines in place: 21 against
    // 20 leaves 1.
    if (scroll_ < next) return;
    ++linesEntered_;
    scroll_ -= next;
    if (size_t(linesEntered_) == lines_.size())
        allEntered_ = true;
    else if (pause_.offset != 0.0f)
        pause_.offset += next;
}

bool SKCredits::Render() {
    RwCamera* const camera = camera_.get();
    if (!running_ || !camera || !RwCamera_BeginUpdate(camera)) return true;
    const float width = static_cast<float>(screenWidth_);
    const float height = static_cast<float>(screenHeight_);
    DrawTexturedRect(0.0f, 0.0f, width, height, background_.get(),
                     static_cast<uint8_t>(static_cast<int>(fade_ * 160.0f)), camera, 0.0f, 0.0f,
                     1.0f, 1.0f, nullptr);
    DrawLines();
    RwCamera_EndUpdate(camera);
    return true;
}

// Lines fade in over the bottom band and out over the top one, each band f
// high.
float SKCredits::LineAlpha(float y, float base, float band) const {
    const float height = static_cast<float>(screenHeight_);
    // With a height of 600, a band of 40 and a base of 255, y 580 and y 0 both give 127.5.
    if (y > height - band) return (height - y) * base / band;
    if (y < band / 2.0f) return std::max(0.0f, (y - band / 2.0f + band) * base / band);
    return base;
}

float SKCredits::Sway(float y, float total, float rasterHeight) const {
    const float q = std::clamp(y / rasterHeight, 0.0f, 1.0f);
    const float s = std::sin(q * kPi / 2.0f);
    const float k = s * s;
    // Zero at the top and about -1.72 at the bottom; squared below, it lets lines swing widest as
    // they come in and straightens them as they rise.
    const float envelope = k * (1.0f - std::exp(k));
    float sway = 100.0f * std::sin(total + 0.02f * y) * std::sin(0.01f * (y + 10.0f * total)) *
                 envelope * envelope;
    if (pause_.length != 0.0f) {
        // Over the hold the sway dies away, to about 0.3 of itself halfway, and stays at zero
        // afterwards until the roll restarts.
        if (pause_.timer == 0.0f) return 0.0f;
        const float r = pause_.timer / pause_.length;
        const float v = std::sin(r * kPi / 2.0f);
        sway *= (1.0f - v) * std::exp(v) * (1.0f - r);
    }
    return sway;
}

void SKCredits::DrawLines() {
    const int base = closing_ ? static_cast<int>(fade_ * 255.0f) : 255;
    Font_Select(fonts_[0]);
    const int band = static_cast<int>(2.0f * GetUiScale() * Text_GetHeight(u"1", nullptr));
    // LineAlpha divides by the band.
    if (band <= 0) return;
    const float total = Ui_TotalTime();
    const float rasterHeight = camera_->frameBuffer
                                   ? static_cast<float>(camera_->frameBuffer->height)
                                   : static_cast<float>(screenHeight_);
    int y =
        std::max(0, static_cast<int>(static_cast<float>(screenHeight_ + maxLineHeight_) - scroll_));
    // Tied to the count's parity so that neighbouring lines sway opposite ways and a line keeps
    // its side when another enters below it.
    float sign = linesEntered_ % 2 == 1 ? 1.0f : -1.0f;
    for (int i = linesEntered_ - 1; i >= 0 && y >= 0; --i) {
        const Line& line = lines_[size_t(i)];
        y -= static_cast<int>(line.height);
        const float fy = static_cast<float>(y);
        const int x = (screenWidth_ - static_cast<int>(line.width)) / 2;
        const float alpha = LineAlpha(fy, static_cast<float>(base), static_cast<float>(band));
        Font_Select(line.font);
        Text_SetColour(255, 255, 255, static_cast<uint8_t>(std::clamp(alpha, 0.0f, 255.0f)));
        Text_PrintN(static_cast<float>(x) + sign * Sway(fy, total, rasterHeight), fy,
                    line.text.c_str(), static_cast<int>(line.text.size()));
        sign = -sign;
    }
}
