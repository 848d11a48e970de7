/*
 * Gives textures the filter mode and anisotropy that an XML guide lists for them, and remakes
 * their rasters so that the mip levels match the filter. Load fills the document held in Scene(),
 * SelectScene picks the element whose children Apply and FindTextureIgnoringCase walk, and Clear
 * drops both. The filter byte has to be set before FitTextureMipmaps runs, because that function
 * reads it to decide whether levels are wanted.
 */
#include "framework/scene/texture_style_guide.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/image/bitmap.h"
#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "engine/core/image/texture_set.h"
#include "engine/d3d9/surface_bitmap.h"
#include "engine/d3d9/system_handler.h"
#include "engine/plugins/tex_anisotropy.h"
#include "framework/scene/material_style_guide.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/scene_context_internal.h"
#include "framework/scene/texture_utilities.h"
#include "framework/scene/xml_document.h"
#include "framework/services/data_file_system.h"

namespace {

// Text that does not begin with a number reads as 0.
int32_t IntAttribute(const XmlNode* element, const char* name) {
    return std::atoi(element->GetAttribute(name).c_str());
}

// Replaces the filter bits alone; the addressing bits in the same word are kept.
void SetFilterByte(RwTex* texture, int32_t filter) {
    texture->filterAddressing =
        (texture->filterAddressing & ~RW_TEX_FILTER_MASK) | (uint32_t(filter) & RW_TEX_FILTER_MASK);
}

// The texture on a new raster of the old one's size and type with the
// format byte changed; with levels filled from the picture, or without.
void Rebuild(RwTex* texture, bool mipmaps) {
    RwSurface* old = texture->surface;
    RwBitmap* image = CopyRasterToNewImage(old);
    if (!image) return;
    const uint8_t format =
        mipmaps
            ? uint8_t(old->format | RW_SURFACE_FORMAT_MIPMAP)
            : uint8_t(old->format & ~(RW_SURFACE_FORMAT_MIPMAP | RW_SURFACE_FORMAT_AUTO_MIPMAP));
    // The type keeps the low byte and the format byte goes into bits 8 to 15.
    const uint32_t flags = old->type | uint32_t(format) << 8;
    RwSurface* raster = RwSurface_Create(old->width, old->height, mipmaps ? 32 : old->depth, flags);
    const bool filled = raster && (mipmaps ? RwTex_FillMipLevels(raster, image)
                                           : CopyImageToRaster(raster, image) != nullptr);
    RwBitmap_Destroy(image);
    if (!filled) {
        if (raster) RwSurface_Destroy(raster);
        return;
    }
    // The old raster is destroyed only after the new one is filled and attached, so each earlier
    // failure leaves the texture as it was.
    RwTex_AttachSurface(texture, raster);
    RwSurface_Destroy(old);
}

RwTex* ApplyWithFirst(RwTex* texture, void* first) {
    return TextureStyleGuide::Apply(texture, static_cast<XmlNode*>(first));
}

RwTex* ApplyDefault(RwTex* texture, void*) { return ApplyDefaultTextureStyle(texture); }

}  // namespace

bool TextureStyleGuide::Load() {
    RWSfile::CreateCacheLock();
    const std::string data = GetDataDirectory();
    const std::string paths[] = {kFileName, data + kFileName, data + "GameData\\" + kFileName};
    for (const std::string& path : paths) {
        // A file that loads but has no root counts as not found, and the next path is tried.
        if (!Scene().textureGuide.Load(path.c_str()) || !Scene().textureGuide.GetRoot()) continue;
        // Apply tests GetNameHash before it compares any text, so the hashes are set up once here.
        Scene().textureGuide.GetRoot()->HashAttributeDeep("name");
        return true;
    }
    return false;
}

XmlNode* TextureStyleGuide::SelectScene(const char* fileName) {
    return Scene().textureScene =
               fileName ? FindSceneElement(Scene().textureGuide.GetRoot(), fileName) : nullptr;
}

