/*
 * Shows scrolling text in two modes: a list of wrapped rows printed straight to the screen, and a
 * text box whose newest entry sits on top and is rendered into its own target. In list mode
 * SetLines fills rows, Update turns the slider position into firstRow, and Draw prints the visible
 * rows. In box mode SetText edits one string, Update turns the slider into textY, and RenderText
 * prints the string shifted by it. Setup comes first, because wrapping depends on the font and on
 * the rect or view width it stores.
 */
#include "framework/ui/text_panel.h"

#include "engine/core/float_convert.h"
#include "framework/app/text_table.h"
#include "framework/scene/render_target.h"
#include "framework/ui/bitmap_font.h"
#include "framework/ui/draw_2d.h"
#include "framework/ui/menu_globals.h"
#include "framework/ui/text_measure.h"
#include "framework/ui/text_print.h"
#include "framework/ui/text_state.h"
#include "framework/ui/ui_application.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr TextKey kPanelRowSampleText{8198};
constexpr TextKey kTextBoxSampleText{18433};
constexpr char kSliderTexture[] = "Misc/Textures/tex_misc_slider";

// The panel's font at scale 1, as every measure of the panel takes it.
void SelectFont(int font) {
    Font_Select(font);
    Text_SetScale(1.0f);
}

// Counts newlines, so a last line without one is left out. SetText ends each entry with a newline
// for this reason.
int32_t CountLines(const std::u16string& text) {
    return static_cast<int32_t>(std::count(text.begin(), text.end(), u'\n'));
}

}  // namespace

TextPanel::TextPanel(bool join, bool boxMode, RwCamera* boxCamera)
    : joinRows(join ? 1 : 0), textBoxMode(boxMode ? 1 : 0), camera(boxCamera) {}

TextPanel::~TextPanel() { Release(); }

// The slider and target are tested for null where they are used, so the panel can still be called
// afterwards. A list then scrolls by single rows.
void TextPanel::Release() {
    slider.reset();
    target.reset();
}

void TextPanel::MeasureRowHeight() {
    SelectFont(font);
    rowHeight = Text_GetHeight(Unicode::GetText(kPanelRowSampleText).c_str(), nullptr);
}

float TextPanel::SliderX() const {
    // For a rect at 100 of width 300 and an offset of 10, the slider stands at 90 on the left or
    // 410 on the right.
    return sliderOnLeft ? rect[0] - sliderOffset : rect[0] + sliderOffset + rect[2];
}

void TextPanel::SetupList(bool withSlider, const float area[4], int listFont, bool onLeft,
                          float offset, bool narrow, const RwColour32* colour) {
    sliderOffset = offset;
    sliderOnLeft = onLeft ? 1 : 0;
    narrowSlider = narrow ? 1 : 0;
    font = listFont;
    std::copy(area, area + 4, rect);
    sliderRestY = 0.0f;
    firstRow = 0;
    // Has to follow the font and precede the row count, which divides by the height measured here.
    MeasureRowHeight();
    const int32_t height = RwFloat_ToInt<int32_t>(rect[3]);
    // Equal whole heights mean one row even when the exact quotient falls just under 1, and the
    // second test avoids dividing by zero. A height of 200 with rows of 25 gives 8.
    if (height == RwFloat_ToInt<int32_t>(rowHeight) || rowHeight <= 0.0f)
        visibleRows = 1;
    else
        visibleRows = std::max(1, RwFloat_ToInt<int32_t>(rect[3] / rowHeight));
    if (!withSlider) return;
    const float sx = SliderX();
    slider = std::make_unique<ScrollSlider>(true, narrow, colour);
    // The track starts 36 left of the thumb and is 72 wide. The slider uses that width as the
    // distance the pointer may stray from the thumb during a drag. The narrow form has a square
    // textured thumb, and its plain look overrides the bevel asked for here.
    slider->Setup(narrow ? kSliderTexture : nullptr, sx, rect[1], 18.0f, narrow ? 18.0f : 36.0f,
                  sx - 36.0f, rect[1], 72.0f, rect[3], true);
    sliderRestY = slider->thumb.y;
}

void TextPanel::SetupTextBox(const float area[4], const float sliderRect[4], int boxFont, int lines,
                             const RwColour32* colour) {
    font = boxFont;
    maximumLines = lines;
    std::copy(area, area + 4, rect);
    target = std::make_unique<RenderTarget>();
    // Sets viewWidth and viewHeight, which the target's rectangle below is built from.
    SetViewSize(area[2], area[3]);
    target->CreateWithClip(
        {RwFloat_ToInt<int32_t>(area[0]), RwFloat_ToInt<int32_t>(area[1]), viewWidth, viewHeight},
        0.1f, 100.0f);
    target->SetViewWindow(1.0f, 1.0f, 2);
    slider = std::make_unique<ScrollSlider>(true, true, colour);
    slider->Setup(kSliderTexture, sliderRect[0], sliderRect[1], 23.0f, 12.0f, sliderRect[0],
                  sliderRect[1], sliderRect[2], sliderRect[3], true);
    SelectFont(font);
    // A provisional scroll distance. SetText replaces it with the measured one once the text
    // outgrows the view.
    overflow = 20.0f * Text_GetHeight(Unicode::GetText(kTextBoxSampleText).c_str(), nullptr);
}

