// Fuzz target: bitmap fonts' metrics files.

#include <cstdlib>
#include <string_view>

#include "framework/ui/font_metrics.h"
#include "harness.h"

VELLORAN_FUZZ_TARGET(font_metrics) {
    FontMetrics metrics;
    const bool loaded =
        FontMetrics_Parse(std::string_view(reinterpret_cast<const char*>(data), size), metrics);
    // Success must come with at least one glyph and failure with none, so either mismatch aborts,
    // as does exceeding the limit.
    if (loaded != !metrics.glyphs.empty() || metrics.glyphs.size() > kFontMostGlyphs) std::abort();
    return 0;
}
