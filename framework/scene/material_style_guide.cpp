// Reading the material style guide and applying it to loaded clumps.

#include "framework/scene/material_style_guide.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "engine/core/image/texture.h"
#include "engine/plugins/bone_skin.h"
#include "engine/plugins/mat_effect.h"
#include "engine/plugins/particle_batch.h"
#include "engine/plugins/particle_emitter.h"
#include "engine/world/clump.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "engine/world/hit_tree.h"
#include "engine/world/material.h"
#include "framework/scene/billboard_split.h"
#include "framework/scene/framework_pipeline.h"
#include "framework/scene/fw_records.h"
#include "framework/scene/layer.h"
#include "framework/scene/layer_manager.h"
#include "framework/scene/material_registry.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/scene_clumps.h"
#include "framework/scene/scene_context_internal.h"
#include "framework/scene/scene_names.h"
#include "framework/scene/scene_particles.h"
#include "framework/scene/xml_document.h"
#include "framework/scene/xml_node.h"
#include "framework/scene/xml_number.h"

namespace {

// Reads an XML guide and writes its styles into the style words of materials and the layer, flags
// and spin of atomics. ApplyToClump walks a clump's atomics; particle atomics take a "pfx" element
// of their scene, while the others go through their first material's "material" element to the
// "style" element it names. The scene context owns the document, and the selected scene node
// points into it, so replacing the guide ends the life of every node found before.
// BuildStyleElement goes the other way and describes an atomic's present style as a new element.
XmlNode* GuideRoot() { return Scene().materialGuide ? Scene().materialGuide->GetRoot() : nullptr; }

// A name's position plus one is the value stored in the style word, so the order must not change:
// "ONE" is stored as 2 and "INVSRCALPHA" as 6. Functions and cull modes count the same way, while
// UV modes and pipes count from 0.
constexpr const char* kBlends[] = {"ZERO",      "ONE",          "SRCCOLOR",   "INVSRCCOLOR",
                                   "SRCALPHA",  "INVSRCALPHA",  "DESTALPHA",  "INVDESTALPHA",
                                   "DESTCOLOR", "INVDESTCOLOR", "SRCALPHASAT"};
constexpr const char* kFunctions[] = {"NEVER",   "LESS",     "EQUAL",        "LESSEQUAL",
                                      "GREATER", "NOTEQUAL", "GREATEREQUAL", "ALWAYS"};
constexpr const char* kCullModes[] = {"NONE", "BACK", "FRONT"};
constexpr const char* kUVModes[] = {"param", "linear", "step"};
constexpr const char* kPipes[] = {"default", "EnvMapAlpha"};
// A name's position is the layer index itself, from "layer_skybox" at 0 to "layer_2d" at 10.
constexpr const char* kLayers[] = {"layer_skybox", "layer_w0",        "layer_w1", "layer_d0",
                                   "layer_d1",     "layer_3d",        "layer_x0", "layer_x1",
                                   "layer_3dx",    "layer_3doverlay", "layer_2d"};

// The position of "layer_x0" in kLayers.
constexpr int32_t kPfxLayer = 6;
// "ONE" in the one-based numbering of the blend names, used for source and destination alike.
constexpr int32_t kDefaultPfxBlend = 2;

// A field of the style word: its first bit and its width mask.
struct Field {
    uint32_t shift;
    uint32_t mask;
};
// The fields must not overlap and must match the shifts that material_state.cpp uses to decode the
// same word.
constexpr Field kCull{0, 0x7}, kSrcBlend{3, 0xF}, kDstBlend{7, 0xF}, kFunction{11, 0xF},
    kRef{15, 0xFF}, kDepthTest{23, 0x1}, kDepthWrite{24, 0x1}, kUV{25, 0x3},
    kCullBackAlpha{27, 0x1}, kLight{28, 0x1}, kPipe{29, 0x3};

// Values outside the field are cut to it, never spilt into the next field.
void Put(uint32_t& word, Field field, uint32_t value) {
    // Clears the field, then sets it. Putting 6 into kDstBlend turns 0x4112 into 0x4312; a value
    // of 18 would be cut to 2.
    word = (word & ~(field.mask << field.shift)) | (value & field.mask) << field.shift;
}

uint32_t Get(uint32_t word, Field field) { return word >> field.shift & field.mask; }

std::string Lower(std::string text) {
    // std::tolower is undefined for negative values other than EOF, so a char above 127 has to
    // pass through unsigned char first.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

template <size_t N>
int32_t IndexOf(const char* const (&names)[N], const std::string& value) {
    // The comparison is exact in case; a caller that wants to accept any case lowers the value
    // first, as LayerIndexFromName does.
    for (size_t i = 0; i < N; ++i)
        if (value == names[i]) return static_cast<int32_t>(i);
    return -1;
}

bool Attribute(XmlNode* node, const char* name, std::string& value) {
    return node->FindAttribute(name, value);
}

// The first child element of that kind whose lower-cased "name" is wanted.
XmlNode* FindNamedChild(XmlNode* parent, const char* kind, const std::string& lowerName) {
    if (!parent) return nullptr;
    for (XmlNode* child = parent->GetFirstChildRaw(); child; child = child->GetNextSibling()) {
        // Only the child's name is lowered here, so the caller must pass lowerName already in
        // lower case. The element kind has to match exactly, and with duplicate names the first
        // child wins.
        if (child->GetName() == kind && Lower(child->GetAttribute("name")) == lowerName)
            return child;
    }
    return nullptr;
}

// Blend, function, cull, UV and pipe names set their field when listed.
template <size_t N>
void ApplyName(XmlNode* style, const char* attribute, const char* const (&names)[N], int32_t first,
               Field field, uint32_t& word) {
    std::string value;
    if (!Attribute(style, attribute, value)) return;
    // A missing attribute or an unlisted name leaves the field as it was. The parameter first is
    // added to the position: 1 for the lists in which a stored 0 stands for no name, 0 for the
    // others.
    const int32_t index = IndexOf(names, value);
    if (index >= 0) Put(word, field, static_cast<uint32_t>(index + first));
}

void ApplyNumber(XmlNode* style, const char* attribute, Field field, uint32_t& word) {
    std::string value;
    // Text that is no number reads as 0 and still overwrites the field. Put cuts what is too
    // large: an "aRef" of 300 is stored as 44.
    if (Attribute(style, attribute, value))
        Put(word, field, static_cast<uint32_t>(std::atoi(value.c_str())));
}

void ApplyBillboard(XmlNode* style, RpSurfaceMat* material, RpDrawable*& atomic) {
    std::string value;
    const bool face = Attribute(style, "faceme", value) && std::atoi(value.c_str()) != 0;
    const bool pivot = Attribute(style, "faceme_pivot", value) && std::atoi(value.c_str()) != 0;
    const bool lockY = Attribute(style, "faceme_lockY", value) && std::atoi(value.c_str()) != 0;
    // A rotation that is no finite number counts as 0.
    float rotate = 0.0f;
    const bool rotated = Attribute(style, "faceme_rotate", value);
    if (rotated) ReadXmlNumber(value, &rotate);
    // The guide's angle is stored with its sign turned: a "faceme_rotate" of 30 becomes a spin of
    // -30. A rotation other than 0 is enough to make the atomic a billboard, even without the
    // other attributes.
    const float spin = rotated ? -rotate : 0.0f;
    FwAtomicData* a = FwAtomicData_Of(atomic);
    if (!face && !pivot && !lockY && spin == 0.0f) {
        a->flags &= static_cast<uint16_t>(~FW_ATOMIC_BILLBOARD);
        return;
    }
    // An atomic that is already a billboard keeps its spin and lock, and is not split a second
    // time when a style is applied again.
    if (a->flags & FW_ATOMIC_BILLBOARD) return;
    a->flags |= FW_ATOMIC_BILLBOARD;
    if (lockY) a->flags |= FW_ATOMIC_BILLBOARD_LOCK_Y;
    a->spin = spin;
    SplitBillboard(atomic, material, pivot);
}

void ApplyStyle(XmlNode* style, RpSurfaceMat* material, RpDrawable*& atomic) {
    // A reference into the material's own record, so each step below takes effect at once, for
    // every atomic that uses this material.
    uint32_t& word = FwMaterialStyle_Of(material)->word;
    std::string value;
    if (atomic && Attribute(style, "layer", value)) {
        const int32_t layer = LayerIndexFromName(value);
        // An unknown layer name keeps the layer the atomic already has.
        if (layer != FW_NO_LAYER) FwAtomicData_Of(atomic)->layerIndex = static_cast<uint8_t>(layer);
    }
    ApplyName(style, "srcBlend", kBlends, 1, kSrcBlend, word);
    ApplyName(style, "dstBlend", kBlends, 1, kDstBlend, word);
    ApplyName(style, "aRefFunc", kFunctions, 1, kFunction, word);
    ApplyName(style, "cullMode", kCullModes, 1, kCull, word);
    ApplyNumber(style, "aRef", kRef, word);
    if (Attribute(style, "zTest", value)) {
        const int32_t test = std::atoi(value.c_str());
        // Depth testing is held in two places: the material's word and, when it is switched off, a
        // flag on the atomic too.
        if (test == 0 && atomic) FwAtomicData_Of(atomic)->flags |= FW_ATOMIC_NO_DEPTH_TEST;
        Put(word, kDepthTest, static_cast<uint32_t>(test));
    }
    ApplyNumber(style, "zWrite", kDepthWrite, word);
    // Without an atomic only the layer-independent states above are applied; the remaining
    // attributes are left unread.
    if (!atomic) return;
    if (Attribute(style, "trueClip", value) && std::atoi(value.c_str()) != 0) {
        FwAtomicData_Of(atomic)->flags |= FW_ATOMIC_TRUE_CLIP;
    }
    ApplyName(style, "UVtangent", kUVModes, 0, kUV, word);
    if (Attribute(style, "cullBackAlpha", value) && std::atoi(value.c_str()) != 0)
        Put(word, kCullBackAlpha, 1);
    // The pipe is taken only when the material already carries the environment-map effect, so that
    // effect must be set up before the guide is applied.
    if (Attribute(style, "pipe", value) && value == kPipes[FW_PIPE_ENV_MAP_ALPHA] &&
        RpMatEffect_GetMaterialType(material) == RP_MATFX_ENV) {
        SetMaterialPipe(material, FW_PIPE_ENV_MAP_ALPHA);
        UseFrameworkPipeline(atomic);
    }
    ApplyNumber(style, "Light", kLight, word);
    // Comes last because the atomic travels on by reference into SplitBillboard; code added after
    // it must not rely on the earlier pointer or its data.
    ApplyBillboard(style, material, atomic);
}

bool IsParticleAtomic(RpDrawable* atomic) {
    return RpParticleBatch_Get(atomic) || RpParticleSys_GetOfDrawable(atomic);
}

// Type 6 answers 0xC, the bits of types 4 and 5 together. Types not listed, 0 included, add no
// bits.
uint16_t EffectSummary(uint32_t effectType) {
    switch (effectType) {
        case 2:
            return 0x2;
        case 4:
            return 0x4;
        case 5:
            return 0x8;
        case 6:
            return 0xC;
        default:
            return 0;
    }
}

// Sets defaults first and lets the guide override them, so the order matters. The atomic is a
// local copy of the caller's pointer, which ApplyToMaterial receives by reference.
void StyleAtomic(XmlNode* scene, RpDrawable* atomic, const std::string& lowerBase, bool world) {
    RpGeomData* geometry = atomic->geometry;
    FwAtomicData* a = FwAtomicData_Of(atomic);
    if (world) a->flags |= FW_ATOMIC_EXCLUDED;
    if (IsParticleAtomic(atomic)) {
        // Set before the call because ApplyPfxStyle keeps the present layer when its element names
        // none.
        a->layerIndex = kPfxLayer;
        MaterialStyleGuide::ApplyPfxStyle(atomic, lowerBase.c_str());
        return;
    }
    const bool skinned = RpBoneSkin_GetOfGeom(geometry) != nullptr;
    if (skinned) a->secondWord |= 0x1;
    // Only unskinned world atomics without FW_ATOMIC_LAYER_3 start in LAYER_W0; all others start
    // in LAYER_D0. The guide may still move them.
    a->layerIndex = !skinned && world && !(a->flags & FW_ATOMIC_LAYER_3) ? LAYER_W0 : LAYER_D0;
    if (geometry->format & RP_GEOM_PRELIT) a->secondWord |= 0x20;
    if (geometry->matList.count < 1) return;
    RpSurfaceMat* material = geometry->matList.materials[0];
    const uint32_t effect = RpMatEffect_GetMaterialType(material);
    if (effect) RpMatEffect_EnableDrawable(atomic);
    if (!skinned) a->secondWord |= EffectSummary(effect);
    MaterialStyleGuide::ApplyToMaterial(scene, material, atomic);
    // Has to follow ApplyToMaterial, which may just have written the UV mode into the style word.
    MaterialRegistry::PrepareMaterialUV(material);
    // The record is fetched again instead of using a, since ApplyToMaterial may have changed the
    // atomic pointer. Only now is the layer final, so a sky box can be recognised and its hit tree
    // dropped.
    if (atomic && FwAtomicData_Of(atomic)->layerIndex == LAYER_SKY_BOX)
        RpHitTree_DestroyForGeom(geometry);
}

template <size_t N>
void WriteName(XmlNode* node, const char* attribute, const char* const (&names)[N], uint32_t value,
               bool zeroEmpty) {
    // The reverse of ApplyName. With zeroEmpty, 0 gives an empty text and 1 to N give a name, so
    // blend 6 is "INVSRCALPHA"; without it, counting starts at 0. A value beyond the list is
    // written as a number.
    if (zeroEmpty && value == 0) {
        node->SetAttribute(attribute, "");
    } else if (zeroEmpty ? value <= N : value < N) {
        node->SetAttribute(attribute, names[zeroEmpty ? value - 1 : value]);
    } else {
        node->SetAttribute(attribute, std::to_string(value));
    }
}

}  // namespace

namespace MaterialStyleGuide {

XmlDocument* Load(const char* fileName) {
    auto* document = new (std::nothrow) XmlDocument();
    if (!document) return nullptr;
    // The new document is read completely before the old one goes, so a failed load leaves the
    // present guide and scene in place.
    if (!document->Load(fileName)) {
        delete document;
        return nullptr;
    }
    if (XmlNode* root = document->GetRoot()) root->HashAttributeDeep("name");
    Unload();
    // The scene context takes ownership here. The returned pointer is only borrowed and ends with
    // the next Load or Unload.
    Scene().materialGuide.reset(document);
    return document;
}

void Unload() {
    Scene().materialGuide.reset();
    // This node belongs to the document just freed. After a new Load it stays null until
    // SelectScene is called again.
    Scene().materialScene = nullptr;
}

XmlDocument* GetDocument() { return Scene().materialGuide.get(); }

XmlNode* FindScene(const char* fileName) { return FindSceneElement(GuideRoot(), fileName); }

// A scene that is not found clears the selection rather than keeping the former one.
XmlNode* SelectScene(const char* fileName) { return Scene().materialScene = FindScene(fileName); }

XmlNode* GetCurrentScene() { return Scene().materialScene; }

void ApplyToClump(XmlNode* scene, RpClump* clump, const char* baseName, bool world) {
    // The atomics are gathered before any is styled, so the loop runs over a fixed list even if
    // splitting a billboard alters the clump.
    const std::vector<RpDrawable*> atomics = CollectClumpAtomics(clump);
    if (atomics.empty()) return;
    const std::string lowerBase = Lower(baseName ? baseName : "");
    for (RpDrawable* atomic : atomics) {
        if (atomic->geometry) StyleAtomic(scene, atomic, lowerBase, world);
    }
}

void ApplyToMaterial(XmlNode* scene, RpSurfaceMat* material, RpDrawable*& atomic) {
    if (!scene || !Scene().materialGuide) return;
    const char* texture = material->texture ? material->texture->name : "";
    // Two lookups: the scene's material element gives a style name, and the style itself is sought
    // under the root, where all scenes can share it. If either is missing, the material stays as
    // it is.
    XmlNode* element = FindMaterialElement(scene, GetMaterialName(material), texture);
    std::string styleName;
    if (!element || !element->FindAttribute("style", styleName)) return;
    XmlNode* style = FindStyleElement(Scene().materialGuide->GetRoot(), styleName.c_str());
    if (style) ApplyStyle(style, material, atomic);
}

void ApplyPfxStyle(RpDrawable* atomic, const char* baseName) {
    XmlNode* pfx = FindPfx(baseName, GetClumpNameOrEmpty(atomic));
    if (!pfx) return;
    FwAtomicData* a = FwAtomicData_Of(atomic);
    std::string value;
    // A pfx element without blend names still sets both blends to 2, while a missing element
    // returned above and changed nothing.
    int32_t src = kDefaultPfxBlend, dst = kDefaultPfxBlend, layer = a->layerIndex;
    if (Attribute(pfx, "srcBlend", value) && IndexOf(kBlends, value) >= 0)
        src = IndexOf(kBlends, value) + 1;
    if (Attribute(pfx, "dstBlend", value) && IndexOf(kBlends, value) >= 0)
        dst = IndexOf(kBlends, value) + 1;
    if (Attribute(pfx, "layer", value) && LayerIndexFromName(value) != FW_NO_LAYER)
        layer = LayerIndexFromName(value);
    // A batch that still cannot be made is left alone.
    if (RpParticleSys_GetOfDrawable(atomic)) {
        // Only particle systems have their blend set here; the layer below is stored for other
        // particle atomics as well.
        if (RpParticleBatch* batch = MakeParticleBatch(atomic))
            SetParticleBatchBlend(batch, src, dst);
    }
    a->layerIndex = static_cast<uint8_t>(layer);
}

// Trailing digits are cut so that numbered copies share one element: "Smoke12" looks for "smoke".
// A name made of digits alone becomes empty.
XmlNode* FindPfx(const char* baseName, const char* particleName) {
    std::string name = particleName ? particleName : "";
    while (!name.empty() && name.back() >= '0' && name.back() <= '9') name.pop_back();
    return FindNamedChild(FindScene(baseName), "pfx", Lower(name));
}

uint8_t GetMaterialLayer(const char* materialName, const char* textureName) {
    XmlNode* element = FindMaterialElement(GuideRoot(), materialName, textureName);
    std::string value;
    // A missing element, a missing attribute and an unknown layer name all lead to FW_NO_LAYER.
    if (!element || !element->FindAttribute("layer", value)) return FW_NO_LAYER;
    return static_cast<uint8_t>(LayerIndexFromName(value));
}

// The caller owns the new element; it is null when memory runs out. Only the first material is
// described, and without one the material attributes are left out.
XmlNode* BuildStyleElement(RpDrawable* atomic) {
    auto* style = new (std::nothrow) XmlNode();
    if (!style) return nullptr;
    style->SetName("style");
    const RpGeomData* geometry = atomic->geometry;
    if (geometry && geometry->matList.count > 0) {
        const uint32_t word = FwMaterialStyle_Of(geometry->matList.materials[0])->word;
        style->SetAttribute("aRef", std::to_string(Get(word, kRef)));
        WriteName(style, "aRefFunc", kFunctions, Get(word, kFunction), true);
        WriteName(style, "cullMode", kCullModes, Get(word, kCull), true);
        WriteName(style, "pipe", kPipes, Get(word, kPipe), false);
        WriteName(style, "srcBlend", kBlends, Get(word, kSrcBlend), true);
        WriteName(style, "dstBlend", kBlends, Get(word, kDstBlend), true);
        WriteName(style, "UVtangent", kUVModes, Get(word, kUV), false);
        style->SetAttribute("zTest", Get(word, kDepthTest) ? "1" : "0");
        style->SetAttribute("zWrite", Get(word, kDepthWrite) ? "1" : "0");
    }
    const FwAtomicData* a = FwAtomicData_Of(atomic);
    // The walk ends at the first index for which the manager has no layer. An index that matches
    // none leaves the attribute out.
    for (int32_t i = 0; Layer* layer = LayerManager::GetLayer(i); ++i) {
        if (i == a->layerIndex) style->SetAttribute("layer", layer->name);
    }
    const bool billboard = (a->flags & FW_ATOMIC_BILLBOARD) != 0;
    style->SetAttribute("faceme", billboard ? "1" : "0");
    if (billboard) {
        style->SetAttribute("faceme_lockY", (a->flags & FW_ATOMIC_BILLBOARD_LOCK_Y) ? "1" : "0");
        char spin[32];
        std::snprintf(spin, sizeof spin, "%.2f", static_cast<double>(a->spin));
        style->SetAttribute("faceme_rotate", spin);
    }
    return style;
}

}  // namespace MaterialStyleGuide

XmlNode* FindSceneElement(XmlNode* root, const char* fileName) {
    if (!root) return nullptr;
    const std::string base = RWSfile::StripPathAndExtension(fileName ? fileName : "");
    for (XmlNode* child = root->GetFirstChildRaw(); child; child = child->GetNextSibling()) {
        // Path and extension are removed from the file name only; the scene's name must equal the
        // rest exactly, as no case is folded here.
        if (child->GetName() == "scene" && child->GetAttribute("name") == base) return child;
    }
    return nullptr;
}

XmlNode* FindMaterialElement(XmlNode* parent, const char* materialName, const char*) {
    return FindNamedChild(parent, "material", Lower(materialName ? materialName : ""));
}

XmlNode* FindStyleElement(XmlNode* parent, const char* styleName) {
    return FindNamedChild(parent, "style", Lower(styleName ? styleName : ""));
}

XmlNode* FindTextureElement(XmlNode* parent, const char* textureName) {
    if (!parent) return nullptr;
    const std::string wanted = Lower(textureName ? textureName : "");
    for (XmlNode* child = parent->GetFirstChildRaw(); child; child = child->GetNextSibling()) {
        if (child->GetName() != "texture") continue;
        std::string name = child->GetAttribute("name");
        // The path goes first, so that a dot in a folder name cannot cut the text: "v1.2/rock"
        // gives "rock". Only the last extension is dropped, so "rock.01.png" gives "rock.01".
        const size_t slash = name.find_last_of("\\/");
        if (slash != std::string::npos) name.erase(0, slash + 1);
        const size_t dot = name.rfind('.');
        if (dot != std::string::npos) name.erase(dot);
        if (name == wanted) return child;
    }
    return nullptr;
}

// Changes the first match only and returns it. Nothing is created: a null answer means the
// attribute was not written.
XmlNode* SetElementAttribute(XmlNode* parent, const char* elementName, const char* nameValue,
                             const char* attribute, const char* value) {
    if (!parent) return nullptr;
    const std::string wanted = Lower(nameValue ? nameValue : "");
    for (XmlNode* child = parent->GetFirstChildRaw(); child; child = child->GetNextSibling()) {
        if (child->GetName() == elementName && Lower(child->GetAttribute("name")) == wanted) {
            child->SetAttribute(attribute, value);
            return child;
        }
    }
    return nullptr;
}

int32_t LayerIndexFromName(std::string value) {
    const int32_t index = IndexOf(kLayers, Lower(std::move(value)));
    // The -1 for an unlisted name becomes FW_NO_LAYER, the value callers test before storing a
    // layer.
    return index < 0 ? FW_NO_LAYER : index;
}
