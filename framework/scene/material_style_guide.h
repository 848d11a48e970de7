#pragma once
// The material style guide: per scene file, how its materials are drawn
// (blends, alpha test, culling, depth, UV interpolation, light, pipe), which
// layer draws each atomic, and the blends and layer of particle systems.
// Loaded once at start and only read afterwards.

#include <cstdint>
#include <string>

class XmlDocument;
class XmlNode;
struct RpClump;
struct RpDrawable;
struct RpSurfaceMat;

inline constexpr int32_t FW_NO_LAYER = 255;

namespace MaterialStyleGuide {

// The document, or null when the file cannot be read.
XmlDocument* Load(const char* fileName);
void Unload();
XmlDocument* GetDocument();

// The first "scene" whose "name" is the file's base name, exactly.
XmlNode* FindScene(const char* fileName);
XmlNode* SelectScene(const char* fileName);
XmlNode* GetCurrentScene();

void ApplyToClump(XmlNode* scene, RpClump* clump, const char* baseName, bool world);
// The atomic becomes null when it was split into billboards.
void ApplyToMaterial(XmlNode* scene, RpSurfaceMat* material, RpDrawable*& atomic);
void ApplyPfxStyle(RpDrawable* atomic, const char* baseName);
XmlNode* FindPfx(const char* baseName, const char* particleName);
uint8_t GetMaterialLayer(const char* materialName, const char* textureName);
// A new "style" element the caller owns; null when memory runs out.
XmlNode* BuildStyleElement(RpDrawable* atomic);

}  // namespace MaterialStyleGuide

// The first "scene" child of root whose "name" is the file's base name,
// exactly; both style guides select their scenes with it.
XmlNode* FindSceneElement(XmlNode* root, const char* fileName);
XmlNode* FindMaterialElement(XmlNode* parent, const char* materialName, const char* textureName);
XmlNode* FindStyleElement(XmlNode* parent, const char* styleName);
XmlNode* FindTextureElement(XmlNode* parent, const char* textureName);
XmlNode* SetElementAttribute(XmlNode* parent, const char* elementName, const char* nameValue,
                             const char* attribute, const char* value);
int32_t LayerIndexFromName(std::string value);
