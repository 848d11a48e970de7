/*
 * Makes a per-process folder under the system's temporary directory; Enter then points the
 * engine's default file system and the current directory at it, and destruction undoes both.
 */
#include "bench/data_folder.h"

#include <unistd.h>

#include <system_error>

#include "engine/core/file_system.h"
#include "engine/core/win32_file_system.h"
#include "platform/win32/directory.h"

namespace bench {

DataFolder::DataFolder(const std::string& prefix)
    : folder_(std::filesystem::temp_directory_path() / (prefix + std::to_string(getpid()))) {
    std::filesystem::create_directories(folder_);
    kept_ = std::filesystem::current_path();
}

DataFolder::~DataFolder() {
    RwFileSys_CloseManager();
    // The process leaves the folder before it is removed, and the error code overload keeps a
    // failed removal from throwing out of the destructor.
    win32::SetCurrentDirectoryA(kept_.c_str());
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

bool DataFolder::Enter() {
    RwFileSys* files = RwFileSys_OpenManager(-1)
                           ? RwFileSys_CreateWin32(8, (folder_.string() + "/").c_str(), "c")
                           : nullptr;
    if (!files || !RwFileSys_Register(files)) return false;
    RwFileSys_SetDefault(files);
    win32::SetCurrentDirectoryA(folder_.c_str());
    return true;
}

}  // namespace bench
