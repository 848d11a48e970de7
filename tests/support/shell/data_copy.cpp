/*
 * Keeps a copy of a folder tree equal to its source, recopying only files it cannot show to be
 * unchanged. The first Sync lists the whole source into folders_, and later ones rely on that
 * listing. SyncFolder and SyncEntries then walk one folder recursively, remove strangers, restore
 * folder modes and hand files to SyncFile, which skips a file whose inode and change time still
 * match its stamp from the last copy. CopyFile writes the new stamp, and ForgetRacyStamps blanks
 * the doubtful ones at the end of each Sync.
 */
#include "tests/support/shell/data_copy.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <utility>

namespace test {

namespace {

constexpr mode_t kPermissionBits = 07777;

// The empty name stands for the top folder, so its entries get keys such as a.txt and not /a.txt.
std::string Join(const std::string& folder, const std::string& name) {
    return folder.empty() ? name : folder + "/" + name;
}

bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool NotBefore(const timespec& a, const timespec& b) {
    return a.tv_sec > b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec >= b.tv_nsec);
}

bool RemoveTree(const std::string& path) {
    std::error_code error;
    std::filesystem::remove_all(path, error);
    return !error;
}

// The folder's entries other than "." and "..".
bool ReadNames(DIR* dir, std::vector<std::string>& names) {
    // readdir returns null both at the end and on an error; only errno, cleared beforehand, tells
    // them apart.
    errno = 0;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    return errno == 0;
}

bool CopyBytes(int from, int to, off_t size) {
    while (size > 0) {
        const ssize_t sent = sendfile(to, from, nullptr, size_t(size));
        // sendfile may send less than asked, so the loop goes on with what is left. A 0 before
        // that means the source is now shorter than listed, and the copy fails; an interrupted
        // call is tried again.
        if (sent == 0 || (sent < 0 && errno != EINTR)) return false;
        if (sent > 0) size -= sent;
    }
    return true;
}

}  // namespace

DataCopy::DataCopy(std::string source, std::string copy)
    : source_(std::move(source)), copy_(std::move(copy)) {}

