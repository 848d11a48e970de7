/*
 * Helpers the walk uses to step back, test element names and read attribute values strictly.
 */
#include "game/screens/tutorial_steps.h"

#include <charconv>

#include "framework/scene/xml_node.h"

XmlNode* Step_Before(const XmlNode& step) {
    XmlNode* before = step.GetPrevSibling();
    // A comment counts as the start of the list, so Back stops there.
    return before && before->IsComment() ? nullptr : before;
}

bool Step_Is(const XmlNode* step, const char* name) { return step && step->GetName() == name; }

bool Step_IsTrue(const XmlNode& step, const char* attribute) {
    return step.GetAttribute(attribute) == "true";
}

bool Step_Number(const XmlNode& step, const char* attribute, int* out) {
    const std::string& text = step.GetAttribute(attribute);
    // Refuses "", "-3" and "12a", while "007" passes and reads as 7.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Catches digits beyond the int range, such as "99999999999".
    if (error != std::errc() || end != text.data() + text.size()) return false;
    *out = value;
    return true;
}

bool Step_IsKey(const XmlNode& step, const std::u16string& key) {
    const std::string& text = step.GetAttribute("text");
    if (text.size() != key.size()) return false;
    // Going through unsigned char turns byte 0xE9 into 0x00E9 even where char is signed.
    for (size_t i = 0; i < text.size(); ++i)
        if (static_cast<char16_t>(static_cast<unsigned char>(text[i])) != key[i]) return false;
    return true;
}
