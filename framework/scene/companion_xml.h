#pragma once
// The companion XML of a scene file: frame matrices, camera windows and
// clips, locator frames gathered into one generated clump, cross-referenced
// files, lights and cameras placed by name.

#include <string>

class RWSfile;
class XmlNode;
struct RwCamera;
struct RwXform;

// The load name with its last three characters replaced by "xml" (a name
// shorter than three gets "xml" appended).
std::string CompanionXmlName(const std::string& sceneName);
// The element's "matrix" (twelve hexadecimal float words) in world space, or
// on the modelling matrix; nothing without a well-formed attribute.
void ApplyFrameMatrix(RwXform* frame, const XmlNode* element, bool world);
// Names from the root down, joined by "/".
std::string GetXformPath(RwXform* frame);
// Depth first from start (itself first): the first frame whose path equals
// path ignoring case.
RwXform* FindXformByPath(RwXform* start, const std::string& path);
RwCamera* FindCameraByFrameName(const RWSfile* file, RwXform* frame);
