#pragma once
// The contacts' file "Menus/BlackBook/mercenaries.xml": the prices of the
// nine jobs ("action" elements, whole money units) and the texts of the
// book's nodes ("node" elements naming a localised text).

#include <cstdint>
#include <string>

class XmlDocument;

inline constexpr char kMercenariesFile[] = "Menus/BlackBook/mercenaries.xml";
inline constexpr int kMercenaryNodes = 39;
inline constexpr int kMercenaryJobs = 9;

struct MercenaryTexts {
    std::u16string nodes[kMercenaryNodes];
    // Hundredths; a price outside 0 .. 21,474,836 whole units is held at
    // the nearer end.
    int32_t prices[kMercenaryJobs] = {};
};

// The first "action" element of the document and its following siblings of
// that name give the prices in order, the first "node" element and its
// following "node" siblings the texts; extra elements are ignored, missing
// ones leave an empty text and a price of 0.
MercenaryTexts ReadMercenaries(const XmlDocument& document);
