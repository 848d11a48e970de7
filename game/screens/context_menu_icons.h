#pragma once
// The context menu's icon file "Menus/ContextMenus/contextmenus.xml": every
// "icon" element anywhere in the document names the texture of one icon id
// ("path", "id" in decimal). Ids outside 0-27 and empty paths are left out;
// a later element of the same id replaces an earlier one.

#include <array>
#include <string>

class XmlDocument;

inline constexpr char kContextMenuIconFile[] = "Menus/ContextMenus/contextmenus.xml";
inline constexpr int kContextMenuIcons = 28;

// The texture path of each icon id, empty for an icon without one.
using ContextMenuIconPaths = std::array<std::string, kContextMenuIcons>;

ContextMenuIconPaths ReadContextMenuIcons(const XmlDocument& document);