XmlNode* TextureStyleGuide::GetCurrentScene() { return Scene().textureScene; }

RwTex* TextureStyleGuide::Apply(RwTex* texture, XmlNode* first) {
    const uint32_t hash = StringHash(texture->name);
    for (XmlNode* node = first; node; node = node->GetNextSibling()) {
        // The hash rules out most nodes cheaply; the string comparisons settle collisions and
        // other element kinds.
        if (node->GetNameHash() == hash && node->GetName() == "texture" &&
            node->GetAttribute("name") == texture->name) {
            ApplyTextureElement(texture, node);
            break;
        }
    }
    FitTextureMipmaps(texture);
    return texture;
}

bool TextureStyleGuide::ApplyToSet(RwTexSet* set) {
    if (!Scene().textureScene) return false;
    RwTexSet_ForEachTex(set, ApplyWithFirst, Scene().textureScene->GetFirstChildRaw());
    return true;
}

XmlNode* TextureStyleGuide::FindTextureIgnoringCase(const char* name) {
    if (!Scene().textureScene || !name) return nullptr;
    for (XmlNode* node = Scene().textureScene->GetFirstChildRaw(); node;
         node = node->GetNextSibling())
        if (node->GetName() == "texture" &&
            strcasecmp(node->GetAttribute("name").c_str(), name) == 0)
            return node;
    return nullptr;
}

void TextureStyleGuide::Clear() {
    // The current scene points into the document, so it is dropped before the document is emptied.
    Scene().textureScene = nullptr;
    Scene().textureGuide.Clear();
}

RwTex* ApplyDefaultTextureStyle(RwTex* texture) {
    FitTextureMipmaps(texture);
    const int32_t filter = int32_t(texture->filterAddressing & RW_TEX_FILTER_MASK);
    RpTexAnisotropy_Set(texture, TextureAnisotropyLevel(filter, 0, RpTexAnisotropy_GetDeviceMax()));
    return texture;
}

bool ApplyDefaultTextureStyleToSet(RwTexSet* set) {
    RwTexSet_ForEachTex(set, ApplyDefault, nullptr);
    return true;
}

void FitTextureMipmaps(RwTex* texture) {
    RwSurface* raster = texture->surface;
    if (!raster) return;
    const int32_t filter = int32_t(texture->filterAddressing & RW_TEX_FILTER_MASK);
    const bool has = RwSurface_GetLevelCount(raster) > 1;
    const bool compress = RwDxDevice_SupportsCompressed() && !RwSurface_IsCompressed(raster);
    // Filters above 2 want levels. With filter 6, a plain one-level raster is compressed with
    // levels on a DXT device and goes through Rebuild elsewhere; an already compressed one goes
    // through Rebuild too.
    const bool wanted = filter > 2;
    if (wanted != has) {
        if (compress)
            CompressTexture(texture, wanted);
        else
            Rebuild(texture, wanted);
    } else if (compress) {
        CompressTexture(texture, has);
    }
}

// The mip levels are not touched here; Apply fits them afterwards.
void ApplyTextureElement(RwTex* texture, const XmlNode* element) {
    const int32_t filter = IntAttribute(element, "filter");
    SetFilterByte(texture, filter);
    RpTexAnisotropy_Set(texture, TextureAnisotropyLevel(filter, IntAttribute(element, "anisot"),
                                                        RpTexAnisotropy_GetDeviceMax()));
}

int32_t TextureAnisotropyLevel(int32_t filter, int32_t anisot, int32_t deviceMax) {
    // Returning early for a maximum below 1 also keeps the bounds of the clamp below in order.
    if (filter == 1 || deviceMax < 1) return 1;
    if (anisot == 0) return deviceMax;
    // Multiplying first keeps the fraction: anisot 8 of maximum 4 gives 32 / 16 = 2, and anisot 2
    // gives 8 / 16 = 0, raised to 1.
    return std::clamp(anisot * deviceMax / 16, 1, deviceMax);
}
