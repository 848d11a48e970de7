// Localised texts and drawn text: GetText with two arguments beside a bare
// map lookup and copy of the same text.

#include <map>
#include <string>

#include "bench/pair.h"
#include "framework/app/text_table.h"

namespace bench {
namespace {

constexpr int kGroups = 64;  // 64 x 256 keys, as many as a full table holds
constexpr int kCalls = 1000;
const std::u16string kTemplate = u"%s owns %d shops in the city";

// The table's file: one line a key.
std::string TableBytes() {
    std::string bytes;
    for (int group = 0; group < kGroups; ++group) {
        for (int entry = 0; entry < 256; ++entry) {
            std::string line = std::to_string(group) + " " + std::to_string(entry) + " Name ";
            std::u16string text = std::u16string(line.begin(), line.end()) + kTemplate + u"\r\n";
            for (char16_t c : text) bytes += {static_cast<char>(c), static_cast<char>(c >> 8)};
        }
    }
    return bytes;
}

void GetText(benchmark::State& state, int64_t) {
    const std::string bytes = TableBytes();
    Unicode::ReadTable(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    std::map<int32_t, std::u16string> plain;
    for (int key = 0; key < kGroups * 256; ++key) plain[key] = kTemplate;
    const std::u16string owner = u"Velloran";
    if (Unicode::GetText(300, owner, 4) != u"Velloran owns 4 shops in the city")
        return state.SkipWithError("the table answered another text");
    PairClock clock;
    for (auto _ : state) {
        state.SetIterationTime(clock.Engine([&] {
            for (int i = 0; i < kCalls; ++i)
                benchmark::DoNotOptimize(Unicode::GetText((i * 97) % (kGroups * 256), owner, i));
        }));
        clock.Baseline([&] {
            for (int i = 0; i < kCalls; ++i)
                benchmark::DoNotOptimize(std::u16string(plain.find((i * 97) % (kGroups * 256))->second));
        });
    }
    ReportRates(state, clock, kCalls / 1e6, "Mcalls/s");
}

}  // namespace

void RegisterTextBenchmarks() { Register("get_text", GetText, 0); }

}  // namespace bench
