// Numbers in XML attributes: the leading decimal number as the C library
// reads it, finite floats only, and the value left alone otherwise.

#include <gtest/gtest.h>

#include <string>

#include "framework/scene/xml_number.h"

namespace {

TEST(XmlNumber, OnlyAFiniteLeadingNumberIsRead) {
    const struct {
        const char* text;
        XmlNumber answer;
        float value;  // 7 stands for the value left as it was
    } cases[] = {
        {"2.5", XmlNumber::kRead, 2.5f},
        {"  -40", XmlNumber::kRead, -40.0f},
        {"+.5e1 degrees", XmlNumber::kRead, 5.0f},
        {"1e-50", XmlNumber::kRead, 0.0f},
        {"3.40282e38", XmlNumber::kRead, 3.40282e38f},
        {"", XmlNumber::kNone, 7.0f},
        {"abc", XmlNumber::kNone, 7.0f},
        {"- 5", XmlNumber::kNone, 7.0f},
        {".", XmlNumber::kNone, 7.0f},
        {"nan", XmlNumber::kNotFinite, 7.0f},
        {"-NaN(1)", XmlNumber::kNotFinite, 7.0f},
        {"inf", XmlNumber::kNotFinite, 7.0f},
        {"-Infinity", XmlNumber::kNotFinite, 7.0f},
        {"1e39", XmlNumber::kNotFinite, 7.0f},
        {"-1e999", XmlNumber::kNotFinite, 7.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        float value = 7.0f;
        EXPECT_EQ(ReadXmlNumber(c.text, &value), c.answer);
        EXPECT_EQ(value, c.value);
    }
}

}  // namespace
