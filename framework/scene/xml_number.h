#pragma once
// Numbers in XML attributes, read the way the C library reads a decimal
// number (leading spaces, a sign, digits, a fraction, an exponent; whatever
// follows is ignored), but only finite ones that fit a float: no data file
// puts a NaN or an infinity into a scene, a camera or a table.

#include <cstdint>
#include <string>

enum class XmlNumber : uint8_t {
    kNone,       // empty, or not starting with a number
    kRead,       // a finite float
    kNotFinite,  // "nan", "inf", or too large for a float
};

// The leading number of the text into *value, which is left as it was
// unless the answer is kRead.
XmlNumber ReadXmlNumber(const std::string& text, float* value);
