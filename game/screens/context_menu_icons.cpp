#include "game/screens/context_menu_icons.h"

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "framework/scene/xml_document.h"
#include "framework/scene/xml_node.h"

namespace {

// The id as "%d" reads it (leading blanks, a sign, digits, anything after
// ignored); false for text that is not a number or not an icon id.
bool ReadId(const std::string& text, int* id) {
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(begin, &end, 10);
    if (end == begin || errno == ERANGE || value < 0 || value >= kContextMenuIcons) return false;
    *id = static_cast<int>(value);
    return true;
}

}  // namespace

ContextMenuIconPaths ReadContextMenuIcons(const XmlDocument& document) {
    ContextMenuIconPaths paths;
    // The document's later top-level nodes are also its first node's last
    // children, so the first node's tree holds every element once. Its depth
    // is bounded by the document; the explicit stack keeps it off the call
    // stack all the same.
    std::vector<const XmlNode*> pending;
    if (const XmlNode* first = document.GetFirstNode()) pending.push_back(first);
    while (!pending.empty()) {
        const XmlNode* node = pending.back();
        pending.pop_back();
        const std::vector<XmlNode*>& children = node->GetChildren();
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            pending.push_back(*child);
        if (node->IsComment() || node->GetName() != "icon") continue;
        const std::string& path = node->GetAttribute("path");
        int id = 0;
        if (path.empty() || !ReadId(node->GetAttribute("id"), &id)) continue;
        paths[size_t(id)] = path;
    }
    return paths;
}
