// The parser walks one buffer by position. An element ends at the first
// "</" + its name after its start tag, searched within its parent's stretch;
// an index of every "</" by the names it could close answers that without
// reading the element's content, which its own level then reads once. So
// the whole text is read a bounded number of times however deep it nests.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/scene/xml_document.h"

#include <new>

namespace {

constexpr std::string_view kCommentTag = "!--";
constexpr std::string_view kCommentEnd = "-->";
constexpr std::string_view kEndMark = "</";

// Every "</" of a text, filed under each prefix of the run that follows it.
// An element's name is a run of name characters, or (for a tag of
// separators alone) a run of separators, or empty; "</" + name stands at a
// position exactly when the name is a prefix of that position's run of its
// own kind. Runs end at the next "</", so together they are no longer than
// the text.
class EndTagIndex {
public:
    explicit EndTagIndex(std::string_view text) : text_(text) {
        nodes_.push_back(Node{});
        // One pass counts each prefix's positions, the second files them.
        ForEachPrefix([&](size_t, int32_t node) { ++nodes_[size_t(node)].count; });
        size_t offset = 0;
        for (Node& node : nodes_) {
            node.first = offset;
            offset += node.count;
            node.count = 0;
        }
        starts_.resize(offset);
        ForEachPrefix([&](size_t at, int32_t node) {
            Node& filed = nodes_[size_t(node)];
            starts_[filed.first + filed.count++] = at;
        });
    }

    // The first "</" + name at or after `from`, or npos.
    size_t Find(std::string_view name, size_t from) const {
        int32_t node = 0;
        for (const char c : name) {
            node = Child(node, c);
            if (node < 0) return std::string_view::npos;
        }
        const Node& found = nodes_[size_t(node)];
        const auto begin = starts_.begin() + found.first, end = begin + found.count;
        const auto at = std::lower_bound(begin, end, from);
        return at == end ? std::string_view::npos : *at;
    }

private:
    struct Node {
        int32_t firstChild = -1;
        int32_t nextSibling = -1;
        char c = 0;
        size_t first = 0;  // into starts_
        size_t count = 0;
    };

    // Calls visit(position of "</", node) for the empty prefix and for every
    // prefix of the run after it, in text order.
    template <typename Visit>
    void ForEachPrefix(Visit visit) {
        for (size_t at = text_.find(kEndMark); at != std::string_view::npos;
             at = text_.find(kEndMark, at + 1)) {
            visit(at, 0);
            size_t i = at + kEndMark.size();
            if (i == text_.size()) continue;
            const bool separators = IsXmlTagSeparator(text_[i]);
            for (int32_t node = 0;
                 i < text_.size() && text_[i] != '>' && IsXmlTagSeparator(text_[i]) == separators;
                 ++i) {
                node = AddChild(node, text_[i]);
                visit(at, node);
            }
        }
    }

    int32_t Child(int32_t node, char c) const {
        int32_t child = nodes_[size_t(node)].firstChild;
        while (child >= 0 && nodes_[size_t(child)].c != c)
            child = nodes_[size_t(child)].nextSibling;
        return child;
    }

    int32_t AddChild(int32_t node, char c) {
        if (const int32_t child = Child(node, c); child >= 0) return child;
        const auto added = int32_t(nodes_.size());
        nodes_.push_back(Node{-1, nodes_[size_t(node)].firstChild, c});
        nodes_[size_t(node)].firstChild = added;
        return added;
    }

    std::string_view text_;
    std::vector<Node> nodes_;
    std::vector<size_t> starts_;
};

class Parser {
public:
    Parser(XmlDocument& document, std::string_view text)
        : document_(document), text_(text), ends_(text) {}

    // Empty after a whole parse; else why the text was not read whole.
    const std::string& Failure() const { return failure_; }

