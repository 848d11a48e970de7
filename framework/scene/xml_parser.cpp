// The parser walks one buffer by position: each level searches only its own
// stretch of text, and an end tag is looked for after its own start tag.

#include "framework/scene/xml_document.h"

#include <new>

namespace {

constexpr std::string_view kCommentMark = "!--";
constexpr std::string_view kCommentEnd = "-->";

}  // namespace

bool XmlDocument::ParseText(const std::string& text, XmlNode* parent, XmlNode* previous) {
    return ParseLevel(text, parent, previous, 0);
}

// False only when memory ran out; text that is not well formed ends a level.
bool XmlDocument::ParseLevel(std::string_view text, XmlNode* parent, XmlNode* previous, int depth) {
    XmlNode* last = nullptr;
    const auto link = [&](XmlNode* node) {
        if (!parent) {
            SetRoot(node, true);
            parent = node;
        } else {
            if (previous) previous->SetNextSibling(node);
            parent->AddChild(node);
            if (last) last->SetNextSibling(node);
            node->SetParent(parent);
        }
        last = node;
    };

    size_t pos = 0;
    for (;;) {
        const size_t open = text.find('<', pos);
        if (open == std::string_view::npos) return true;
        const size_t close = text.find('>', pos);
        // A ">" standing in the text before the next "<" ends the level.
        if (close == std::string_view::npos || close < open) return true;
        const std::string_view tag = text.substr(open + 1, close - open - 1);

        if (tag.find(kCommentMark) != std::string_view::npos) {
            const size_t end = text.find(kCommentEnd, open);
            if (end == std::string_view::npos) return true;
            XmlNode* comment = new (std::nothrow) XmlNode;
            if (!comment) return false;
            comment->SetText(std::string(tag));
            link(comment);
            pos = end + kCommentEnd.size();
            continue;
        }

        XmlNode* element = new (std::nothrow) XmlNode;
        if (!element) return false;
        element->SetTag(std::string(tag));
        link(element);
        if (text[close - 1] == '/') {
            pos = close + 1;
            continue;
        }
        std::string endTag = "</";
        endTag += element->GetName();
        const size_t endAt = text.find(endTag, close + 1);
        if (endAt == std::string_view::npos) return true;
        if (depth + 1 < kMaxDepth &&
            !ParseLevel(text.substr(close + 1, endAt - close - 1), element, nullptr, depth + 1))
            return false;
        // The byte after the name is taken to be the ">" without looking.
        pos = endAt + endTag.size() + 1;
        if (pos >= text.size()) return true;
    }
}
