/*
 * Turns attribute text into bounded numbers, and passes text through plain or widened. The integer
 * readers share one path: a Scan moves over the spaces and sign, then over the digits, and the
 * signed result is clamped to 32 bits at the very end. Nothing is kept between calls.
 */
#include "game/model/table_attributes_internal.h"

#include <algorithm>
#include <limits>

#include "framework/app/text_format.h"
#include "framework/scene/xml_node.h"
#include "framework/scene/xml_number.h"

namespace {

constexpr int64_t kIntMin = std::numeric_limits<int32_t>::min();
constexpr int64_t kIntMax = std::numeric_limits<int32_t>::max();
// Past this many digits the value is clamped anyway.
constexpr int kMaxDigits = 12;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

struct Scan {
    const char* at;
    const char* end;
};

// Skips spaces and one sign; answers -1 for a minus.
int LeadingSign(Scan& scan) {
    while (scan.at != scan.end && IsSpace(*scan.at)) ++scan.at;
    if (scan.at == scan.end || (*scan.at != '-' && *scan.at != '+')) return 1;
    return *scan.at++ == '-' ? -1 : 1;
}

// Reads digits into value (stopping early once it is beyond 32 bits); answers how many were read.
int Digits(Scan& scan, int64_t& value, int limit) {
    int count = 0;
    // Digits past the limit are still passed over and counted, but no longer change value. Twelve
    // digits stay far inside 64 bits, even times 100.
    for (; scan.at != scan.end && IsDigit(*scan.at); ++scan.at, ++count)
        if (count < limit) value = value * 10 + (*scan.at - '0');
    return count;
}

int32_t Clamped(int64_t value) { return static_cast<int32_t>(std::clamp(value, kIntMin, kIntMax)); }

}  // namespace

bool Attr_ReadInt(const XmlNode& node, const char* name, int32_t& value) {
    const std::string& text = node.GetAttribute(name);
    Scan scan{text.data(), text.data() + text.size()};
    const int sign = LeadingSign(scan);
    int64_t magnitude = 0;
    if (Digits(scan, magnitude, kMaxDigits) == 0) return false;
    value = Clamped(sign * magnitude);
    return true;
}

int32_t Attr_Int(const XmlNode& node, const char* name, int32_t fallback) {
    // fallback doubles as the result: it keeps its value when no digits are found.
    Attr_ReadInt(node, name, fallback);
    return fallback;
}

int32_t Attr_Hundredths(const XmlNode& node, const char* name) {
    const std::string& text = node.GetAttribute(name);
    Scan scan{text.data(), text.data() + text.size()};
    const int sign = LeadingSign(scan);
    int64_t whole = 0;
    int digits = Digits(scan, whole, kMaxDigits);
    int64_t cents = 0;
    if (scan.at != scan.end && *scan.at == '.') {
        ++scan.at;
        // The limit of 2 cuts further digits off: 19.999 gives 1999.
        const int fraction = Digits(scan, cents, 2);
        // A single digit means tenths: 19.5 has cents 5, which becomes 50 and gives 1950.
        if (fraction == 1) cents *= 10;
        digits += fraction;
    }
    if (digits == 0) return 0;
    // The sign goes on last, so -0.50 gives -50 although its whole part is 0.
    return Clamped(sign * (whole * 100 + cents));
}

float Attr_Float(const XmlNode& node, const char* name) {
    float value = 0.0f;
    ReadXmlNumber(node.GetAttribute(name), &value);
    return value;
}

const std::string& Attr_Text(const XmlNode& node, const char* name) {
    return node.GetAttribute(name);
}

std::u16string Attr_Wide(const XmlNode& node, const char* name) {
    std::u16string wide;
    Text_Widen(wide, node.GetAttribute(name));
    return wide;
}

// Multiplied in 64 bits, where two 32-bit values cannot overflow.
int32_t Attr_Scaled(int32_t value, int32_t factor) { return Clamped(int64_t(value) * factor); }
