/*
 * Reads with strtof: an end pointer still at the start means no number, and an overflow comes back
 * infinite.
 */
#include "framework/scene/xml_number.h"

#include <cmath>
#include <cstdlib>

XmlNumber ReadXmlNumber(const std::string& text, float* value) {
    const char* begin = text.c_str();
    char* end = nullptr;
    const float number = std::strtof(begin, &end);
    if (end == begin) return XmlNumber::kNone;
    if (!std::isfinite(number)) return XmlNumber::kNotFinite;
    *value = number;
    return XmlNumber::kRead;
}
