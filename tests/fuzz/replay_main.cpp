// Runs fuzz targets without libFuzzer, for CI: the targets are linked into
// a replay program and named on its command line with their input folders.
// Each target runs in a child forked for it, as fresh as a program of its
// own (its own engine and temporary folder, its leak check at its exit),
// without loading and starting the program once per target; the parent names
// every target that failed. Every input in a target's folders runs whole
// (the seeds first, then the kept corpus); then, within a share of
// processor time, the changes of the seeds: every truncation and every
// single-byte change of the first 64 bytes, taken a step of each seed in turn
// so all get their part (at most half the share; libFuzzer already searched
// around the kept inputs), then random mutations of all inputs from a fixed
// seed up to a count. The order is fixed, so a run is a prefix of the same
// sequence every time, and a slow target does not hold the suite up.
// Built without the sanitizers too: a failure then is an abort alone.

#if VELLORAN_SANITIZE
#include <sanitizer/common_interface_defs.h>
#endif

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "harness.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr size_t kChangedBytes = 64;
constexpr uint32_t kRandomSeed = 0x5EED;

// The targets by name, entered before main runs.
std::map<std::string, fuzz::Entry>& Targets() {
    static std::map<std::string, fuzz::Entry> targets;
    return targets;
}

// The target this process replays, where the failure handlers find it.
struct Running {
    std::string target;
    fuzz::Entry entry = nullptr;
    std::string keptFile;  // where a failing input is kept, absolute
    uint64_t runs = 0;
    const Bytes* input = nullptr;  // the input running now
    std::string what;              // and where it came from
};
Running gRunning;

// Keeps the input that failed as replay-failure-TARGET.bin in the working
// folder, so targets replayed side by side keep their own.
void keepFailure() {
    if (!gRunning.input) return;
    std::fprintf(stderr, "replay: %s failed on %s; kept as %s\n", gRunning.target.c_str(),
                 gRunning.what.c_str(), gRunning.keptFile.c_str());
    if (FILE* out = std::fopen(gRunning.keptFile.c_str(), "wb")) {
        std::fwrite(gRunning.input->data(), 1, gRunning.input->size(), out);
        std::fclose(out);
    }
    gRunning.input = nullptr;
}

void onAbort(int) {
    keepFailure();
    std::signal(SIGABRT, SIG_DFL);
    std::abort();
}

void run(const Bytes& input, const std::string& what) {
    gRunning.input = &input;
    gRunning.what = what;
    // A copy of exactly the input's size, so a read past its end is caught.
    auto* copy = new uint8_t[input.size() ? input.size() : 1];
    std::copy(input.begin(), input.end(), copy);
    gRunning.entry(copy, input.size());
    delete[] copy;
    gRunning.input = nullptr;
    ++gRunning.runs;
}

struct Input {
    std::string name;
    Bytes bytes;
};

std::vector<Input> readInputs(int count, char* const* folders) {
    std::vector<std::filesystem::path> files;
    for (int i = 0; i < count; ++i) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folders[i], error))
            if (entry.is_regular_file()) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    std::vector<Input> inputs;
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        inputs.push_back({file.string(), Bytes(std::istreambuf_iterator<char>(in),
                                               std::istreambuf_iterator<char>())});
    }
    return inputs;
}

// The systematic changes of one input in their order: each truncation, then
// each other value of each of the first bytes.
class Changes {
public:
    explicit Changes(const Input& input) : input_(input), bytes_(input.bytes) {}

