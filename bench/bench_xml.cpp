// XML parsing throughput beside a memchr scan for "<" over the same bytes,
// on generated documents of 64 KB, 1 MB and 8 MB, flat and nested 200 deep.
// The parser works by position, so its ratio to the scan stays level as the
// documents grow.

#include <cstring>
#include <string>

#include "bench/pair.h"
#include "framework/scene/xml_document.h"

namespace bench {
namespace {

constexpr int kNestingDepth = 200;

std::string Element(int serial) {
    return "<item_" + std::to_string(serial) + " name=\"entry " + std::to_string(serial) +
           "\" price=\"12.50\" flags=\"3\"/>";
}

// Flat: one root with many children. Nested: chains 200 deep under the root.
std::string Document(size_t bytes, bool nested) {
    std::string text = "<root>";
    for (int serial = 0; text.size() < bytes; ++serial) {
        if (!nested) {
            text += Element(serial);
            continue;
        }
        for (int depth = 0; depth < kNestingDepth; ++depth)
            text += "<n" + std::to_string(1000 + depth) + ">";
        text += Element(serial);
        for (int depth = kNestingDepth - 1; depth >= 0; --depth)
            text += "</n" + std::to_string(1000 + depth) + ">";
    }
    return text + "</root>";
}

size_t CountTags(const std::string& text) {
    size_t tags = 0;
    for (const char* at = text.data();
         (at = static_cast<const char*>(
              std::memchr(at, '<', static_cast<size_t>(text.data() + text.size() - at))));
         ++at) {
        ++tags;
    }
    return tags;
}

void XmlParse(benchmark::State& state, int64_t bytes, bool nested) {
    const std::string text = Document(static_cast<size_t>(bytes), nested);
    PairClock clock;
    for (auto _ : state) {
        state.SetIterationTime(clock.Engine([&] {
            XmlDocument document;
            document.ParseText(text, nullptr, nullptr);
            benchmark::DoNotOptimize(document.GetRoot());
        }));
        clock.Baseline([&] { benchmark::DoNotOptimize(CountTags(text)); });
    }
    ReportRates(state, clock, static_cast<double>(text.size()) / 1e6, "MB/s");
}

void XmlParseFlat(benchmark::State& state, int64_t bytes) { XmlParse(state, bytes, false); }
void XmlParseNested(benchmark::State& state, int64_t bytes) { XmlParse(state, bytes, true); }

}  // namespace

void RegisterXmlBenchmarks() {
    for (const int64_t bytes : {64 << 10, 1 << 20, 8 << 20}) {
        const std::string size = "/" + std::to_string(bytes);
        auto* flat = Register("xml_parse/flat" + size, XmlParseFlat, bytes);
        auto* nested = Register("xml_parse/nested" + size, XmlParseNested, bytes);
        if (Smoke()) break;
        // A single run of the large documents would mostly measure the heap's
        // first touch of fresh pages; a second keeps every size on warm memory.
        flat->MinTime(1.0);
        nested->MinTime(1.0);
    }
}

}  // namespace bench
