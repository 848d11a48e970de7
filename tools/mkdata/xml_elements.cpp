#include "tools/mkdata/xml_elements.h"

#include <filesystem>

#include "framework/scene/xml_document.h"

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
    XmlDocument document;
    document.SetRoot(root, true);
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    return document.Save(path.c_str());
}