bool DataCopy::Sync(const std::string& relative) {
    if (!listed_) {
        struct stat info;
        listed_ = stat(source_.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
                  ListSource("", info.st_mode & kPermissionBits);
        // A listing that failed halfway is thrown away whole, and the next Sync lists again.
        if (!listed_) folders_.clear();
    }
    const bool synced = listed_ && folders_.count(relative) && SyncFolder(relative);
    // Runs after a failed sync too, since some files may have been copied before the failure.
    ForgetRacyStamps();
    return synced;
}

bool DataCopy::ListSource(const std::string& relative, mode_t mode) {
    DIR* dir = opendir(Join(source_, relative).c_str());
    if (!dir) return false;
    std::vector<std::string> names;
    bool read = ReadNames(dir, names);
    Folder folder{.mode = mode, .entries = {}};
    for (const std::string& name : names) {
        struct stat info;
        if (!read || fstatat(dirfd(dir), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !(S_ISDIR(info.st_mode) || S_ISREG(info.st_mode))) {
            read = false;
            break;
        }
        folder.entries.push_back(Entry{.name = name,
                                       .folder = S_ISDIR(info.st_mode),
                                       .mode = info.st_mode & kPermissionBits,
                                       .size = info.st_size});
    }
    // Closed before going down into the subfolders, so a deep tree does not hold a descriptor open
    // for each level.
    closedir(dir);
    if (!read) return false;
    std::sort(folder.entries.begin(), folder.entries.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
    for (const Entry& entry : folder.entries)
        if (entry.folder && !ListSource(Join(relative, entry.name), entry.mode)) return false;
    folders_[relative] = std::move(folder);
    return true;
}

bool DataCopy::SyncFolder(const std::string& relative) {
    const Folder& source = folders_.at(relative);
    const std::string path = Join(copy_, relative);
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) {
        if (errno != ENOENT || mkdir(path.c_str(), source.mode) != 0) return false;
        info.st_mode = 0;  // the mode asked for may have lost bits to the mask
    } else if (!S_ISDIR(info.st_mode)) {
        if (!RemoveTree(path) || mkdir(path.c_str(), source.mode) != 0) return false;
        info.st_mode = 0;
    }
    // Restored first: a folder a test closed cannot be listed.
    if ((info.st_mode & kPermissionBits) != source.mode && chmod(path.c_str(), source.mode) != 0)
        return false;
    DIR* dir = opendir(path.c_str());
    if (!dir) return false;
    std::vector<std::string> names;
    const bool synced = ReadNames(dir, names) && SyncEntries(dirfd(dir), relative, source, names);
    closedir(dir);
    return synced;
}

bool DataCopy::SyncEntries(int folder, const std::string& relative, const Folder& source,
                           const std::vector<std::string>& names) {
    const auto byName = [](const Entry& entry, const std::string& name) {
        return entry.name < name;
    };
    for (const std::string& name : names) {
        const auto it =
            std::lower_bound(source.entries.begin(), source.entries.end(), name, byName);
        // Search by name in the sorted entries: with a and c in the source, b lands on c, differs
        // and is removed. A right name of the wrong kind stays here and is replaced by SyncFolder
        // or SyncFile.
        if ((it == source.entries.end() || it->name != name) &&
            !RemoveTree(Join(Join(copy_, relative), name)))
            return false;
    }
    for (const Entry& entry : source.entries) {
        const std::string path = Join(relative, entry.name);
        if (!(entry.folder ? SyncFolder(path) : SyncFile(folder, path, entry))) return false;
    }
    return true;
}

bool DataCopy::SyncFile(int folder, const std::string& relative, const Entry& entry) {
    struct stat info;
    if (fstatat(folder, entry.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
        const auto stamp = stamps_.find(relative);
        // The kernel sets the change time on a write, a chmod or a rename, and utimes cannot set
        // it back, so the same inode and time show an untouched file without reading it.
        if (S_ISREG(info.st_mode) && stamp != stamps_.end() && info.st_ino == stamp->second.inode &&
            SameTime(info.st_ctim, stamp->second.changed))
            return true;
        // CopyFile opens with O_EXCL and needs the name free.
        const bool removed = S_ISDIR(info.st_mode) ? RemoveTree(Join(copy_, relative))
                                                   : unlinkat(folder, entry.name.c_str(), 0) == 0;
        if (!removed) return false;
    } else if (errno != ENOENT) {
        return false;
    }
    // Dropped before the copy, so a copy that fails halfway leaves no stamp and the next sync
    // replaces the file.
    stamps_.erase(relative);
    return CopyFile(folder, relative, entry);
}

bool DataCopy::CopyFile(int folder, const std::string& relative, const Entry& entry) {
    const int from = open(Join(source_, relative).c_str(), O_RDONLY | O_CLOEXEC);
    if (from < 0) return false;
    const int to =
        openat(folder, entry.name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, entry.mode);
    struct stat info;
    bool copied = to >= 0 && CopyBytes(from, to, entry.size) && fstat(to, &info) == 0;
    // The mask may take bits from the mode given to openat: 0666 under 022 becomes 0644. fchmod
    // restores them but moves the change time, so the stamp needs a second fstat.
    if (copied && (info.st_mode & kPermissionBits) != entry.mode)
        copied = fchmod(to, entry.mode) == 0 && fstat(to, &info) == 0;
    if (to >= 0) close(to);
    close(from);
    if (!copied) return false;
    stamps_[relative] = Stamp{.inode = info.st_ino, .changed = info.st_ctim};
    copiedNow_.push_back(relative);
    return true;
}

// The kernel stamps changes with its coarse clock: a file changed again
// within the tick of its copy keeps the copy's change time. A stamp not
// behind the clock read after the copy is therefore no proof: it is blanked
// (no file has inode 0) and the file copied again next time. Kept rather than
// dropped, the entry leaves as many allocations as the sync found, whatever
// the clock did: libFuzzer runs an input again, leak-checked, when it
// allocated more than it freed, and the kept fuzz world syncs every input.
void DataCopy::ForgetRacyStamps() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME_COARSE, &now);
    for (const std::string& relative : copiedNow_) {
        const auto stamp = stamps_.find(relative);
        // With a change time of 10.004 s, a clock still reading 10.004 blanks the stamp and one
        // reading 10.008 keeps it.
        if (stamp != stamps_.end() && NotBefore(stamp->second.changed, now))
            stamp->second = Stamp{};
    }
    copiedNow_.clear();
}

}  // namespace test
