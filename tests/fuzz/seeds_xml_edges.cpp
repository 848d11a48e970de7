// Structure-aware seeds for the XML table readers: byte mutations of a table
// mostly break its syntax, so the readers' range checks are reached through
// seeds that already hold values at the edges, in well-formed elements.

#include <map>
#include <string>
#include <vector>

#include "framework/scene/xml_node.h"
#include "seeds.h"

namespace seeds {

namespace {

// Numbers at the edges of 32 bits and of floats, and texts that are no number
// (few: the replay runs every truncation of a seed).
constexpr const char* kEdgeValues[] = {"", "-1", "2147483648", "4294967296", "1e39", "nan", "x"};

XmlNode* CopyWithAttributes(const XmlNode& element, const char* value) {
    auto* copy = new XmlNode();
    copy->SetName(element.GetName());
    if (value)
        for (const auto& attribute : element.GetAttributes())
            copy->SetAttribute(attribute.first, value);
    return copy;
}

}  // namespace

void AddEdgeElements(XmlNode* parent) {
    std::map<std::string, XmlNode*> firsts;
    for (XmlNode* child : parent->GetChildren())
        if (!child->IsComment()) firsts.emplace(child->GetName(), child);
    for (const auto& [name, first] : firsts) {
        XmlNode* twin = first->Clone();  // the same id twice
        AddEdgeElements(first);
        for (const char* value : kEdgeValues) parent->AddChild(CopyWithAttributes(*first, value));
        parent->AddChild(CopyWithAttributes(*first, nullptr));
        parent->AddChild(twin);
    }
}

}  // namespace seeds
