// XML parsing throughput beside a memchr scan for "<" over the same bytes,
// on generated documents of 64 KB, 1 MB and 8 MB, flat and nested 200 deep.
// The parser works by position, so its ratio to the scan stays level as the
// documents grow.

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "framework/scene/xml_document.h"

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
        for (int depth = 0; depth < kNestingDepth; ++depth) text += "<n" + std::to_string(1000 + depth) + ">";
        text += Element(serial);
        for (int depth = kNestingDepth - 1; depth >= 0; --depth) text += "</n" + std::to_string(1000 + depth) + ">";
    }
    return text + "</root>";
}

void BM_XmlParse(benchmark::State& state) {
    const std::string text = Document(static_cast<size_t>(state.range(0)), state.range(1) != 0);
    for (auto _ : state) {
        XmlDocument document;
        document.ParseText(text, nullptr, nullptr);
        benchmark::DoNotOptimize(document.GetRoot());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BM_XmlScanBaseline(benchmark::State& state) {
    const std::string text = Document(static_cast<size_t>(state.range(0)), state.range(1) != 0);
    for (auto _ : state) {
        size_t tags = 0;
        for (const char* at = text.data(); (at = static_cast<const char*>(std::memchr(
                                                at, '<', static_cast<size_t>(text.data() + text.size() - at))));
             ++at) {
            ++tags;
        }
        benchmark::DoNotOptimize(tags);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void Sizes(benchmark::internal::Benchmark* benchmark) {
    for (const int64_t nested : {0, 1}) {
        for (const int64_t bytes : {64 << 10, 1 << 20, 8 << 20}) benchmark->Args({bytes, nested});
    }
    // A single run of the large documents would mostly measure the heap's
    // first touch of fresh pages; a second keeps every size on warm memory.
    benchmark->ArgNames({"bytes", "nested"})->Unit(benchmark::kMillisecond)->MinTime(1.0);
}

BENCHMARK(BM_XmlParse)->Name("xml_parse")->Apply(Sizes);
BENCHMARK(BM_XmlScanBaseline)->Name("xml_parse_memchr_baseline")->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
