#include "tools/mkdata/city_table.h"

#include <filesystem>
#include <iterator>

#include "framework/scene/xml_node.h"
#include "tools/mkdata/city_layout.h"
#include "tools/mkdata/xml_files.h"

namespace {

constexpr const char* kCityNames[kMkdataCities] = {"Seattle", "Los Angeles", "New York"};
constexpr const char* kRivalNames[] = {"Burger Baron", "Taco Tower", "Pizza Palace", "Noodle Nook"};
constexpr int kRivals = static_cast<int>(std::size(kRivalNames));
static_assert(kRivals == kMkdataRivalChains);

std::string Text(int value) { return std::to_string(value); }

// Seattle's first site is within a short campaign's cash; the dearest cost
// more than a campaign starts with.
int SiteCost(int cityId, int index) { return 300000 + 330000 * index + 50000 * cityId; }

void AddSite(XmlNode* city, int cityId, int index) {
    const std::string number = Text(index + 1);
    const std::string name = mkdata::city::SiteName(cityId, index);
    XmlNode* site =
        mkdata::Element(city, "site",
                        {{"name", name},
                         {"fullName", std::string(kCityNames[cityId]) + " Site " + number},
                         {"locatorName", Mkdata_SiteLocator(cityId, index)},
                         {"index", Text(index)},
                         {"cost", Text(SiteCost(cityId, index))},
                         {"color", Text(mkdata::city::ColourByte(index))},
                         {"type", Text(index % 3)},
                         {"labelIndex", Text(index)},
                         {"repGoal", Text(100 + 20 * index)},
                         {"size", Text(1 + index % 3)},
                         {"billboards", "1"},
                         {"hawkers", Text(index % 2)},
                         {"blimp", Text(index == 0 ? 1 : 0)},
                         {"advertLocator", "advert_" + number},
                         {"bsadvertLocator", "bsadvert_" + number}});
    const int rival = index % kRivals;
    mkdata::Element(site, "rival",
                    {{"name", kRivalNames[rival]},
                     {"icon", "competitor" + Text(rival + 1)},  // "Misc/Textures/tx8_icon_" + icon
                     {"id", Text(rival)},
                     {"style", Text(rival % 2)},
                     {"level", Text(1 + index % 3)},
                     {"reputation", Text(60 + 15 * index)},
                     {"district", Text(index)}});
}

}  // namespace

std::string Mkdata_SiteLocator(int city, int site) {
    return "locator-goodstore-" + mkdata::city::SiteName(city, site);
}

bool Mkdata_WriteCities(const std::string& dir) {
    auto* root = new XmlNode();
    root->SetName("cities");
    for (int id = 0; id < kMkdataCities; ++id) {
        XmlNode* city = mkdata::Element(root, "city",
                                        {{"name", kCityNames[id]},
                                         {"id", Text(id)},
                                         {"type", Text(id)},
                                         {"dTemp", Text(10 + 5 * id)},
                                         {"costOfLiving", id == 2 ? "1.25" : "1.0"},
                                         {"cashGoal", Text(10000000 * (id + 1))},
                                         {"texX1", Text(mkdata::city::kMapX)},
                                         {"texY1", Text(mkdata::city::kMapZ)},
                                         {"texX2", Text(mkdata::city::kMapWidth)},
                                         {"texY2", Text(mkdata::city::kMapDepth)},
                                         {"shoptype", kMkdataShopType},
                                         {"map", mkdata::city::MapFile(id)}});
        for (int site = 0; site < mkdata::city::kSites; ++site) AddSite(city, id, site);
    }
    return mkdata::SaveXml(std::filesystem::path(dir) / "Cities" / "cities.xml", root);
}
