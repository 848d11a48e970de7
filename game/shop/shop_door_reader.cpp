// The doors the scene files' companion XML names: "door" elements, the
// first found at any depth and the "door" elements among its following
// siblings, each for a clump of the file's world.

#include "game/shop/shop_doors.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/angles.h"
#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "framework/scene/inches.h"
#include "framework/scene/scene_bounds.h"
#include "framework/scene/scene_names.h"
#include "framework/scene/xml_node.h"
#include "framework/scene/xml_number.h"
#include "game/shop/shop_scene.h"

namespace {

constexpr float kRadiusUnit = Inches(10);
constexpr float kDefaultSpeed = Inches(10);

// The leading number of the attribute, 0 when the text has none; `empty`
// for a missing, empty or non-finite one.
float ReadNumber(const XmlNode& element, const char* name, float empty) {
    const std::string& text = element.GetAttribute(name);
    float value = 0.0f;
    const bool notFinite = ReadXmlNumber(text, &value) == XmlNumber::kNotFinite;
    return text.empty() || notFinite ? empty : value;
}

bool ReadFlag(const XmlNode& element, const char* name) {
    const std::string& text = element.GetAttribute(name);
    return text == "true" || text == "1";
}

// Length of the clump's own box across the floor (its height left out).
float WidthOf(RpClump* clump) {
    RwBounds3 box{};
    GetClumpLocalBox(clump, &box);
    const float x = box.maximum.x - box.minimum.x;
    const float z = box.maximum.z - box.minimum.z;
    return std::sqrt(x * x + z * z);
}

// Centre of the world box on the floor, at its bottom.
RwVec3 PointOf(RpClump* clump) {
    RwBounds3 box{};
    GetClumpWorldBox(clump, &box);
    return {(box.minimum.x + box.maximum.x) * 0.5f, box.minimum.y,
            (box.minimum.z + box.maximum.z) * 0.5f};
}

}  // namespace

void ShopDoors::Read(RWSfile* shopFile, RpWorld* shopWorld, RWSfile* kitchenFile,
                     RpWorld* kitchenWorld) {
    doors_.clear();
    std::vector<std::string> linkNames;
    ReadFrom(shopFile, shopWorld, true, &linkNames);
    if (kitchenFile) ReadFrom(kitchenFile, kitchenWorld, false, &linkNames);
    Link(linkNames);
    for (ShopDoor& door : doors_)
        if (!door.Internal()) door.ChooseOpenDirection();
}

void ShopScene::ReadDoors() {
    doors_.Read(Assets().SceneFile(), World(), Assets().KitchenFile(), KitchenWorld());
}

void ShopDoors::ReadFrom(RWSfile* file, RpWorld* source, bool readRadius,
                         std::vector<std::string>* linkNames) {
    if (!file || !source) return;
    const XmlNode* first = file->companion.FindNode("door", true);
    for (const XmlNode* element = first; element; element = element->GetNextSibling()) {
        if (element->GetName() != "door") continue;
        const std::string& name = element->GetAttribute("name");
        RpClump* clump = name.empty() ? nullptr : FindWorldClumpByName(source, name.c_str());
        if (!clump || !clump->xform) continue;
        ShopDoor::Setting setting;
        setting.width = WidthOf(clump);
        setting.point = PointOf(clump);
        setting.speed = std::fabs(ReadNumber(*element, "speed", kDefaultSpeed));
        setting.kind = element->GetAttribute("type") == "swing" ? ShopDoor::Kind::Swing
                                                                : ShopDoor::Kind::Slide;
        if (readRadius) {
            setting.radius =
                ReadNumber(*element, "radius", ShopDoor::kDefaultRadius / kRadiusUnit) *
                kRadiusUnit;
        }
        setting.maxAngle = ReadNumber(*element, "maxangle", 0.0f) * kDegreesToRadians;
        setting.minAngle = ReadNumber(*element, "minangle", 0.0f) * kDegreesToRadians;
        setting.internal = ReadFlag(*element, "internal");
        setting.left = ReadFlag(*element, "left");
        doors_.emplace_back(clump, setting);
        linkNames->push_back(element->GetAttribute("linked"));
    }
}

// The first door whose clump bears the linked name exactly.
void ShopDoors::Link(const std::vector<std::string>& linkNames) {
    for (size_t i = 0; i < doors_.size(); ++i) {
        if (linkNames[i].empty()) continue;
        for (ShopDoor& other : doors_) {
            const char* name = GetClumpName(other.Clump());
            if (name && linkNames[i] == name) {
                doors_[i].LinkTo(&other);
                break;
            }
        }
    }
}
