/*
 * Builds one CityDef tree out of the cities XML. ReadCity picks the elements with the wanted id,
 * ReadCityElement fills a CityRecord and adds a site for each named child, and ReadSite places a
 * rival for each named child of its own. Elements without a name are skipped at all three levels.
 * Each step returns a unique_ptr, so a tree that is replaced or dropped frees its sites too.
 */
#include "game/model/city_reader.h"

#include <string>

#include "framework/scene/xml_document.h"
#include "framework/scene/xml_node.h"
#include "framework/services/load_failures.h"
#include "game/model/table_attributes_internal.h"

namespace {

constexpr int32_t kRivalAdvertValue = 1000;

std::unique_ptr<RivalShop> ReadRival(const XmlNode& node) {
    return std::make_unique<RivalShop>(Attr_Int(node, "id"), Attr_Wide(node, "name"),
                                       Attr_Text(node, "icon"), Attr_Int(node, "level"),
                                       static_cast<float>(Attr_Int(node, "reputation")),
                                       Attr_Int(node, "style"), Attr_Int(node, "district"));
}

std::unique_ptr<ShopSite> ReadSite(const XmlNode& node) {
    // The goal is narrowed to 16 bits and size, billboards and hawkers to 8, so the file must stay
    // within those ranges: 256 billboards would arrive as 0.
    auto site = std::make_unique<ShopSite>(
        Attr_Int(node, "index"), Attr_Text(node, "name"), Attr_Wide(node, "fullName"),
        Attr_Text(node, "locatorName"), Attr_Int(node, "cost"), Attr_Int(node, "color"),
        Attr_Int(node, "type"), Attr_Int(node, "labelIndex"),
        static_cast<int16_t>(Attr_Int(node, "repGoal")),
        static_cast<uint8_t>(Attr_Int(node, "size")),
        static_cast<uint8_t>(Attr_Int(node, "billboards")),
        static_cast<uint8_t>(Attr_Int(node, "hawkers")), Attr_Int(node, "blimp"),
        Attr_Text(node, "advertLocator"), Attr_Text(node, "bsadvertLocator"));
    for (const XmlNode* child = node.GetFirstChildRaw(); child; child = child->GetNextSibling()) {
        if (Attr_Text(*child, "name").empty()) continue;
        // A later rival on the same site replaces the earlier one.
        site->PlaceRival(ReadRival(*child));
        // The same advert value for each rival, not read from the file.
        site->SetRivalAdvertValue(kRivalAdvertValue);
    }
    return site;
}

// The id is handed in because ReadCity has already matched it against the element.
std::unique_ptr<CityDef> ReadCityElement(const XmlNode& node, int32_t cityId) {
    CityRecord record;
    record.id = cityId;
    record.name = Attr_Wide(node, "name");
    record.type = Attr_Int(node, "type");
    record.dTemp = Attr_Int(node, "dTemp");
    record.costOfLiving = Attr_Float(node, "costOfLiving");
    record.cashGoal = Attr_Int(node, "cashGoal");
    record.texX1 = Attr_Int(node, "texX1");
    record.texY1 = Attr_Int(node, "texY1");
    record.texX2 = Attr_Int(node, "texX2");
    record.texY2 = Attr_Int(node, "texY2");
    record.shoptype = Attr_Text(node, "shoptype");
    record.map = Attr_Text(node, "map");
    auto city = std::make_unique<CityDef>(record);
    for (const XmlNode* child = node.GetFirstChildRaw(); child; child = child->GetNextSibling()) {
        // Skipped children take no place in the list, so a site's position counts named elements
        // only and can differ from its index attribute.
        if (!Attr_Text(*child, "name").empty()) city->AddSite(ReadSite(*child));
    }
    return city;
}

}  // namespace

std::unique_ptr<CityDef> ReadCity(const char* fileName, int32_t cityId) {
    XmlDocument document;
    if (!document.Load(fileName)) {
        ReportLoadFailure("city table", fileName, "it cannot be read");
        return nullptr;
    }
    // Every match is read, so a later element of the same id wins.
    std::unique_ptr<CityDef> city;
    // The walk starts at the first city element found and goes along its siblings, without
    // descending into them.
    for (const XmlNode* node = document.FindNode("city", true); node;
         node = node->GetNextSibling()) {
        if (!Attr_Text(*node, "name").empty() && Attr_Int(*node, "id") == cityId)
            city = ReadCityElement(*node, cityId);
    }
    if (!city)
        ReportLoadFailure("city table", fileName, "it holds no city " + std::to_string(cityId));
    return city;
}
