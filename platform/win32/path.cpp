#include "platform/win32/path.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace win32 {

namespace {

// The kernel stamps a change with its coarse clock, so a directory whose
// time has not fallen behind that clock by the time it is listed may change
// again within the same tick without its time showing it: such a listing is
// re-read on every miss. A time in whole seconds may come from a file system
// that keeps no finer ones (some keep two-second ones), where this many
// seconds must pass instead.
constexpr time_t kWholeSecondRacySeconds = 2;

bool IsRacy(const timespec& modified, const timespec& clockBeforeListing) {
    if (modified.tv_nsec == 0)
        return clockBeforeListing.tv_sec - modified.tv_sec < kWholeSecondRacySeconds;
    return modified.tv_sec > clockBeforeListing.tv_sec ||
           (modified.tv_sec == clockBeforeListing.tv_sec &&
            modified.tv_nsec >= clockBeforeListing.tv_nsec);
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

struct Listing {
    // In NameOrderLess order: names differing only in case sit together, and
    // the choice among them is stable.
    std::vector<std::string> names;
    timespec modified{};
    bool racy = false;
};

bool ReadListing(const std::string& directory, Listing& listing) {
    // Read first: any change after it is stamped no earlier.
    timespec clock{};
    clock_gettime(CLOCK_REALTIME_COARSE, &clock);
    DIR* dir = opendir(directory.c_str());
    struct stat info;
    if (!dir || fstat(dirfd(dir), &info) != 0) {
        if (dir) closedir(dir);
        return false;
    }
    listing.names.clear();
    while (const dirent* entry = readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") listing.names.emplace_back(name);
    }
    closedir(dir);
    std::sort(listing.names.begin(), listing.names.end(), NameOrderLess);
    listing.modified = info.st_mtim;
    listing.racy = IsRacy(info.st_mtim, clock);
    return true;
}

bool HasChanged(const std::string& directory, const Listing& listing) {
    struct stat info;
    return listing.racy || stat(directory.c_str(), &info) != 0 ||
           !SameTime(info.st_mtim, listing.modified);
}

const std::string* Match(const Listing& listing, std::string_view name) {
    const auto [first, last] = std::equal_range(
        listing.names.begin(), listing.names.end(), name,
        [](std::string_view a, std::string_view b) { return CompareNamesIgnoringCase(a, b) < 0; });
    if (first == last) return nullptr;
    const auto exact = std::find(first, last, name);
    return exact != last ? &*exact : &*first;
}

enum class Lookup { kFound, kAbsent, kUnlisted };

class DirectoryCache {
public:
    // Looks for directory's entry that matches name and copies its on-disk name
    // to found (a copy: another thread may re-read the listing afterwards).
    // kUnlisted: the directory cannot be read (no such folder, or no right to
    // list it), so nothing can be said of the name.
    Lookup Find(const std::string& directory, std::string_view name, std::string& found) {
        std::lock_guard lock(mutex_);
        auto it = listings_.find(directory);
        bool fresh = false;
        if (it == listings_.end()) {
            Listing listing;
            if (!ReadListing(directory, listing)) return Lookup::kUnlisted;
            it = listings_.emplace(directory, std::move(listing)).first;
            fresh = true;
        }
        const std::string* match = Match(it->second, name);
        if (!match && !fresh && HasChanged(directory, it->second)) {
            if (!ReadListing(directory, it->second)) {
                listings_.erase(it);
                return Lookup::kUnlisted;
            }
            match = Match(it->second, name);
        }
        if (!match) return Lookup::kAbsent;
        found = *match;
        return Lookup::kFound;
    }

    void Forget(const std::string& directory) {
        std::lock_guard lock(mutex_);
        listings_.erase(directory);
    }

private:
    std::mutex mutex_;
    std::unordered_map<std::string, Listing> listings_;
};

DirectoryCache& Cache() {
    static DirectoryCache cache;
    return cache;
}

std::string CurrentDirectory() {
    std::string result;
    if (char* cwd = getcwd(nullptr, 0)) {
        result = cwd;
        std::free(cwd);
    }
    return result;
}

void RemoveLastComponent(std::string& path) {
    const size_t slash = path.rfind('/');
    path.resize(slash == 0 || slash == std::string::npos ? 1 : slash);
}

void AppendComponent(std::string& path, std::string_view name) {
    if (path.back() != '/') path += '/';
    path += name;
}

}  // namespace

int CompareNamesIgnoringCase(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const auto ca = static_cast<unsigned char>(FoldNameCase(a[i]));
        const auto cb = static_cast<unsigned char>(FoldNameCase(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

bool NameOrderLess(std::string_view a, std::string_view b) {
    const int order = CompareNamesIgnoringCase(a, b);
    return order != 0 ? order < 0 : a < b;
}

std::string ResolvePath(const char* path) {
    if (!path || !*path) return {};
    std::string result = IsSeparator(path[0]) ? std::string("/") : CurrentDirectory();
    if (result.empty()) {
        // Without a current directory there is nothing to resolve against.
        result = path;
        std::replace(result.begin(), result.end(), '\\', '/');
        return result;
    }
    // Trailing components that do not exist; nothing below them is looked up.
    size_t missing = 0;
    std::string found;
    const std::string_view text = path;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = start;
        while (end < text.size() && !IsSeparator(text[end])) ++end;
        const std::string_view component = text.substr(start, end - start);
        start = end + 1;
        if (component.empty() || component == ".") continue;
        if (component == "..") {
            RemoveLastComponent(result);
            if (missing > 0) --missing;
            continue;
        }
        const Lookup lookup =
            missing == 0 ? Cache().Find(result, component, found) : Lookup::kAbsent;
        if (lookup == Lookup::kAbsent) ++missing;
        // Below a folder that may be entered but not listed the exact names may still exist.
        AppendComponent(result, lookup == Lookup::kFound ? std::string_view(found) : component);
    }
    return result;
}

void ForgetParentListing(const std::string& hostPath) {
    std::string directory = hostPath;
    RemoveLastComponent(directory);
    Cache().Forget(directory);
}

}  // namespace win32
