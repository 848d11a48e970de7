/*
 * Loads the customers' scene file once and fills a cache, kept in the shop process, with a model
 * group and the body texture variants for each customer type. A type's model path gives the
 * group's name, the group's clump gives the base texture, and numbered pictures beside that
 * texture give the variants. Dressing a clump then puts one chosen texture over its body
 * drawables. The cached groups belong to the loaded file, so they must not be used after the
 * release.
 */
#include "game/shop/customer_models.h"

#include <strings.h>

#include <string>

#include "engine/core/image/texture.h"
#include "engine/world/clump.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "engine/world/material.h"
#include "framework/app/texture_hooks.h"
#include "framework/scene/fw_records.h"
#include "framework/scene/material_style_guide.h"
#include "framework/scene/scene_clumps.h"
#include "framework/scene/scene_names.h"
#include "framework/scene/texture_style_guide.h"
#include "framework/scene/xml_node.h"
#include "game/model/game_tables.h"
#include "game/shop/shop_process.h"
#include "game/shop/shop_scene.h"

namespace {

constexpr char kCustomersFile[] = "Customers/Models/chr_cu00_customers.rws";
constexpr char kTexturesFolder[] = "Customers/Textures/";
constexpr char kTexturePrefix[] = "tex_";
// Both names skip a four-character prefix ("chr_", "tex_") and compare the next four.
constexpr size_t kPrefix = 4;
constexpr size_t kCompared = 4;

RpClump* GroupClump(const RWSfile::Group* group) {
    for (const RWSfile::GroupItem& item : group->items)
        if (item.kind == RWSfile::kClump) return static_cast<RpClump*>(item.object);
    return nullptr;
}

// Searches depth first: a group, then everything below it, then its next sibling. With duplicate
// names the first in that order wins.
RWSfile::Group* FindGroup(std::list<RWSfile::Group>& groups, const std::string& name) {
    for (RWSfile::Group& group : groups) {
        if (group.name == name) return &group;
        if (RWSfile::Group* inner = FindGroup(group.children, name)) return inner;
    }
    return nullptr;
}

// For example "chr_ab01_x" and "tex_AB01" match on "ab01". A name shorter than eight characters
// matches nothing, which also keeps both pointers inside their strings.
bool SameFourAfterPrefix(const std::string& a, const std::string& b) {
    if (a.size() < kPrefix + kCompared || b.size() < kPrefix + kCompared) return false;
    return strncasecmp(a.c_str() + kPrefix, b.c_str() + kPrefix, kCompared) == 0;
}

// The variant's "texture" element takes the base's filter, or is made as a
// copy of the base's element under the variant's name.
void StyleVariant(XmlNode* scene, const XmlNode* base, const std::string& variant) {
    if (XmlNode* existing = FindTextureElement(scene, variant.c_str())) {
        std::string filter;
        if (const_cast<XmlNode*>(base)->FindAttribute("filter", filter))
            existing->SetAttribute("filter", filter);
        return;
    }
    XmlNode* element = new (std::nothrow) XmlNode;
    if (!element) return;
    element->SetName("texture");
    for (const auto& attribute : base->GetAttributes())
        element->SetAttribute(attribute.first, attribute.second);
    // The copy above brought the base's name along, so the variant's name has to be set after it.
    element->SetAttribute("name", variant);
    scene->AddChild(element);
}

std::vector<RwTex*> ReadVariants(XmlNode* scene, const RwTex* base) {
    std::vector<RwTex*> variants;
    // A body texture's name has at least eight characters, or IsBodyDrawable would have refused
    // it, so the cut stays in range. "tex_ab01" gives "ab01" and then "tex_ab012", "tex_ab013" and
    // so on.
    const std::string root = std::string(base->name).substr(kPrefix);
    XmlNode* baseElement = FindTextureElement(scene, base->name);
    for (int n = 2;; ++n) {
        const std::string variant = kTexturePrefix + root + std::to_string(n);
        // The style element is put in place before the picture is read. The number that ends the
        // run therefore gets one as well.
        if (baseElement) StyleVariant(scene, baseElement, variant);
        // The first number without a picture ends the run.
        RwTex* texture = ReadTextureIfThere((kTexturesFolder + variant).c_str());
        if (!texture) break;
        variants.push_back(texture);
    }
    return variants;
}

}  // namespace

// The first material alone decides; later materials of the geometry are not looked at.
bool IsBodyDrawable(RpDrawable* drawable) {
    const RpGeomData* geometry = drawable->geometry;
    if (!geometry || geometry->matList.count < 1) return false;
    const RwTex* texture = geometry->matList.materials[0]->texture;
    return texture && SameFourAfterPrefix(GetXformName(drawable->object.xform), texture->name);
}

// The override is set on the drawable and the material keeps its texture, so IsBodyDrawable still
// recognises the body after it was dressed. Returning the drawable keeps the iteration going.
void DressBody(RpClump* clump, RwTex* texture) {
    const auto dress = [](RpDrawable* drawable, void* with) {
        if (!IsBodyDrawable(drawable)) return drawable;
        FwAtomicData* data = FwAtomicData_Of(drawable);
        data->textureOverride = static_cast<RwTex*>(with);
        data->flags |= FW_ATOMIC_TEXTURE_OVERRIDE;
        return drawable;
    };
    RpClump_ForAllDrawables(clump, dress, texture);
}

// Accepts the null that FindGroup returns for an unknown name.
RwTex* FindBaseTexture(const RWSfile::Group* group) {
    RpClump* clump = group ? GroupClump(group) : nullptr;
    if (!clump) return nullptr;
    for (RpDrawable* drawable : CollectClumpAtomics(clump))
        if (IsBodyDrawable(drawable)) return drawable->geometry->matList.materials[0]->texture;
    return nullptr;
}

// Returns true after a failed load too. The file pointer then stays null, so the next call tries
// again.
bool ShopScene::PrepareCustomerModels() {
    CustomerModels& cache = GetShopProcess().customerModels;
    if (cache.customersFile) return true;
    // The switch is shared by the loader, so it is turned back on before the result is tested; a
    // failed load must not leave it off.
    RWSfile::SetTexturesEnabled(false);
    cache.customersFile = RWSfile::Load(kCustomersFile, 0);
    RWSfile::SetTexturesEnabled(true);
    if (!cache.customersFile) return true;
    XmlNode* scene = TextureStyleGuide::SelectScene(cache.customersFile->name.c_str());
    for (const auto& entry : GetGameTables().customers) {
        const int16_t type = entry.first;
        RWSfile::Group* group = FindGroup(cache.customersFile->groups,
                                          RWSfile::StripPathAndExtension(entry.second->modelPath));
        // A type whose group is not found is stored with null, and it gets no variants.
        cache.modelGroupByType[type] = group;
        if (const RwTex* base = FindBaseTexture(group))
            cache.textureVariantsByType[type] = ReadVariants(scene, base);
    }
    return true;
}

void ReleaseCustomerModels() {
    CustomerModels& cache = GetShopProcess().customerModels;
    if (cache.customersFile) cache.customersFile->Release();
    for (auto& entry : cache.textureVariantsByType)
        for (RwTex* texture : entry.second) RwTex_Release(texture);
    // The groups point into the released file and the variant lists hold released textures, so the
    // whole cache is reset together. The null file pointer lets a later call load afresh.
    cache = CustomerModels{};
}
