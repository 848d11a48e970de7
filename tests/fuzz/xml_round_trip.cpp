/*
 * Parses arbitrary bytes as XML, queries the tree, writes it out and parses that text again. Both
 * trees are walked whatever the bytes were, but only a tree that IsWritableTree accepts must match
 * its second parse, in structure and in written text. A mismatch aborts, which a fuzzer reports as
 * a crash.
 */
#include "tests/fuzz/xml_round_trip.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "framework/scene/xml_document.h"
#include "framework/scene/xml_write_check.h"

namespace {

// Touches every query a caller might make of every node, without recursion.
void Walk(XmlDocument& document) {
    // Pending nodes sit on the heap, so deeply nested input costs no call stack here.
    std::vector<XmlNode*> pending;
    if (document.GetFirstNode()) pending.push_back(document.GetFirstNode());
    std::string name, value;
    while (!pending.empty()) {
        XmlNode* node = pending.back();
        pending.pop_back();
        node->HashAttribute("name");
        for (bool more = node->GetFirstAttribute(name, value); more;
             more = node->GetNextAttribute(name, value)) {
            node->FindAttribute(name, value);
        }
        node->GetNextSibling();
        for (XmlNode* child : node->GetChildren()) pending.push_back(child);
    }
    document.FindNode("name", true);
}

// What Load keeps of a written document: everything after the declaration.
std::string AfterDeclaration(const std::string& text) { return text.substr(text.find('>') + 1); }

}  // namespace

bool SameXmlTree(const XmlNode* a, const XmlNode* b) {
    if (!a || !b) return a == b;
    // Equal child counts are settled here, which keeps the index below valid for both lists.
    if (a->GetName() != b->GetName() || a->GetText() != b->GetText() ||
        a->GetAttributes() != b->GetAttributes() ||
        a->GetChildren().size() != b->GetChildren().size()) {
        return false;
    }
    for (size_t i = 0; i < a->GetChildren().size(); ++i) {
        if (!SameXmlTree(a->GetChildren()[i], b->GetChildren()[i])) return false;
    }
    return true;
}

void XmlRoundTrip(const uint8_t* data, size_t size) {
    XmlDocument document;
    document.ParseText(std::string(reinterpret_cast<const char*>(data), size), nullptr, nullptr);
    Walk(document);
    // The copy is deleted at once: the point is to run Clone and the destructor.
    if (XmlNode* root = document.GetRoot()) delete root->Clone();

    const std::string written = document.ToString();
    XmlDocument again;
    // If the text held no '>', npos + 1 would wrap to 0 and all of it would be parsed.
    again.ParseText(AfterDeclaration(written), nullptr, nullptr);
    Walk(again);
    // A tree that Save would write must come back as it was.
    if (IsWritableTree(document.GetFirstNode()) &&
        (!SameXmlTree(document.GetFirstNode(), again.GetFirstNode()) ||
         again.ToString() != written)) {
        std::abort();
    }
}
