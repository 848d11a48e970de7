/*
 * Builds, completes and installs the record of functions through which the model calls the classes
 * above it. The entry list is expanded once for each job here, so counting, filling and comparing
 * cover the same entries. Empty entries are filled from the absent set before a record is
 * installed, so callers need no null check.
 */
#include "game/model/game_services.h"

#include <cassert>
#include <cstdio>
#include <cstring>

namespace {

// Each list line adds 1, so three entries would expand to 0 +1 +1 +1.
constexpr int kEntryCount = 0
#define GAME_SERVICE(Result, name, params) +1
#include "game/model/game_services_list.h"
    ;

// The entries said missing since the absent set was installed.
struct SaidMissing {
    const char* entries[kEntryCount];
    int count = 0;
};

SaidMissing& Said() {
    static SaidMissing said;
    return said;
}

// Says once per entry that the program lacks it.
void Missing(const char* entry) {
    SaidMissing& said = Said();
    for (int i = 0; i < said.count; ++i)
        if (said.entries[i] == entry || std::strcmp(said.entries[i], entry) == 0) return;
    // Only the pointer is kept, so the name must outlive the call; the macros pass string
    // literals, which do.
    if (said.count < kEntryCount) said.entries[said.count++] = entry;
    std::fprintf(stderr, "velloran: %s is not built yet\n", entry);
}

// Result() is valid for void too, so this form also serves entries that return nothing.
template <class Result>
Result Absent(const char* entry) {
    Missing(entry);
    return Result();
}

template <class Result>
Result Absent(const char* entry, Result answer) {
    Missing(entry);
    return answer;
}

GameServices MakeAbsent() {
    GameServices s{};
// The lambdas capture nothing, which is what lets them convert to plain function pointers of each
// entry's type.
#define GAME_SERVICE(Result, name, params) s.name = [](auto...) { return Absent<Result>(#name); };
#define GAME_SERVICE_ANSWERING(Result, name, params, answer) \
    s.name = [](auto...) { return Absent<Result>(#name, answer); };
#include "game/model/game_services_list.h"
    return s;
}

// Every entry of the record with its name.
template <class Visit>
void ForEachEntry(Visit&& visit) {
#define GAME_SERVICE(Result, name, params) visit(#name, &GameServices::name);
#include "game/model/game_services_list.h"
}

GameServices& InstalledServices() {
    static GameServices services = MakeAbsent();
    return services;
}

}  // namespace

void SetGameServices(const GameServices* services) {
    // Null starts from a record with every entry empty, which the next step fills entirely from
    // the absent set.
    GameServices next = services ? *services : GameServices{};
    GameServices_FillEmpty(next, MakeAbsent());
    InstalledServices() = next;
}

const GameServices& GetGameServices() { return InstalledServices(); }

GameServices GameServices_Absent() { return MakeAbsent(); }

std::vector<std::string> GameServices_AbsentEntries(const GameServices& services) {
    const GameServices absent = MakeAbsent();
    std::vector<std::string> names;
    ForEachEntry([&](const char* name, auto entry) {
        // Entries are told apart by function address alone.
        if (services.*entry == absent.*entry) names.emplace_back(name);
    });
    return names;
}

void GameServices_InstallAbsent() {
    Said() = SaidMissing{};
    SetGameServices(nullptr);
}

void GameServices_FillEmpty(GameServices& s, const GameServices& fallback) {
    ForEachEntry([&](const char*, auto entry) {
        if (!(s.*entry)) s.*entry = fallback.*entry;
    });
}

const char* GameServices_FilledTwice(const GameServices& filled, const GameServices& part) {
    const char* twice = nullptr;
    ForEachEntry([&](const char* name, auto entry) {
        // The visit cannot stop early, so the test on twice keeps the first name found.
        if (!twice && filled.*entry && part.*entry) twice = name;
    });
    return twice;
}

// Absent functions count as filled here, so join the libraries' parts before empty entries are
// filled from the absent set.
void GameServices_Join(GameServices& into, const GameServices& part) {
    if (const char* twice = GameServices_FilledTwice(into, part)) {
        std::fprintf(stderr, "velloran: game service %s is filled twice\n", twice);
        assert(!"a game service is filled by two libraries");
    }
    ForEachEntry([&](const char*, auto entry) {
        if (part.*entry) into.*entry = part.*entry;
    });
}