bool TextPanel::CreateTarget(const float area[4]) {
    if (!target) target = std::make_unique<RenderTarget>();
    SetViewSize(area[2], area[3]);
    return target->Create(
        {RwFloat_ToInt<int32_t>(area[0]), RwFloat_ToInt<int32_t>(area[1]), viewWidth, viewHeight});
}

void TextPanel::SetViewSize(float width, float height) {
    viewWidth = RwFloat_ToInt<int32_t>(width);
    viewHeight = RwFloat_ToInt<int32_t>(height);
}

void TextPanel::SetSliderTrack(const SliderRect& track) {
    if (slider) slider->SetTrack(track);
}

// Rows already wrapped keep their old breaks, so a new width takes effect with the next SetLines.
void TextPanel::SetRect(const float area[4]) {
    std::copy(area, area + 4, rect);
    visibleRows = rowHeight > 0.0f ? RwFloat_ToInt<int32_t>(rect[3] / rowHeight) : 1;
}

void TextPanel::SetPosition(float x, float y) {
    // Kept because the thumb's distance from the old top is carried over to the new one.
    const float oldY = rect[1];
    rect[0] = x;
    rect[1] = y;
    if (!slider) return;
    const float sx = SliderX();
    // Slider sizes follow the screen width here. At 1280 the unit is about 18, the thumb width
    // that SetupList uses.
    const float s = static_cast<float>(Ui_ScreenWidth() / 70);
    const float below = std::max(0.0f, slider->thumb.y - oldY);
    slider->SetRects({sx, y + below, s, narrowSlider ? s : 2.0f * s},
                     {sx - 2.0f * s, y, 4.0f * s, rect[3]});
    // Update measures the thumb's travel from this value, so it has to move with the panel.
    sliderRestY = y;
}

void TextPanel::CloseRow(std::u16string& row, std::u16string& joined, bool byBreak) {
    if (!joinRows) {
        rows.push_back(row);
    } else {
        // A row closed by wrapping ends in the space after its last word, which is dropped. At a
        // line break the newline is already gone and the last character is real text, so it stays.
        if (!byBreak && !row.empty()) row.pop_back();
        joined += row;
        joined += u'\n';
    }
    row.clear();
}

void TextPanel::WrapText(const std::u16string& source) {
    SelectFont(font);
    std::u16string row;
    std::u16string joined;
    size_t start = 0;
    while (start < source.size()) {
        // Each word keeps its separator: "one two\nsix" splits into "one ", "two\n" and "six".
        // Because end lies past the separator, the loop always moves forward.
        size_t end = source.find_first_of(u" \n", start);
        end = end == std::u16string::npos ? source.size() : end + 1;
        const std::u16string word = source.substr(start, end - start);
        start = end;
        if (word.back() == u'\n') {
            row += word.substr(0, word.size() - 1);
            CloseRow(row, joined, true);
            continue;
        }
        const std::u16string longer = row + word;
        // A word too wide for the rect is accepted on an empty row. Without that test an empty row
        // would be closed ahead of it.
        if (row.empty() || Text_GetWidth(longer.c_str()) <= rect[2]) {
            row = longer;
        } else {
            CloseRow(row, joined, false);
            row = word;
        }
    }
    // When joining, the whole wrapped text becomes a single entry of rows with newlines inside it.
    if (joinRows) {
        rows.push_back(joined + row);
    } else if (!row.empty()) {
        rows.push_back(row);
    }
    const int32_t count = static_cast<int32_t>(rows.size());
    // The thumb shrinks with the share of rows in view: 10 of 30 give a height of 31.
    if (slider && count > visibleRows)
        slider->thumb.height = 93.0f * static_cast<float>(visibleRows) / static_cast<float>(count);
}

void TextPanel::SetLines(const std::u16string* source, const std::vector<std::u16string>* lines,
                         bool reset) {
    rows.clear();
    if (source) WrapText(*source);
    if (lines && !lines->empty()) rows.insert(rows.end(), lines->begin(), lines->end());
    // Has to follow WrapText, which may resize the thumb. A rect of 200 and a thumb of 31 leave a
    // range of 167.
    if (slider) sliderRange = rect[3] - slider->thumb.height - 2.0f;
    if (reset) ResetScroll();
}

void TextPanel::ResetScroll() {
    firstRow = 0;
    if (slider) {
        slider->thumb.x = slider->restX;
        slider->thumb.y = slider->restY;
    }
}

