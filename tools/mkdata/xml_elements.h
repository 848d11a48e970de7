#pragma once

// Flat XML files through the project's XML writer: one root element holding a
// list of elements with attributes, as the game's table files are laid out.

#include <string>
#include <utility>
#include <vector>

struct XmlElement {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
};

// Writes path (folders made); false when the writer refuses or cannot write.
bool Mkdata_WriteXmlElements(const std::string& path, const std::string& rootName,
                             const std::vector<XmlElement>& elements);
