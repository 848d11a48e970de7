#pragma once

// A temporary folder laid out as an installation ("<root>/Skorrel/Bin" with
// the program, "<root>/Skorrel/GameData"), the program path pointed into it
// and the engine started, so the data file system can be opened on it.

#include <filesystem>
#include <string>

#include <stdlib.h>

#include "engine/core/file_system.h"
#include "platform/win32/module.h"
#include "tests/support/scripted_driver.h"

namespace services_test {

class DataFolder {
public:
    DataFolder() : previous_(std::filesystem::current_path()) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "velloran-data-XXXXXX").string();
        root_ = mkdtemp(pattern.data()) ? pattern : std::string();
        test::ScriptedDriver::Install();
        engineStarted_ = test::StartEngine();
        RwFileSys_OpenManager(-1);
    }
    ~DataFolder() {
        win32::SetModuleFileNameForTest(nullptr);
        RwFileSys_CloseManager();
        test::StopEngine();
        std::filesystem::current_path(previous_);
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;

    bool EngineStarted() const { return engineStarted_; }
    std::string Path(const std::string& relative) const { return root_ + "/" + relative; }
    void MakeFolder(const std::string& relative) const {
        std::filesystem::create_directories(Path(relative));
    }
    // The program file's folder, relative to the root.
    void PlaceProgram(const std::string& folder) const {
        MakeFolder(folder);
        win32::SetModuleFileNameForTest(Path(folder + "/velloran").c_str());
    }

private:
    std::filesystem::path previous_;
    std::string root_;
    bool engineStarted_ = false;
};

}  // namespace services_test