    // Reads text_[begin, end) into nodes under the parent. False only when
    // memory ran out. Text that is not well formed ends a level and content
    // nested past the cap is passed over; where that leaves tags unread, the
    // failure says so.
    bool ParseLevel(size_t begin, size_t end, XmlNode* parent, XmlNode* previous, int depth) {
        XmlNode* last = nullptr;
        const auto link = [&](XmlNode* node) {
            if (!parent) {
                document_.SetRoot(node, true);
                parent = node;
            } else {
                if (previous) previous->SetNextSibling(node);
                parent->AddChild(node);
                if (last) last->SetNextSibling(node);
                node->SetParent(parent);
            }
            last = node;
        };

        // Searches stop at the level's end.
        const std::string_view text = text_.substr(0, end);
        size_t pos = begin;
        for (;;) {
            const size_t open = text.find('<', pos);
            if (open == std::string_view::npos) return true;
            const size_t close = text.find('>', pos);
            // A ">" standing in the text before the next "<" ends the level.
            if (close == std::string_view::npos || close < open) return LeftOpen(open);
            const std::string_view tag = text.substr(open + 1, close - open - 1);

            if (tag.find(kCommentTag) != std::string_view::npos) {
                const size_t commentEnd = text.find(kCommentEnd, open);
                if (commentEnd == std::string_view::npos) return LeftOpen(open);
                XmlNode* comment = new (std::nothrow) XmlNode;
                if (!comment) return OutOfMemory();
                comment->SetText(std::string(tag));
                link(comment);
                pos = commentEnd + kCommentEnd.size();
                continue;
            }

            XmlNode* element = new (std::nothrow) XmlNode;
            if (!element) return OutOfMemory();
            element->SetTag(std::string(tag));
            link(element);
            if (text[close - 1] == '/') {
                pos = close + 1;
                continue;
            }
            const std::string& name = element->GetName();
            const size_t endAt = ends_.Find(name, close + 1);
            const size_t endTagSize = kEndMark.size() + name.size();
            if (endAt == std::string_view::npos || endAt + endTagSize > end) {
                // Left open with no tag after it (a stray end tag last in
                // its level), it drops nothing.
                if (text.find('<', close + 1) == std::string_view::npos) return true;
                return endAt == std::string_view::npos ? LeftOpen(open)
                                                       : CutShort(open, begin, end, *parent);
            }
            if (depth + 1 >= XmlDocument::kMaxDepth) {
                if (text.substr(0, endAt).find('<', close + 1) != std::string_view::npos)
                    Damaged("it nests deeper than " + std::to_string(XmlDocument::kMaxDepth) +
                            " elements");
            } else if (!ParseLevel(close + 1, endAt, element, nullptr, depth + 1)) {
                return false;
            }
            // The byte after the name is taken to be the ">" without looking.
            pos = endAt + endTagSize + 1;
            if (pos >= end) return true;
        }
    }

private:
    // The first reason is kept.
    void Damaged(std::string why) {
        if (failure_.empty()) failure_ = std::move(why);
    }
    bool OutOfMemory() {
        failure_ = "memory ran out";
        return false;
    }
    // Ends the level: what follows the tag at that byte is dropped.
    bool LeftOpen(size_t at) {
        Damaged("the tag at byte " + std::to_string(at) + " is not closed");
        return true;
    }
    // The tag's end tag stands past its parent's end. In a well-formed file
    // that is the nesting: the parent took the end tag of an element nested
    // in it whose name begins with its own (such as one of the same name)
    // for its own.
    bool CutShort(size_t at, size_t begin, size_t end, const XmlNode& parent) {
        if (!failure_.empty()) return true;
        const std::string& name = parent.GetName();
        const bool nested =
            text_.substr(begin, end - begin).find("<" + name) != std::string_view::npos;
        if (name.empty() || !nested) return LeftOpen(at);
        Damaged("the tag at byte " + std::to_string(at) + " is not closed inside \"" + name +
                "\", which ends at the first \"</" + name + "\" nested in it");
        return true;
    }

    XmlDocument& document_;
    std::string_view text_;
    EndTagIndex ends_;
    std::string failure_;
};

}  // namespace

bool XmlDocument::ParseText(const std::string& text, XmlNode* parent, XmlNode* previous) {
    Parser parser(*this, text);
    const bool parsed = parser.ParseLevel(0, text.size(), parent, previous, 0);
    parseFailure_ = parser.Failure();
    return parsed && parseFailure_.empty();
}
