#pragma once

// A copy of a folder tree that is brought back in line with its source at
// little cost: it remembers the inode and change time of every file it
// copied, which no write, truncation, mode change, rename or time change can
// leave as they were, so bringing it back copies only what changed since,
// removes what was added and copies what went missing. The source must not
// change while the copy is in use.

#include <sys/types.h>

#include <ctime>
#include <string>
#include <unordered_map>
#include <vector>

namespace test {

class DataCopy {
public:
    // Folder paths; nothing is read or written before the first Sync.
    DataCopy(std::string source, std::string copy);

    // Makes the folder `relative` ("" for the whole tree; '/' between names)
    // of the copy equal to the source's, making it when missing (its parent
    // must exist). False when the source cannot be read or the copy cannot
    // be changed.
    bool Sync(const std::string& relative = "");

private:
    struct Entry {
        std::string name;
        bool folder = false;
        mode_t mode = 0;  // permission bits
        off_t size = 0;
    };
    struct Folder {
        mode_t mode = 0;
        std::vector<Entry> entries;  // in name order
    };
    // A file as this copy left it.
    struct Stamp {
        ino_t inode = 0;
        timespec changed{};
    };

    bool ListSource(const std::string& relative, mode_t mode);
    bool SyncFolder(const std::string& relative);
    // `names`: the copy's entries.
    bool SyncEntries(int folder, const std::string& relative, const Folder& source,
                     const std::vector<std::string>& names);
    bool SyncFile(int folder, const std::string& relative, const Entry& entry);
    bool CopyFile(int folder, const std::string& relative, const Entry& entry);
    void ForgetRacyStamps();

    std::string source_;
    std::string copy_;
    bool listed_ = false;
    std::unordered_map<std::string, Folder> folders_;  // the source's, by relative path
    std::unordered_map<std::string, Stamp> stamps_;    // by relative path
    std::vector<std::string> copiedNow_;               // during a Sync
};

}  // namespace test