    // Runs the next change; false when there is none left.
    bool RunNext() {
        const size_t size = input_.bytes.size();
        if (step_ < size) {
            run(Bytes(input_.bytes.begin(), input_.bytes.begin() + std::ptrdiff_t(step_)),
                input_.name + " cut at " + std::to_string(step_));
            ++step_;
            return true;
        }
        const size_t change = step_ - size;  // 255 other values for each byte
        const size_t at = change / 255;
        if (at >= std::min(size, kChangedBytes)) return false;
        const uint8_t kept = input_.bytes[at];
        const uint8_t value = uint8_t(kept + 1 + change % 255);
        bytes_[at] = value;
        run(bytes_, input_.name + " byte " + std::to_string(at) + " = " + std::to_string(value));
        bytes_[at] = kept;
        ++step_;
        return true;
    }

private:
    const Input& input_;
    Bytes bytes_;
    size_t step_ = 0;
};

double processorSeconds() { return double(std::clock()) / CLOCKS_PER_SEC; }

// Runs the inputs' changes a step of each in turn until all are done or the
// processor time reaches the end; answers whether all were done.
bool runChanges(const std::vector<Input>& inputs, double end) {
    std::vector<Changes> changes(inputs.begin(), inputs.end());
    std::vector<Changes*> open;
    for (Changes& c : changes) open.push_back(&c);
    while (!open.empty()) {
        if (processorSeconds() >= end) return false;
        std::erase_if(open, [](Changes* c) { return !c->RunNext(); });
    }
    return true;
}

// Values that make counts and lengths interesting.
constexpr uint32_t kEdgeWords[] = {0,          1,          2,          0x7F,      0x80,
                                   0xFF,       0x100,      0xFFFF,     0x10000,   0x7FFFFFFF,
                                   0x80000000, 0xFFFFFFFE, 0xFFFFFFFF, 0x4000000, 0x1000000};

void mutate(Bytes& input, std::mt19937& random) {
    auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };
    switch (pick(5)) {
        case 0:
            if (!input.empty()) input[pick(input.size())] ^= uint8_t(1u << pick(8));
            break;
        case 1:
            if (!input.empty()) input[pick(input.size())] = uint8_t(random());
            break;
        case 2:
            if (input.size() >= 4) {
                const size_t at = pick(input.size() - 3);
                const uint32_t word = kEdgeWords[pick(std::size(kEdgeWords))];
                for (int b = 0; b < 4; ++b) input[at + size_t(b)] = uint8_t(word >> (8 * b));
            }
            break;
        case 3:
            if (!input.empty()) input.erase(input.begin() + std::ptrdiff_t(pick(input.size())));
            break;
        default:
            input.insert(input.begin() + std::ptrdiff_t(pick(input.size() + 1)), uint8_t(random()));
            break;
    }
}

// Answers how many mutations ran.
uint32_t runMutations(const std::vector<Input>& inputs, uint32_t budget, double end) {
    std::mt19937 random(kRandomSeed);
    uint32_t n = 0;
    for (; n < budget && processorSeconds() < end; ++n) {
        const Input& from = inputs[random() % inputs.size()];
        Bytes input = from.bytes;
        const uint32_t changes = 1 + random() % 4;
        for (uint32_t c = 0; c < changes; ++c) mutate(input, random);
        run(input, from.name + " mutation " + std::to_string(n));
    }
    return n;
}

}  // namespace

bool fuzz::AddTarget(const char* name, Entry entry) {
    if (!Targets().emplace(name, entry).second) {
        std::fprintf(stderr, "replay: two targets named %s\n", name);
        std::abort();
    }
    return true;
}

