#pragma once

// A temporary folder tree for the file tests, removed afterwards; the tests
// run with it as the current directory.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <unistd.h>

namespace win32_test {

class TempTree {
public:
    TempTree() : previous_(std::filesystem::current_path()) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "velloran-win32-XXXXXX").string();
        root_ = mkdtemp(pattern.data()) ? pattern : std::string();
        if (!root_.empty()) std::filesystem::current_path(root_);
    }
    ~TempTree() {
        std::filesystem::current_path(previous_);
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    const std::string& Root() const { return root_; }
    // The host path of a path relative to the root, written with '/'.
    std::string Path(std::string_view relative) const {
        return root_ + "/" + std::string(relative);
    }

    void MakeFolder(std::string_view relative) const {
        std::filesystem::create_directories(Path(relative));
    }
    void MakeFile(std::string_view relative, std::string_view contents = "") const {
        std::ofstream(Path(relative), std::ios::binary) << contents;
    }

private:
    std::filesystem::path previous_;
    std::string root_;
};

}  // namespace win32_test
