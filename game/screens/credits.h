#pragma once

// The credits roll over the title (screen 20, never among the screen
// manager's): the lines of "Misc/credits.txt" rise over a dimmed backdrop in
// three fonts, swaying as they rise, hold ten seconds at a marked line, leave
// and start again; Escape or a left press fades them out. The title screen
// makes, drives and deletes it once its running flag is clear.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/app/screen.h"
#include "framework/scene/resource_owners.h"
#include "framework/ui/menu_camera.h"

// The three looks of a line: body text, sub-heading (">> "), heading
// (">>>>> ").
enum class CreditFont : int32_t { kBody = 0, kSubHeading = 1, kHeading = 2 };

struct CreditText {
    std::string text;  // with its colour code
    CreditFont font = CreditFont::kBody;
    bool operator==(const CreditText&) const = default;
};

struct CreditsScript {
    std::vector<CreditText> lines;
    // The shown lines before the "@pause@" marker; -1 without one.
    int32_t pauseLine = -1;
};

// The file's bytes as lines of at most 1023 bytes each (a longer one goes on
// in the next), read into shown lines and the pause marker.
CreditsScript Credits_Read(std::string_view bytes);

// The hold at the pause line. It outlives each roll: the title keeps one
// for the run, and a file without the marker keeps the last file's line.
struct CreditsPause {
    float timer = 0.0f;
    float length = 0.0f;
    float offset = 0.0f;
    int32_t line = 0;
};

class SKCredits : public Screen {
public:
    static constexpr char kFile[] = "Misc/credits.txt";
    static constexpr float kHoldSeconds = 10.0f;
    static constexpr float kScrollSpeed = 70.0f;

    struct Line {
        std::u16string text;
        float width = 0.0f;
        float height = 0.0f;
        int font = 0;
    };

    // Clears the hold's timer, offset and length.
    explicit SKCredits(CreditsPause& pause);
    ~SKCredits() override;

    int GetID() override { return ScreenId::Credits; }
    // False without the file or any of the three fonts.
    bool Init() override;
    bool Cleanup() override;
    bool Update(float dt) override;
    bool Render() override;
    bool OnResize(int width, int height) override;
    bool OnActivate(bool) override { return true; }
    // A left press starts the fade-out; always consumed.
    bool OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed, int released) override;

    // The shown lines of the file, in order.
    const std::vector<Line>& Lines() const { return lines_; }
    // How many lines have risen in; all once the last one has.
    int32_t LinesEntered() const { return linesEntered_; }
    bool AllEntered() const { return allEntered_; }
    // How far the roll has risen since the last line entered.
    float Scroll() const { return scroll_; }
    // 0 to 1: the roll's fade in and out.
    float Fade() const { return fade_; }
    // Fading out after Escape or a left press.
    bool IsClosing() const { return closing_; }
    // Clear once the fade-out is done: the title then deletes the roll.
    bool IsRunning() const { return running_; }

private:
    bool LoadFonts();
    bool ReadLines();
    // Whether the rest of the update waits for the hold.
    bool Holding(float dt);
    void EnterLines();
    void DrawLines();
    float LineAlpha(float y, float base, float band) const;
    float Sway(float y, float total, float rasterHeight) const;
    void ShowSurroundings(bool show);

    std::vector<Line> lines_;
    int fonts_[3] = {};
    int32_t linesEntered_ = 0;
    float scroll_ = 0.0f;
    int32_t screenWidth_ = 0;
    int32_t screenHeight_ = 0;
    int32_t maxLineHeight_ = 0;
    bool allEntered_ = false;
    TextureOwner background_;
    float fade_ = 0.0f;
    WindowCameraOwner camera_;
    bool running_ = true;
    bool closing_ = false;
    CreditsPause& pause_;
    // Set while this roll has the cursor hidden and the in-game menu hidden.
    bool hidSurroundings_ = false;
};
