#include "framework/scene/xml_write_check.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "framework/scene/xml_document.h"

namespace {

bool HasAny(std::string_view text, std::string_view bytes) {
    return text.find_first_of(bytes) != std::string_view::npos;
}

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// A tag holding "!--" anywhere reads as a comment; "<" could open a tag or
// an end tag inside the surrounding element's content.
bool IsWritableName(std::string_view name) {
    return !name.empty() && !HasAny(name, std::string_view(" \r\n\t/=<>\"", 10)) &&
           !Contains(name, "!--");
}

bool IsWritableValue(std::string_view value) {
    return !HasAny(value, "\"<>") && !Contains(value, "!--");
}

// The comment comes back from "<" up to its first "-->".
// Children before the later top-level nodes would be dropped by the writer.
bool IsWritableComment(const XmlNode& node, bool dropsChildren) {
    const std::string& text = node.GetText();
    return node.GetName().empty() && node.GetAttributes().empty() && !dropsChildren &&
           !HasAny(text, "<>") && text.size() >= 3 && text.compare(text.size() - 2, 2, "--") == 0;
}

class WriteCheck {
public:
    bool Node(const XmlNode& node, const XmlNode* writeEnd, int depth) {
        const auto& children = node.GetChildren();
        const auto end = std::find(children.begin(), children.end(), writeEnd);
        if (node.IsComment()) return IsWritableComment(node, end != children.begin());
        if (depth >= XmlDocument::kMaxDepth || !IsWritableName(node.GetName()) ||
            HasAny(node.GetText(), "<>")) {
            return false;
        }
        for (const auto& [name, value] : node.GetAttributes()) {
            if (!IsWritableName(name) || !IsWritableValue(value)) return false;
        }
        if (end == children.begin() && node.GetText().empty()) return true;  // self-closing
        // An end tag is found by prefix: "</itemlist" would end an open "item".
        for (const std::string* open : openNames_) {
            if (node.GetName().compare(0, open->size(), *open) == 0) return false;
        }
        openNames_.push_back(&node.GetName());
        const bool writable = std::all_of(children.begin(), end, [&](const XmlNode* child) {
            return Node(*child, nullptr, depth + 1);
        });
        openNames_.pop_back();
        return writable;
    }

private:
    std::vector<const std::string*> openNames_;
};

}  // namespace

bool IsWritableTree(const XmlNode* first) {
    if (!first) return true;
    WriteCheck check;
    const XmlNode* topLevel = first->GetNextSiblingRaw();
    if (!check.Node(*first, topLevel, 0)) return false;
    for (; topLevel; topLevel = topLevel->GetNextSiblingRaw()) {
        if (!check.Node(*topLevel, nullptr, 0)) return false;
    }
    return true;
}
