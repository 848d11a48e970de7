// The doors the scene files' companion XML names: "door" elements, the
// first found at any depth and the "door" elements among its following
// siblings, each for a clump of the file's world.

#include "game/shop/shop_doors.h"

#include <strings.h>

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

const RwVec3& RightAxis(RpClump* clump) { return RwXform_GetWorldMatrix(clump->xform)->right; }

// A leaf of a pair opens along the right axis of the leaf whose name sorts
// first; a single door along its own, reversed unless it opens to the left.
RwVec3 OpenDirectionOf(const ShopDoor& door) {
    if (door.linked) {
        const bool ownFirst = strcasecmp(GetClumpNameOrEmpty(door.clump),
                                         GetClumpNameOrEmpty(door.linked->clump)) < 0;
        return RightAxis(ownFirst ? door.clump : door.linked->clump);
    }
    const RwVec3& right = RightAxis(door.clump);
    return door.left ? right : RwVec3_Scale(right, -1.0f);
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
        if (!door.internal) door.openDirection = OpenDirectionOf(door);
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
        ShopDoor door;
        door.clump = clump;
        door.restMatrix = clump->xform->modelling;
        door.width = WidthOf(clump);
        door.point = PointOf(clump);
        door.speed = std::fabs(ReadNumber(*element, "speed", kDefaultSpeed));
        door.kind = element->GetAttribute("type") == "swing" ? ShopDoor::Kind::Swing
                                                             : ShopDoor::Kind::Slide;
        if (readRadius) {
            door.radius = ReadNumber(*element, "radius", ShopDoor::kDefaultRadius / kRadiusUnit) *
                          kRadiusUnit;
            door.radiusSquared = door.radius * door.radius;
        }
        door.maxAngle = ReadNumber(*element, "maxangle", 0.0f) * kDegreesToRadians;
        door.minAngle = ReadNumber(*element, "minangle", 0.0f) * kDegreesToRadians;
        door.internal = ReadFlag(*element, "internal") ? 1 : 0;
        door.left = ReadFlag(*element, "left") ? 1 : 0;
        doors_.push_back(std::move(door));
        linkNames->push_back(element->GetAttribute("linked"));
    }
}

// The first door whose clump bears the linked name exactly.
void ShopDoors::Link(const std::vector<std::string>& linkNames) {
    for (size_t i = 0; i < doors_.size(); ++i) {
        if (linkNames[i].empty()) continue;
        for (ShopDoor& other : doors_) {
            const char* name = GetClumpName(other.clump);
            if (name && linkNames[i] == name) {
                doors_[i].linked = &other;
                break;
            }
        }
    }
}
