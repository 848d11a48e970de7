/*
 * Grows an XML tree node by node and saves it, the document taking over the root.
 */
#include "tools/mkdata/xml_files.h"

#include "framework/scene/xml_document.h"
#include "framework/scene/xml_node.h"

namespace mkdata {

XmlNode* Element(XmlNode* parent, const char* name,
                 std::initializer_list<std::pair<const char*, std::string>> attributes) {
    auto* node = new XmlNode();
    node->SetName(name);
    for (const auto& [key, value] : attributes) node->SetAttribute(key, value);
    parent->AddChild(node);
    return node;
}

bool SaveXml(const std::filesystem::path& path, XmlNode* root) {
    XmlDocument document;
    document.SetRoot(root, true);
    // Taking the error code keeps a folder failure from throwing; the result rests on Save alone.
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    return document.Save(path.string().c_str());
}

}  // namespace mkdata
