#pragma once

// The context's fields, for framework/scene's own files and its tests.

#include "framework/scene/rws_file.h"
#include "framework/scene/shadows.h"
#include "framework/scene/xml_document.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

class CriticalSection;
class XmlNode;
struct RpDrawable;
struct RpLight;
struct RwCamera;
struct RwSurface;

struct ShadowResources {
    RwCamera* shadowCamera = nullptr;
    RwCamera* blurCamera = nullptr;
    RwSurface* shadowRaster = nullptr;
    RwSurface* downRaster = nullptr;  // only when downsampling was on at start-up
    RwSurface* blurRaster = nullptr;
    RwSurface* result = nullptr;
    int32_t current = 0;
    bool baking = false;
};

// What one shadow render changes and gives back; kept between renders so
// the arrays are allocated once.
struct ShadowSavedAtomic {
    RpDrawable* atomic;
    uint32_t format;
    uint8_t flags;
};
struct ShadowSavedLight {
    RpLight* light;
    uint8_t flags;
};

struct SceneContext {
    std::unique_ptr<XmlDocument> materialGuide;
    XmlNode* materialScene = nullptr;
    XmlDocument textureGuide;
    XmlNode* textureScene = nullptr;

    std::list<RWSfile*> files;  // the cache: not owned
    CriticalSection* cacheLock = nullptr;
    RWSfile::ProgressCallback progress = nullptr;
    bool texturesEnabled = true;
    // Names whose load has not finished: a file naming itself (or a cycle of
    // files) through its companion XML would otherwise load without end.
    std::vector<std::string> loading;

    ShadowSettings shadowSettings;
    ShadowResources shadows;
    ShadowRenderValues shadowValues{};
    std::vector<ShadowSavedAtomic> savedAtomics;
    std::vector<ShadowSavedLight> savedLights;
};

// The context, made with start values when none exists.
SceneContext& GetSceneContext();
inline SceneContext& Scene() { return GetSceneContext(); }
