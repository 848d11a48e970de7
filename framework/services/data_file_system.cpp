#include "framework/services/data_file_system.h"

#include "engine/core/file_system.h"
#include "engine/core/kernel.h"
#include "engine/core/win32_file_system.h"
#include "framework/services/load_failures.h"
#include "framework/services/settings.h"
#include "platform/win32/directory.h"
#include "platform/win32/module.h"
#include "platform/win32/path.h"

#include <algorithm>
#include <new>

namespace {

DataFileSystem* gDataFileSystem = nullptr;

constexpr char kProjectWord[] = "skorrel";
constexpr char kDataFolderWord[] = "gamedata";

// Searched on a lower-cased copy; the answer indexes the original, so the
// path keeps the case it has on disk.
size_t FindIgnoringCase(const std::string& text, const char* word, size_t from = 0) {
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(), win32::FoldNameCase);
    return lower.find(word, from);
}

std::string ProgramFolder() {
    char path[win32::MAX_PATH] = {};
    win32::GetModuleFileNameA(nullptr, path, win32::MAX_PATH);
    std::string folder = path;
    const size_t separator = folder.find_last_of("/\\");
    return separator == std::string::npos ? std::string() : folder.substr(0, separator);
}

// The installed layout: the root is cut after the project folder, and its
// "GameData" folder (any case) is the root when it exists.
std::string InstalledRoot(std::string root) {
    const size_t word = FindIgnoringCase(root, kProjectWord);
    if (word != std::string::npos) {
        const size_t separator = root.find_first_of("/\\", word);
        if (separator != std::string::npos) root.resize(separator);
    }
    const std::string candidate = root + "/GameData";
    win32::WIN32_FIND_DATAA found{};
    const win32::HANDLE search = win32::FindFirstFileA(candidate.c_str(), &found);
    if (search != win32::INVALID_HANDLE_VALUE) {
        win32::FindClose(search);
        if (found.dwFileAttributes & win32::FILE_ATTRIBUTE_DIRECTORY)
            root += "/" + std::string(found.cFileName);
    }
    return root;
}

}  // namespace

DataFileSystem::~DataFileSystem() {
    Close();
    if (gDataFileSystem == this) gDataFileSystem = nullptr;
}

bool DataFileSystem::Open(bool installed) {
    installed_ = installed ? 1 : 0;
    root_ = ProgramFolder();
    if (installed) {
        root_ = InstalledRoot(root_);
        if (!win32::SetCurrentDirectoryA(root_.c_str())) return false;
    }
    Mount();
    return true;
}

// The engine's file system has no current directory of its own here: its
// relative paths are taken from the process's, which Open has set.
void DataFileSystem::Mount() {
    RwFileSys* fileSys = RwFileSys_CreateWin32(20, nullptr, "c");
    if (!fileSys) return;
    if (!RwFileSys_Register(fileSys)) {
        // Never registered, so the layer would not free it: its own shut-down
        // closes its handles before the memory goes.
        fileSys->ops.shutDown(fileSys);
        RwKernel_Free(fileSys->rootPrefix);
        RwKernel_Free(fileSys);
        return;
    }
    mounted_["c"] = fileSys;
    RwFileSys_SetDefault(fileSys);
}

bool DataFileSystem::Close() {
    for (auto& [name, fileSys] : mounted_) RwFileSys_Deregister(fileSys);
    mounted_.clear();
    RwFileSys_CloseManager();
    if (!root_.empty()) win32::SetCurrentDirectoryA(root_.c_str());
    ForgetSettingsPath();
    ForgetLoadFailures();
    return true;
}

DataFileSystem* CreateDataFileSystem() {
    if (gDataFileSystem) return nullptr;
    gDataFileSystem = new (std::nothrow) DataFileSystem();
    return gDataFileSystem;
}

DataFileSystem* GetDataFileSystem() { return gDataFileSystem; }

int IsInstalledLayout() { return gDataFileSystem ? gDataFileSystem->Installed() : 0; }

std::string GetDataDirectory() {
    if (!gDataFileSystem) return {};
    const std::string& root = gDataFileSystem->Root();
    const size_t word = FindIgnoringCase(root, kDataFolderWord);
    if (word == std::string::npos) return root + "/";
    return root.substr(0, word + sizeof kDataFolderWord - 1) + "/";
}
