/*
 * Collects the text names of the first run of headlines, searching each top-level node in turn
 * until one of them holds a headline element.
 */
#include "game/screens/newspaper_headlines.h"

#include "framework/scene/xml_document.h"

std::vector<std::string> Newspaper_ReadHeadlineNames(const XmlDocument& events) {
    XmlNode* node = nullptr;
    for (XmlNode* top = events.GetRoot(); top && !node; top = top->GetNextSibling())
        node = top->FindNode("headline", true);
    std::vector<std::string> names;
    for (; node && node->GetName() == "headline"; node = node->GetNextSibling())
        names.push_back(node->GetAttribute("text"));
    return names;
}
