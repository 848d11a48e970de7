#pragma once
// A temporary folder of the process's own (ctest runs benchmark rows side by
// side) that becomes the engine's default file system and the current
// folder; the file manager is closed, the current folder put back and the
// folder removed when it goes. The owner closes what reads files first.

#include <filesystem>
#include <string>

namespace bench {

class DataFolder {
public:
    // The folder is made now, named by the prefix and the process.
    explicit DataFolder(const std::string& prefix);
    ~DataFolder();
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;

    // Needs the engine started; false when the file system cannot be made.
    bool Enter();
    std::string Path() const { return folder_.string(); }

private:
    std::filesystem::path folder_;
    std::filesystem::path kept_;
};

}  // namespace bench
