#include "game/city/mercenaries_file.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "framework/app/text_table.h"
#include "framework/scene/xml_document.h"
#include "framework/scene/xml_node.h"

namespace {

constexpr long long kMaxWholeUnits = INT32_MAX / 100;

// Whole units as hundredths; text that is not a number reads 0 (strtoll
// saturates what is out of its range, which the clamp then holds).
int32_t Hundredths(const std::string& text) {
    const long long units = std::strtoll(text.c_str(), nullptr, 10);
    return static_cast<int32_t>(std::clamp(units, 0LL, kMaxWholeUnits) * 100);
}

// Calls take for the first element of that name and each following sibling
// of the same name, at most limit times.
template <class Take>
void ForEachNamed(const XmlDocument& document, const std::string& name, int limit, Take take) {
    int taken = 0;
    for (const XmlNode* element = document.FindNode(name, true); element && taken < limit;
         element = element->GetNextSibling()) {
        if (element->GetName() == name) take(*element, taken++);
    }
}

}  // namespace

MercenaryTexts ReadMercenaries(const XmlDocument& document) {
    MercenaryTexts read;
    ForEachNamed(document, "action", kMercenaryJobs, [&](const XmlNode& element, int index) {
        read.prices[index] = Hundredths(element.GetAttribute("price"));
    });
    ForEachNamed(document, "node", kMercenaryNodes, [&](const XmlNode& element, int index) {
        read.nodes[index] = Unicode::GetTextByName(element.GetAttribute("text"));
    });
    return read;
}
