/*
 * Deletes the entries directly in Misc/Textures whose names begin with tex_load_, and does nothing
 * when that folder cannot be opened.
 */
#include "tests/support/shell/loading_pictures.h"

#include <filesystem>

namespace test {

void RemoveLoadingPictures(const std::string& dataFolder) {
    namespace fs = std::filesystem;
    std::error_code error;
    for (const fs::directory_entry& entry :
         fs::directory_iterator(fs::path(dataFolder) / "Misc/Textures", error))
        if (entry.path().filename().string().rfind("tex_load_", 0) == 0) fs::remove(entry.path());
}

}  // namespace test
