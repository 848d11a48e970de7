// The XML reader and the node copy, run with each of their nodes refused in
// turn: each refused run answers failure and leaves nothing behind.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/scene/xml_document.h"
#include "tests/support/allocation_sweep.h"
#include "tests/support/file_fixture.h"
#include "tests/support/test_memory.h"

namespace {

// Elements nested three deep, comments at two levels and siblings.
const std::string kText =
    "<?xml version=\"1.0\"?><!-- head --><root a=\"1\"><one><two b=\"2\"/><!-- in --></one>"
    "<three/></root>";

class XmlSweepTest : public ::testing::Test {
protected:
    void SetUp() override { test::TestMemory::PlanNothrowNew(true); }
    void TearDown() override { test::TestMemory::PlanNothrowNew(false); }
};

TEST_F(XmlSweepTest, ALoadThatRunsOutOfMemoryFailsWithAnEmptyDocument) {
    test::TempTree tree;
    tree.write("doc.xml", kText);
    const std::string path = tree.path("doc.xml").string();
    const test::SweepResult result = test::SweepAllocations([&] {
        XmlDocument document;
        const bool loaded = document.Load(path.c_str());
        EXPECT_EQ(document.GetFirstNode() != nullptr, loaded);
        return loaded;
    });
    EXPECT_GE(result.refusedRuns, 6);
}

TEST_F(XmlSweepTest, ACopyThatRunsOutOfMemoryIsNull) {
    XmlDocument document;
    ASSERT_TRUE(document.ParseText(kText.substr(kText.find("<root")), nullptr, nullptr));
    const test::SweepResult result = test::SweepAllocations(
        [&] { return std::unique_ptr<XmlNode>(document.GetRoot()->Clone()) != nullptr; });
    EXPECT_EQ(result.refusedRuns, 4);
}

}  // namespace
