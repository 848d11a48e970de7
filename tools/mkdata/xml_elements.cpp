/*
 * Builds a root with one child per listed element, in list order, and hands the tree to SaveXml,
 * which takes ownership; an empty list still gives a bare root.
 */
#include "tools/mkdata/xml_elements.h"

#include "framework/scene/xml_node.h"
#include "tools/mkdata/xml_files.h"

bool Mkdata_WriteXmlElements(const std::string& path, const std::string& rootName,
                             const std::vector<XmlElement>& elements) {
    auto* root = new XmlNode();
    root->SetName(rootName);
    for (const XmlElement& element : elements) {
        auto* node = new XmlNode();
        node->SetName(element.name);
        for (const auto& [key, value] : element.attributes) node->SetAttribute(key, value);
        root->AddChild(node);
    }
    return mkdata::SaveXml(path, root);
}
