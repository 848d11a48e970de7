/*
 * Measures text by walking it with a visitor that adds up glyph advances and line heights, and
 * wraps text by measuring it again as it grows. The public functions turn their input into a view
 * and pass it to Text_Extent. Font and scale come from the shared text state, so both must be set
 * before a call, and a result holds only for those settings.
 */
#include "framework/ui/text_measure.h"

#include "framework/app/text_format.h"
#include "framework/ui/text_state_internal.h"
#include "framework/ui/text_walk_internal.h"

#include <algorithm>

namespace {

// Text_Walk feeds this visitor. Each newline closes a line into the totals, and the last line,
// which no newline closes, is added by Result.
class Measure {
public:
    Measure(const BitmapFont& font, float sx, float sy) : font_(font), sx_(sx), sy_(sy) {
        const FontGlyph* space = BitmapFont_FindGlyph(font, u' ');
        spaceHeight_ = space ? Text_GlyphBox(font, *space, sx, sy).h : 0.0f;
    }

    void Char(char16_t c) {
        const FontGlyph* glyph = BitmapFont_FindGlyph(font_, c);
        if (!glyph) return;  // no glyph: no width, nothing drawn
        const GlyphBox box = Text_GlyphBox(font_, *glyph, sx_, sy_);
        lineWidth_ += box.advance;
        lineHeight_ = std::max(lineHeight_, box.h);
        lineHasGlyph_ = true;
    }
    void Colour(std::u16string_view) {}
    void NewLine() {
        extent_.widest = std::max(extent_.widest, lineWidth_);
        // A line without glyphs takes the height of a space, so blank lines between paragraphs
        // still count.
        endedHeight_ += lineHasGlyph_ ? lineHeight_ : spaceHeight_;
        lineWidth_ = lineHeight_ = 0.0f;
        lineHasGlyph_ = false;
        ++extent_.lines;
    }

    TextExtent Result() const {
        TextExtent extent = extent_;
        extent.widest = std::max(extent.widest, lineWidth_);
        // Neighbouring lines overlap by the font's scaled border. Two lines of 20 with a border of
        // 2 at scale 1 give 20 + 20 - 2 = 38. An empty line after a final newline is counted in
        // lines but adds no glyph height.
        extent.height =
            endedHeight_ + lineHeight_ -
            static_cast<float>(extent.lines - 1) * sy_ * static_cast<float>(font_.border);
        return extent;
    }

private:
    const BitmapFont& font_;
    float sx_;
    float sy_;
    float spaceHeight_ = 0.0f;
    float lineWidth_ = 0.0f;
    float lineHeight_ = 0.0f;
    bool lineHasGlyph_ = false;
    float endedHeight_ = 0.0f;
    TextExtent extent_;
};

// The count is not checked against a terminator, so the text must hold at least that many
// characters.
std::u16string_view Counted(const char16_t* text, int count) {
    if (!text || count <= 0) return {};
    return {text, static_cast<size_t>(count)};
}

std::u16string_view Terminated(const char16_t* text) {
    return text ? std::u16string_view(text) : std::u16string_view();
}

// The view points into the shared widened buffer and is good only until the next widening.
std::u16string_view Widened(const char* text) {
    Text_Widen(TheTextState().widened, text ? std::string_view(text) : std::string_view());
    return TheTextState().widened;
}

float Height(std::u16string_view text, int* outLines) {
    const TextExtent extent = Text_Extent(TheTextState().font, text);
    if (outLines) *outLines = extent.lines;
    return extent.height;
}

// Where a break goes in out: the span of trailing spaces before position
// end is replaced by one newline; answers where the next part starts.
size_t BreakBefore(std::u16string& out, size_t end) {
    // The test for zero keeps end - 1 from wrapping around. For "ab  cd" and end 4 the last kept
    // character is at 1, both spaces become one newline and the answer is 3, where "cd" starts.
    const size_t kept = end == 0 ? std::u16string::npos : out.find_last_not_of(u' ', end - 1);
    const size_t from = kept == std::u16string::npos ? 0 : kept + 1;
    out.replace(from, end - from, u"\n");
    return from + 1;
}

}  // namespace

TextExtent Text_Extent(const BitmapFont* font, std::u16string_view text) {
    // Without glyphs there is nothing to measure, but the lines are still counted from the
    // newlines.
    if (!font || font->glyphs.empty()) {
        TextExtent none;
        none.lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), u'\n'));
        return none;
    }
    Measure measure(*font, TheTextState().scaleX, TheTextState().scaleY);
    Text_Walk(text, measure);
    return measure.Result();
}

float Text_GetWidth(const char16_t* text) {
    return Text_Extent(TheTextState().font, Terminated(text)).widest;
}

float Text_MeasureWidth(const char16_t* text, int count) {
    return Text_Extent(TheTextState().font, Counted(text, count)).widest;
}

float Text_GetHeight(const char16_t* text, int* outLines) {
    return Height(Terminated(text), outLines);
}

float Text_MeasureHeight(const char16_t* text, int count, int* outLines) {
    return Height(Counted(text, count), outLines);
}

float Text_GetWidthNarrow(const char* text) {
    return Text_Extent(TheTextState().font, Widened(text)).widest;
}

float Text_GetHeightNarrow(const char* text, int* outLines) {
    return Height(Widened(text), outLines);
}

void Text_Wrap(std::u16string& out, const char16_t* text, int width) {
    out.clear();
    const std::u16string_view source = Terminated(text);
    const float limit = static_cast<float>(width);
    // A text that already fits is copied unchanged, with its own newlines and spaces.
    if (Text_Extent(TheTextState().font, source).widest <= limit) {
        out = source;
        return;
    }
    // Start of the output not yet broken. Measuring from here leaves finished lines out of the
    // test.
    size_t part = 0;
    for (size_t i = 0; i < source.size(); ++i) {
        const char16_t c = source[i];
        out += c;
        if (Text_Extent(TheTextState().font, std::u16string_view(out).substr(part)).widest <= limit)
            continue;
        // A space that overflows is itself the break. Otherwise the line goes back to the last
        // space: if the final letter of "aa bb" does not fit, the output becomes "aa\nbb" and part
        // moves to 3.
        if (c == u' ') {
            part = BreakBefore(out, out.size());
        } else if (const size_t space = out.rfind(u' '); space != std::u16string::npos) {
            part = BreakBefore(out, space + 1);
        } else {
            out += u'\n';
            part = out.size();
        }
        while (i + 2 < source.size() && source[i + 1] == u' ' && source[i + 2] == u' ') ++i;
    }
}
