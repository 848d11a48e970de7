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

std::string TableText(int value) { return std::to_string(value); }

// Seattle's first site is within a short campaign's cash; the dearest cost
// more than a campaign starts with.
int SiteCost(int cityId, int index) { return 300000 + 330000 * index + 50000 * cityId; }

// Seattle's rivals stand well below a bought shop's 100: a staffed and
// stocked shop outpulls them, and even the fifth site's rival, the chief
// rival and a saboteur, grows angry so slowly that it does not act in the
// shop's first week on Easy or Normal (at 60 it did, on one week in twelve).
// The later cities' rivals match a new shop or beat it.
int RivalReputation(int cityId, int index) {
    return cityId == 0 ? 30 + 5 * index : 60 + 15 * index;
}

void AddSite(XmlNode* city, int cityId, int index) {
    const std::string number = TableText(index + 1);
    const std::string name = mkdata::city::SiteName(cityId, index);
    XmlNode* site =
        mkdata::Element(city, "site",
                        {{"name", name},
                         {"fullName", std::string(kCityNames[cityId]) + " Site " + number},
                         {"locatorName", Mkdata_SiteLocator(cityId, index)},
                         {"index", TableText(index)},
                         {"cost", TableText(SiteCost(cityId, index))},
                         {"color", TableText(mkdata::city::ColourByte(index))},
                         {"type", TableText(index % 3)},
                         {"labelIndex", TableText(mkdata::city::LabelIndex(cityId, index))},
                         {"repGoal", TableText(100 + 20 * index)},
                         {"size", TableText(1 + index % 3)},
                         {"billboards", "1"},
                         {"hawkers", TableText(index % 2)},
                         {"blimp", TableText(index == 0 ? 1 : 0)},
                         {"advertLocator", "advert_" + number},
                         {"bsadvertLocator", "bsadvert_" + number}});
    const int rival = index % kRivals;
    mkdata::Element(
        site, "rival",
        {{"name", kRivalNames[rival]},
         {"icon", "competitor" + TableText(rival + 1)},  // "Misc/Textures/tx8_icon_" + icon
         {"id", TableText(rival)},
         {"style", TableText(rival % 2)},
         {"level", TableText(1 + index % 3)},
         {"reputation", TableText(RivalReputation(cityId, index))},
         {"district", TableText(index)}});
}

}  // namespace

const char* Mkdata_CityName(int city) { return kCityNames[city]; }

std::string Mkdata_SiteLocator(int city, int site) {
    return "locator-goodstore-" + mkdata::city::SiteName(city, site);
}

bool Mkdata_WriteCities(const std::string& dir) {
    auto* root = new XmlNode();
    root->SetName("cities");
    for (int id = 0; id < kMkdataCities; ++id) {
        XmlNode* city = mkdata::Element(root, "city",
                                        {{"name", kCityNames[id]},
                                         {"id", TableText(id)},
                                         {"type", TableText(id)},
                                         {"dTemp", TableText(10 + 5 * id)},
                                         {"costOfLiving", id == 2 ? "1.25" : "1.0"},
                                         {"cashGoal", TableText(10000000 * (id + 1))},
                                         {"texX1", TableText(mkdata::city::kMapX)},
                                         {"texY1", TableText(mkdata::city::kMapZ)},
                                         {"texX2", TableText(mkdata::city::kMapWidth)},
                                         {"texY2", TableText(mkdata::city::kMapDepth)},
                                         {"shoptype", kMkdataShopType},
                                         {"map", mkdata::city::MapFile(id)}});
        for (int site = 0; site < mkdata::city::kSites; ++site) AddSite(city, id, site);
    }
    return mkdata::SaveXml(std::filesystem::path(dir) / "Cities" / "cities.xml", root);
}
