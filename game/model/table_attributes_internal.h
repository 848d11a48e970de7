#pragma once

// Attribute reading shared by the table readers. Every number is read from
// the text with bounds: a missing, empty or unreadable attribute gives the
// fallback, and values beyond 32 bits are clamped rather than wrapped.

#include <cstdint>
#include <string>

class XmlNode;

// A leading decimal integer, as "%d" reads it (spaces and a sign first);
// false, value unchanged, when there is none.
bool Attr_ReadInt(const XmlNode& node, const char* name, int32_t& value);
int32_t Attr_Int(const XmlNode& node, const char* name, int32_t fallback = 0);
// A decimal number in hundredths, truncated toward zero: "19.99" -> 1999.
int32_t Attr_Hundredths(const XmlNode& node, const char* name);
// A leading decimal number; 0 when there is none or it is not finite.
float Attr_Float(const XmlNode& node, const char* name);
const std::string& Attr_Text(const XmlNode& node, const char* name);
std::u16string Attr_Wide(const XmlNode& node, const char* name);
// value x factor, clamped to 32 bits.
int32_t Attr_Scaled(int32_t value, int32_t factor);
