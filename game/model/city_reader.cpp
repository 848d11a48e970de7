#include "game/model/city_reader.h"

#include "framework/app/text_format.h"
#include "framework/scene/xml_document.h"
#include "framework/scene/xml_node.h"

#include <cstdlib>
#include <limits>

namespace {

constexpr int32_t kRivalAdvertValue = 1000;

// A decimal integer as "%d" reads it; 0 when absent or unreadable, and
// clamped rather than overflowing.
int32_t Int(const XmlNode& node, const char* name) {
    const std::string& text = node.GetAttribute(name);
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

float Decimal(const XmlNode& node, const char* name) {
    return std::strtof(node.GetAttribute(name).c_str(), nullptr);
}

std::u16string Wide(const XmlNode& node, const char* name) {
    std::u16string text;
    Text_Widen(text, node.GetAttribute(name));
    return text;
}

std::unique_ptr<RivalShop> ReadRival(const XmlNode& node) {
    return std::make_unique<RivalShop>(Int(node, "id"), Wide(node, "name"), node.GetAttribute("icon"),
                                       Int(node, "level"), static_cast<float>(Int(node, "reputation")),
                                       Int(node, "style"), Int(node, "district"));
}

std::unique_ptr<ShopSite> ReadSite(const XmlNode& node) {
    auto site = std::make_unique<ShopSite>(
        Int(node, "index"), node.GetAttribute("name"), Wide(node, "fullName"),
        node.GetAttribute("locatorName"), Int(node, "cost"), Int(node, "color"), Int(node, "type"),
        Int(node, "labelIndex"), static_cast<int16_t>(Int(node, "repGoal")),
        static_cast<uint8_t>(Int(node, "size")), static_cast<uint8_t>(Int(node, "billboards")),
        static_cast<uint8_t>(Int(node, "hawkers")), Int(node, "blimp"),
        node.GetAttribute("advertLocator"), node.GetAttribute("bsadvertLocator"));
    for (const XmlNode* child = node.GetFirstChildRaw(); child; child = child->GetNextSibling()) {
        if (child->GetAttribute("name").empty()) continue;
        // A later rival on the same site replaces the earlier one.
        site->rival = ReadRival(*child);
        site->rivalAdvertValue = kRivalAdvertValue;
    }
    return site;
}

std::unique_ptr<CityDef> ReadCityElement(const XmlNode& node, int32_t cityId) {
    auto city = std::make_unique<CityDef>();
    city->id = cityId;
    city->name = Wide(node, "name");
    city->type = Int(node, "type");
    city->dTemp = Int(node, "dTemp");
    city->costOfLiving = Decimal(node, "costOfLiving");
    city->cashGoal = Int(node, "cashGoal");
    city->texX1 = Int(node, "texX1");
    city->texY1 = Int(node, "texY1");
    city->texX2 = Int(node, "texX2");
    city->texY2 = Int(node, "texY2");
    city->shoptype = node.GetAttribute("shoptype");
    city->map = node.GetAttribute("map");
    for (const XmlNode* child = node.GetFirstChildRaw(); child; child = child->GetNextSibling()) {
        if (!child->GetAttribute("name").empty()) city->AddSite(ReadSite(*child));
    }
    return city;
}

}  // namespace

std::unique_ptr<CityDef> ReadCity(const char* fileName, int32_t cityId) {
    XmlDocument document;
    if (!document.Load(fileName)) return nullptr;
    // Every match is read, so a later element of the same id wins.
    std::unique_ptr<CityDef> city;
    for (const XmlNode* node = document.FindNode("city", true); node; node = node->GetNextSibling()) {
        if (!node->GetAttribute("name").empty() && Int(*node, "id") == cityId)
            city = ReadCityElement(*node, cityId);
    }
    return city;
}
