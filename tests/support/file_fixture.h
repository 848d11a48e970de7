#pragma once
// File tests: a temporary folder, and the file-system layer rooted at it.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/file_system.h"
#include "engine/core/win32_file_system.h"

namespace test {

class TempTree {
public:
    TempTree() {
        std::string pattern = (std::filesystem::temp_directory_path() / "rwfs-XXXXXX").string();
        if (mkdtemp(pattern.data())) root_ = pattern;
    }
    ~TempTree() {
        std::error_code ignored;
        if (!root_.empty()) std::filesystem::remove_all(root_, ignored);
    }
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    // Empty when the folder could not be made.
    const std::string& root() const { return root_; }
    std::filesystem::path path(const std::string& relative) const {
        return std::filesystem::path(root_) / relative;
    }

    void write(const std::string& relative, const std::string& bytes) const {
        std::filesystem::create_directories(path(relative).parent_path());
        std::ofstream(path(relative), std::ios::binary) << bytes;
    }
    std::string read(const std::string& relative) const {
        std::ifstream in(path(relative), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::string root_;
};

// Opens the file-system manager with a Win32 file system of 20 handles named
// "c", rooted at the tree and made the default; null when a step fails.
inline RwFileSys* MountTree(const TempTree& tree) {
    if (tree.root().empty() || !RwFileSys_OpenManager(-1)) return nullptr;
    RwFileSys* fileSys = RwFileSys_CreateWin32(20, (tree.root() + "/").c_str(), "c");
    if (!fileSys || !RwFileSys_Register(fileSys)) return nullptr;
    RwFileSys_SetDefault(fileSys);
    return fileSys;
}

}  // namespace test
