#pragma once
// Building and saving the sample XML files with the project's XML writer.

#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>

class XmlNode;

namespace mkdata {

// A new element appended to parent (which owns it), its attributes in order.
XmlNode* Element(XmlNode* parent, const char* name,
                 std::initializer_list<std::pair<const char*, std::string>> attributes);
// Saves the tree under root (taking it), folders made; false when it cannot.
bool SaveXml(const std::filesystem::path& path, XmlNode* root);

}  // namespace mkdata