void TextPanel::SetText(const std::u16string& entry) {
    SelectFont(font);
    std::u16string wrapped;
    Text_Wrap(wrapped, (entry + u"\n").c_str(), viewWidth);
    text.insert(0, wrapped);
    // The oldest lines, at the bottom, go first.
    for (int32_t lines = CountLines(text); lines > maximumLines && !text.empty(); --lines) {
        // Takes off the closing newline, then erases back to the one before it, which stays. With
        // a maximum of 2, "c\nb\na\n" becomes "c\nb\n".
        if (text.back() == u'\n') text.pop_back();
        const size_t previous = text.rfind(u'\n');
        text.erase(previous == std::u16string::npos ? 0 : previous + 1);
    }
    const float height = Text_GetHeight(text.c_str(), nullptr);
    if (height > static_cast<float>(viewHeight)) {
        scrollable = 1.0f;
        // The distance the text moves when the slider is at the bottom: a height of 500 in a view
        // of 300 gives 210.
        overflow = height + 10.0f - static_cast<float>(viewHeight);
    }
}

void TextPanel::ClampFirstRow() {
    // With 30 rows and 8 visible the range is 0 to 22. With fewer rows than fit, the inner max
    // makes it 0 to 0.
    firstRow = std::clamp(firstRow, 0, std::max(0, GetRowCount() - visibleRows));
}

// The answer is false only for a list without rows. The up flag matters only without a slider,
// when each call with hidden rows moves by one.
bool TextPanel::Update(bool up) {
    if (textBoxMode) {
        if (scrollable != 0.0f && slider) {
            slider->Update();
            textY = slider->GetFraction() * overflow;
        }
        return true;
    }
    if (rows.empty()) return false;
    const int32_t hidden = GetRowCount() - visibleRows;
    if (hidden > 0) {
        if (slider) {
            slider->Update();
            // Only a held slider changes firstRow, so a row set elsewhere survives the frames
            // between drags. A thumb 83.5 below its rest in a range of 167 with 20 hidden rows
            // gives row 10.
            sliderHeld = slider->dragging;
            // A list no taller than its thumb has no range to map.
            if (sliderHeld && sliderRange > 0.0f)
                firstRow = RwFloat_ToInt<int32_t>((slider->thumb.y - sliderRestY) / sliderRange *
                                                  static_cast<float>(hidden));
        } else {
            firstRow += up ? -1 : 1;
        }
    }
    // Also needed after a drag, because the thumb can travel slightly further than sliderRange.
    ClampFirstRow();
    return true;
}

void TextPanel::ApplyPendingSelection() {
    if (pendingSelection == -1) return;
    firstRow = pendingSelection;
    ClampFirstRow();
    const int32_t hidden = GetRowCount() - visibleRows;
    // Reverses the mapping in Update: selection 5 with a range of 160 and 20 hidden rows puts the
    // thumb 40 below the track's top. SetThumbY limits selections beyond the last start row.
    if (slider && hidden > 0)
        slider->SetThumbY(slider->track.y + static_cast<float>(pendingSelection) * sliderRange /
                                                static_cast<float>(hidden));
}

float TextPanel::GetTextHeight() const {
    float height = 0.0f;
    // Joined entries count in full, since the height covers the newlines inside them. The font and
    // scale current at the call apply.
    for (const std::u16string& row : rows) height += Text_GetHeight(row.c_str(), nullptr);
    return height;
}

void TextPanel::Draw() {
    if (textBoxMode) {
        if (scrollable != 0.0f && slider) slider->Draw();
        return;
    }
    if (slider && GetRowCount() > visibleRows) slider->Draw();
    const float top = rect[1];
    const float bottom = rect[1] + rect[3];
    if (selectedRow >= 0) {
        const float from = top + static_cast<float>(selectedRow - firstRow) * rowHeight;
        // Both edges are clamped to the panel, so a row scrolled out of view collapses to nothing.
        // With a top of 100, rows of 25, row 2 selected and row 5 first, both edges become 100 and
        // no bar is drawn.
        const float upper = std::clamp(from, top, bottom);
        const float lower = std::clamp(from + rowHeight, top, bottom);
        if (lower > upper)
            DrawTexturedRect(rect[0], upper, rect[2], lower - upper, GetGreyOverlayTexture(), 200,
                             nullptr, 0.0f, 0.0f, 1.0f, 1.0f, nullptr);
    }
    SelectFont(font);
    Text_SetColour(255, 255, 255, 255);
    const int32_t last = std::min(GetRowCount(), firstRow + visibleRows);
    for (int32_t i = firstRow; i < last; ++i) {
        const std::u16string& row = rows[static_cast<size_t>(i)];
        Text_PrintN(rect[0], top + static_cast<float>(i - firstRow) * rowHeight, row.c_str(),
                    static_cast<int>(row.size()));
    }
}

void TextPanel::RenderText() {
    // A failed Begin returns before any text state changes. After a successful one, End has to run
    // on the same camera.
    if (!target || !target->Begin(camera)) return;
    SelectFont(font);
    // Alignment is shared by all prints, so the previous value is put back afterwards.
    const int align = Text_SetAlign(0);
    // The negative textY lifts the text by the scrolled distance, bringing older lines into view
    // from below.
    Text_PrintN(textX, -textY, text.c_str(), static_cast<int>(text.size()));
    Text_SetAlign(align);
    target->End(camera);
}
