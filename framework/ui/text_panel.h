#pragma once

// Text in one of two modes: a list of rows (a scrolling list with an optional
// slider and a selection highlight, also the layout of wrapped text), or a
// text box (a log of wrapped text, newest on top, drawn into a render target
// and scrolled by a slider).

#include "engine/core/colour.h"
#include "framework/ui/scroll_slider.h"

#include <memory>
#include <string>
#include <vector>

class RenderTarget;
struct RwCamera;

class TextPanel {
public:
    TextPanel(bool joinRows, bool textBoxMode, RwCamera* camera);
    ~TextPanel();
    TextPanel(const TextPanel&) = delete;
    TextPanel& operator=(const TextPanel&) = delete;

    // rect: x, y, width, height.
    void SetupList(bool withSlider, const float rect[4], int font, bool sliderOnLeft, float offset,
                   bool narrowSlider, const RwColour32* colour);
    void SetupTextBox(const float rect[4], const float sliderRect[4], int font, int maximumLines,
                      const RwColour32* colour);
    // Replaces the rows by the wrapped text and the given rows (either may be
    // null); reset scrolls back to the first row.
    void SetLines(const std::u16string* text, const std::vector<std::u16string>* lines, bool reset);
    // Text-box mode: the text goes on top of the log.
    void SetText(const std::u16string& text);
    void SetPosition(float x, float y);
    void SetRect(const float rect[4]);
    void SetViewSize(float width, float height);
    void SetSliderTrack(const SliderRect& track);
    bool CreateTarget(const float rect[4]);
    void SetPendingSelection(int index) { pendingSelection = index; }
    void ApplyPendingSelection();
    // List mode: false without rows; without a slider, up scrolls one row up.
    bool Update(bool up);
    void Draw();
    void RenderText();
    float GetTextHeight() const;
    int GetRowCount() const { return static_cast<int>(rows.size()); }
    void ResetScroll();
    // Deletes the slider and the render target.
    void Release();

    float sliderOffset = 0.0f;
    int32_t visibleRows = 1;
    int32_t font = 0;
    float sliderRestY = 0.0f;
    float rowHeight = 0.0f;
    std::vector<std::u16string> rows;
    float rect[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    std::unique_ptr<ScrollSlider> slider;
    float sliderRange = 0.0f;
    int32_t firstRow = 0;
    int32_t selectedRow = -1;
    uint8_t sliderOnLeft = 0;
    uint8_t sliderHeld = 0;
    uint8_t joinRows;
    uint8_t narrowSlider = 0;
    std::unique_ptr<RenderTarget> target;
    int32_t textBoxMode;
    RwCamera* camera;
    std::u16string text;
    int32_t maximumLines = 0;
    float textX = 0.0f;
    float textY = 0.0f;
    float overflow = 0.0f;
    float scrollable = 0.0f;
    int32_t pendingSelection = -1;
    // The render target's rectangle.
    int32_t viewWidth = 0;
    int32_t viewHeight = 0;

private:
    void MeasureRowHeight();
    void WrapText(const std::u16string& source);
    void CloseRow(std::u16string& row, std::u16string& joined, bool byBreak);
    float SliderX() const;
    void ClampFirstRow();
};
