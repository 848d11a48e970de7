#pragma once

// Reading the tutorial's step elements: the walk over a step list and the
// attribute values it acts on. Script values are data: a number counts
// only when it is written as a whole decimal number.

#include <string>

class XmlNode;

// The element before the step, null for the first one (never a comment).
XmlNode* Step_Before(const XmlNode& step);
// Null-safe: the step exists and has that element name.
bool Step_Is(const XmlNode* step, const char* name);
// The attribute reads "true".
bool Step_IsTrue(const XmlNode& step, const char* attribute);
// The attribute as a whole decimal number (digits only, no sign, in int
// range); false, the output untouched, otherwise.
bool Step_Number(const XmlNode& step, const char* attribute, int* out);
// The step's text, each byte widened, is the reported key.
bool Step_IsKey(const XmlNode& step, const std::u16string& key);
