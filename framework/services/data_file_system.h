#pragma once

// Finds the data directory beside the program and mounts it in the engine's
// file-system layer. One instance, reached through a global pointer.

#include <map>
#include <string>

struct RwFileSys;

class DataFileSystem {
public:
    DataFileSystem() = default;
    virtual ~DataFileSystem();
    DataFileSystem(const DataFileSystem&) = delete;
    DataFileSystem& operator=(const DataFileSystem&) = delete;

    // The program always passes true: the installed layout, where the data
    // directory is "GameData" beside the program's folder.
    virtual bool Open(bool installed);
    virtual bool Close();

    const std::string& Root() const { return root_; }
    int Installed() const { return installed_; }

private:
    void Mount();

    std::map<std::string, RwFileSys*> mounted_;
    std::string root_;
    int installed_ = 0;
};

// Null when an instance exists already.
DataFileSystem* CreateDataFileSystem();
DataFileSystem* GetDataFileSystem();
int IsInstalledLayout();
// The data directory with a trailing "/": the root up to and including its
// first "gamedata" (any case), else the whole root; empty without an instance.
std::string GetDataDirectory();
