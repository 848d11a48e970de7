#pragma once
// The texture style guide ("Misc/texturestyleguide.xml"): per scene file, the
// filter mode (which also decides whether a texture keeps mip levels) and the
// anisotropy of each texture. Each scene-file load selects its section;
// textures read from the file, and those read by name afterwards, follow it.

#include <cstdint>

class XmlNode;
struct RwTex;
struct RwTexSet;

class TextureStyleGuide {
public:
    static constexpr const char* kFileName = "Misc/texturestyleguide.xml";

    // Creates the scene-file cache lock, then loads the guide from the
    // current folder, the data directory or its "GameData" folder; false
    // when none holds it (the lock stays).
    static bool Load();
    // The first "scene" child of the root named after the file's base name
    // (exactly); it becomes the current scene, null when there is none.
    static XmlNode* SelectScene(const char* fileName);
    static XmlNode* GetCurrentScene();
    // The first "texture" element from `first` on named exactly as the
    // texture sets its filter and anisotropy; the mip levels are fitted with
    // or without one.
    static RwTex* Apply(RwTex* texture, XmlNode* first);
    // False without a current scene.
    static bool ApplyToSet(RwTexSet* set);
    // The current scene's first "texture" element of that name, ignoring case
    // (textures read by name); null without one.
    static XmlNode* FindTextureIgnoringCase(const char* name);
    // Forgets the current scene and empties the document.
    static void Clear();
};

RwTex* ApplyDefaultTextureStyle(RwTex* texture);
bool ApplyDefaultTextureStyleToSet(RwTexSet* set);
// Makes the raster's mip levels agree with the filter mode, compressing
// where the device takes DXT.
void FitTextureMipmaps(RwTex* texture);

// The element's "filter" as the texture's filter byte and the anisotropy it
// and "anisot" give.
void ApplyTextureElement(RwTex* texture, const XmlNode* element);
// 1 for filter 1; otherwise the device maximum for anisot 0 (or absent), else
// anisot x deviceMax / 16 within 1..deviceMax.
int32_t TextureAnisotropyLevel(int32_t filter, int32_t anisot, int32_t deviceMax);
