// Fuzz target: the contacts book's file of job prices and node texts.

#include <string>

#include "framework/scene/xml_document.h"
#include "game/city/mercenaries_file.h"
#include "harness.h"

namespace {

void readMercenaries(const uint8_t* data, size_t size) {
    XmlDocument document;
    if (!document.ParseText(std::string(reinterpret_cast<const char*>(data), size), nullptr,
                            nullptr))
        return;
    const MercenaryTexts read = ReadMercenaries(document);
    for (int32_t price : read.prices)
        if (price < 0) fuzz::Fail("a price below 0");
}

}  // namespace

VELLORAN_FUZZ_TARGET(mercenaries) { return fuzz::Run(data, size, readMercenaries); }