namespace {

// A target named on the command line and its input folders, the seeds first.
struct Replay {
    std::string target;
    fuzz::Entry entry;
    std::vector<char*> folders;
};

// What the command line asks for after the counts: TARGET SEEDS [KEPT...],
// the targets apart by "--". Empty when it names an unknown target or one
// without folders.
std::vector<Replay> readReplays(int count, char** args) {
    std::vector<Replay> replays;
    for (int i = 0; i < count; ++i) {
        if (replays.empty() || std::string(args[i]) == "--") {
            if (!replays.empty()) ++i;
            if (i == count) return {};
            const auto target = Targets().find(args[i]);
            if (target == Targets().end()) {
                std::fprintf(stderr, "replay: no target named %s\n", args[i]);
                return {};
            }
            replays.push_back({target->first, target->second, {}});
        } else {
            replays.back().folders.push_back(args[i]);
        }
    }
    for (const Replay& replay : replays)
        if (replay.folders.empty()) return {};
    return replays;
}

// Runs one target in this process; answers its exit code.
int runTarget(const Replay& replay, uint32_t budget, double seconds) {
    gRunning.target = replay.target;
    gRunning.entry = replay.entry;
    // Absolute: the harness runs each read inside a folder of its own.
    gRunning.keptFile =
        (std::filesystem::current_path() / ("replay-failure-" + replay.target + ".bin")).string();
#if VELLORAN_SANITIZE
    __sanitizer_set_death_callback(keepFailure);
#endif
    std::signal(SIGABRT, onAbort);
    std::vector<Input> inputs = readInputs(1, replay.folders.data());
    const size_t seeds = inputs.size();
    for (Input& input : readInputs(int(replay.folders.size()) - 1, replay.folders.data() + 1))
        inputs.push_back(std::move(input));
    if (inputs.empty()) {
        std::fprintf(stderr, "replay: %s has no inputs\n", replay.target.c_str());
        return 1;
    }
    for (const Input& input : inputs) run(input.bytes, input.name);
    // The changes take at most half the share, so random mutations, which
    // reach past the first bytes, always get the rest.
    const double start = processorSeconds();
    const std::vector<Input> seedInputs(inputs.begin(), inputs.begin() + std::ptrdiff_t(seeds));
    const bool changed = runChanges(seedInputs, start + seconds / 2);
    const uint32_t mutations = runMutations(inputs, budget, start + seconds);
    std::printf("%s: %zu inputs, %llu runs, %s, %u of %u mutations\n", replay.target.c_str(),
                inputs.size(), static_cast<unsigned long long>(gRunning.runs),
                changed ? "all changes" : "changes cut by time", mutations, budget);
    // Before the leak check at exit, which ends the process without flushing.
    std::fflush(stdout);
    return 0;
}

// Runs the target in a child of its own; false, having said why, when it failed.
bool forkTarget(const Replay& replay, uint32_t budget, double seconds) {
    std::fflush(nullptr);  // what is buffered is printed once, by the parent
    const pid_t child = fork();
    if (child < 0) {
        std::perror("replay: fork");
        return false;
    }
    // exit, not _exit: the sanitizers check for leaks at the child's exit.
    if (child == 0) std::exit(runTarget(replay, budget, seconds));
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR) {
            std::perror("replay: waitpid");
            return false;
        }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    if (WIFSIGNALED(status))
        std::fprintf(stderr, "replay: %s failed: signal %d\n", replay.target.c_str(),
                     WTERMSIG(status));
    else
        std::fprintf(stderr, "replay: %s failed: exit code %d\n", replay.target.c_str(),
                     WEXITSTATUS(status));
    return false;
}

}  // namespace

// replay MUTATIONS MILLISECONDS TARGET SEEDS [KEPT...] [-- TARGET SEEDS [KEPT...]]...
int main(int argc, char** argv) {
    const std::vector<Replay> replays = readReplays(argc - 3, argv + 3);
    if (argc < 5 || replays.empty()) {
        std::fprintf(stderr,
                     "usage: %s MUTATIONS MILLISECONDS TARGET SEEDS [KEPT...] "
                     "[-- TARGET SEEDS [KEPT...]]...\n",
                     argv[0]);
        return 2;
    }
    const uint32_t budget = uint32_t(std::strtoul(argv[1], nullptr, 10));
    const double seconds = double(std::strtoul(argv[2], nullptr, 10)) / 1000;
    int failed = 0;
    for (const Replay& replay : replays)
        if (!forkTarget(replay, budget, seconds)) ++failed;
    return failed ? 1 : 0;
}
