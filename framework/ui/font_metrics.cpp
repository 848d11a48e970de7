/*
 * Reads a font's metrics text into a border value and a list of glyphs. One scanner walks the text
 * and only moves forward, so the header, comment lines, count and glyph words must be read in file
 * order. Glyphs collect in a local list that is handed over once complete, so a failure partway
 * leaves the caller's result empty.
 */
#include "framework/ui/font_metrics.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int32_t kWordsPerGlyph = 7;

class MetricsScanner {
public:
    explicit MetricsScanner(std::string_view text) : text_(text) {}

    std::string_view Line() {
        const size_t start = pos_;
        while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
        const std::string_view line = text_.substr(start, pos_ - start);
        if (pos_ < text_.size()) ++pos_;
        return line;
    }

    bool AtComment() const { return pos_ < text_.size() && text_[pos_] == '/'; }

    // A decimal number after white space, as "%d" reads it.
    bool Decimal(int64_t& value) {
        while (pos_ < text_.size() && IsSpace(text_[pos_])) ++pos_;
        // A separate index tries the number, so a failed read leaves the position at the first
        // character after the white space.
        size_t i = pos_;
        const bool negative = i < text_.size() && text_[i] == '-';
        if (i < text_.size() && (text_[i] == '-' || text_[i] == '+')) ++i;
        const size_t digits = i;
        value = 0;
        // Once the value exceeds INT32_MAX further digits are consumed but not added, which keeps
        // it within 64 bits and still too large to pass the glyph count check.
        for (; i < text_.size() && text_[i] >= '0' && text_[i] <= '9'; ++i)
            if (value <= INT32_MAX) value = value * 10 + (text_[i] - '0');
        if (i == digits) return false;
        pos_ = i;
        if (negative) value = -value;
        return true;
    }

    // The next hexadecimal number, skipping anything that is not one.
    bool Hex(uint32_t& value) {
        while (pos_ < text_.size() && HexDigit(text_[pos_]) < 0) ++pos_;
        if (pos_ >= text_.size()) return false;
        // Without this skip, "0x3F800000" would read as 0 and then as a second number. The prefix
        // counts only when a hexadecimal digit follows it.
        if (text_[pos_] == '0' && pos_ + 2 < text_.size() &&
            (text_[pos_ + 1] == 'x' || text_[pos_ + 1] == 'X') && HexDigit(text_[pos_ + 2]) >= 0)
            pos_ += 2;
        value = 0;
        // Past eight digits the upper ones shift out and the low 32 bits remain.
        for (int digit; pos_ < text_.size() && (digit = HexDigit(text_[pos_])) >= 0; ++pos_)
            value = value << 4 | static_cast<uint32_t>(digit);
        return true;
    }

private:
    static bool IsSpace(char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    }
    static int HexDigit(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    std::string_view text_;
    size_t pos_ = 0;
};

// "Spacing:%d Border:%d" two characters after the header's first ")".
int32_t HeaderBorder(std::string_view header) {
    const size_t bracket = header.find(')');
    // Keeps substr from starting beyond the end, which would throw. A header without the bracket
    // or without both values gives border 0.
    if (bracket == std::string_view::npos || bracket + 2 > header.size()) return 0;
    // sscanf needs a terminated string, which a string_view does not promise.
    const std::string tail(header.substr(bracket + 2));
    int spacing = 0;
    int border = 0;
    return std::sscanf(tail.c_str(), "Spacing:%d Border:%d", &spacing, &border) == 2 ? border : 0;
}

// Copies the bit pattern instead of converting the number: 0x3F800000 becomes 1.0.
float FloatOf(uint32_t bits) {
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace

std::string FontMetrics_FileName(std::string_view textureName) {
    const size_t dot = textureName.rfind('.');
    // "tahoma.tga" becomes "tahoma.dat", while ".tga" becomes ".tga.dat".
    if (dot == std::string_view::npos || dot == 0) return std::string(textureName) + ".dat";
    return std::string(textureName.substr(0, dot + 1)) + "dat";
}

bool FontMetrics_Parse(std::string_view text, FontMetrics& out) {
    out = {};
    MetricsScanner scan(text);
    const int32_t border = HeaderBorder(scan.Line());
    while (scan.AtComment()) scan.Line();
    int64_t count = 0;
    // The range is checked before the list is allocated, so a wild count cannot request huge
    // memory.
    if (!scan.Decimal(count) || count < 1 || count > kFontMostGlyphs) return false;
    std::vector<FontGlyph> glyphs(static_cast<size_t>(count));
    for (FontGlyph& glyph : glyphs) {
        uint32_t words[kWordsPerGlyph];
        for (uint32_t& word : words)
            if (!scan.Hex(word)) return false;
        glyph = {FloatOf(words[0]), FloatOf(words[1]), FloatOf(words[2]), FloatOf(words[3]),
                 FloatOf(words[4]), FloatOf(words[5]), words[6]};
    }
    out.border = border;
    out.glyphs = std::move(glyphs);
    return true;
}
