#pragma once
// Table tests: the engine on the scripted driver with memory surfaces and the
// PNG reader (product icons are read as the tables load), the current
// directory and the engine's file layer both at a temporary folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/file_system.h"
#include "engine/core/image/image_modules.h"
#include "engine/core/image/image_registry.h"
#include "engine/core/image/png_reader.h"
#include "framework/scene/xml_document.h"
#include "game/model/game_tables.h"
#include "tests/support/file_fixture.h"
#include "tests/support/memory_surfaces.h"
#include "tests/support/scripted_driver.h"
#include "tools/mkdata/xml_elements.h"

namespace test {

class TablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        RwImage_InstallModules();
        ASSERT_TRUE(StartEngine());
        surfaces = &MemorySurfaces::Install();
        RwBitmap_RegisterFormat("png", RwBitmap_ReadPng, nullptr);
        ASSERT_TRUE(MountTree(tree));
        previousDirectory = std::filesystem::current_path();
        std::filesystem::current_path(tree.root());
    }
    void TearDown() override {
        // Icons go back while the engine still runs.
        InstallGameTables(nullptr);
        std::filesystem::current_path(previousDirectory);
        RwFileSys_CloseManager();
        StopEngine();
    }

    // Writes one table file of the elements below a root and loads it.
    const XmlDocument& Document(const std::string& file, const std::vector<XmlElement>& elements) {
        EXPECT_TRUE(Mkdata_WriteXmlElements(tree.path(file).string(), "root", elements));
        EXPECT_TRUE(document.Load(file.c_str()));
        return document;
    }

    // Installs tables and answers them.
    GameTables& Install(std::unique_ptr<GameTables> tables) {
        GameTables& installed = *tables;
        InstallGameTables(std::move(tables));
        return installed;
    }

    TempTree tree;
    MemorySurfaces* surfaces = nullptr;
    XmlDocument document;
    std::filesystem::path previousDirectory;
};

}  // namespace test
