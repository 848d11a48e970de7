/*
 * Checks what an XML file beside a scene file does to the scene as it loads. The scene tests write
 * both files into the temporary folder, load the scene by its plain name, though on disk it
 * carries "_&" before the extension, and look at the clumps, frames and camera that result. The
 * XML is applied during the load, so it has to be written first. Elements find their targets by
 * name, whatever the case of the letters.
 */
#include <gtest/gtest.h>

#include "engine/core/camera.h"
#include "engine/core/xform.h"
#include "framework/scene/companion_xml.h"
#include "framework/scene/scene_names.h"
#include "framework/scene/xml_node.h"
#include "scene_fixture.h"

namespace scene_test {
namespace {

class CompanionTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        StartEngine();
    }
    void SaveXml(const std::string& name, const std::string& elements) {
        tree.write(name, "<?xml version=\"1.0\"?>\r\n<scene>\r\n" + elements + "</scene>\r\n");
    }
    // Every frame hangs from the root at the origin (an empty last field means no named parent),
    // so any other position a test sees came from the XML.
    static mkdata::ClumpSpec Locators(const std::vector<std::string>& names) {
        mkdata::ClumpSpec spec{"locators", {}, {}, {}};
        for (const std::string& n : names) spec.frames.push_back({n, 0, 0, 0, ""});
        return spec;
    }
    // Reads the world matrix, not the frame's own, so the offsets of its parents count too.
    static const RwVec3& WorldPos(RwXform* frame) { return RwXform_GetWorldMatrix(frame)->pos; }
};

TEST(CompanionNameTest, ReplacesTheLastThreeCharacters) {
    EXPECT_EQ(CompanionXmlName("Shops/X.RWS"), "Shops/X.xml");
    EXPECT_EQ(CompanionXmlName("a.rws"), "a.xml");
    // Names shorter than three characters lose nothing and just gain "xml". The dot is never
    // added: "a.rws" keeps its own after "rws" is cut.
    EXPECT_EQ(CompanionXmlName("ab"), "abxml");
}

TEST_F(CompanionTest, NamedLocatorsMoveIntoTheGeneratedClumpAndTheirOldClumpGoes) {
    Save("s_&.rws", Written({Group("locators"), Clump(Locators({"a", "b", "c"})), GroupEnd(),
                             Group("shop"), Clump({"shop", {}, {}, {}}), GroupEnd()}));
    // The "A" element must find frame "a", and "b" comes twice with different matrices. Frame "c"
    // gets no element.
    SaveXml("s.xml", "<locator name=\"A\" matrix=\"" + Matrix(1, 2, 3) + "\"/>\r\n" +
                         "<locator name=\"b\" matrix=\"" + Matrix(4, 5, 6) + "\"/>\r\n" +
                         "<locator name=\"b\" matrix=\"" + Matrix(7, 8, 9) + "\"/>\r\n");
    RWSfile* file = RWSfile::Load("s.rws", 0);
    ASSERT_NE(file, nullptr);
    RpClump* generated = file->FindLocatorClump();
    ASSERT_NE(generated, nullptr);
    EXPECT_STREQ(GetClumpName(generated), "#locators#");
    RwXform* a = file->FindLocator("a");
    RwXform* b = file->FindLocator("B");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->parent, generated->xform);
    EXPECT_EQ(WorldPos(a).y, 2.0f);
    EXPECT_EQ(WorldPos(b).z, 9.0f);  // the second element's matrix
    // b was moved after a and yet stands first, so a later arrival goes to the front of the child
    // list.
    EXPECT_EQ(generated->xform->firstChild, b);
    // With no element to move it, c went away with its old clump. The two clumps left are "shop"
    // and the generated one.
    EXPECT_EQ(file->FindLocator("c"), nullptr);
    EXPECT_EQ(file->FindClump("locators"), nullptr);
    EXPECT_EQ(file->clumps.size(), 2u);
    // The group that held the destroyed clump no longer names it.
    EXPECT_TRUE(file->groups.front().items.empty());
    file->Release();
}

TEST_F(CompanionTest, WithoutLocatorElementsTheFilesOwnLocatorClumpsStay) {
    Save("s_&.rws", Written({Group("locators"), Clump(Locators({"a"})), GroupEnd()}));
    SaveXml("s.xml", "<frame name=\"nothing\"/>\r\n");
    RWSfile* file = RWSfile::Load("s.rws", 0);
    ASSERT_NE(file, nullptr);
    // No "#locators#" clump is generated here, so the lookup falls to the file's own clump. The
    // frame element that matches nothing does not fail the load.
    EXPECT_EQ(file->FindLocatorClump(), file->FindClump("locators"));
    EXPECT_NE(file->FindLocator("a"), nullptr);
    file->Release();
}

TEST_F(CompanionTest, FramesByPathLightsAndCamerasArePlacedAndRenamed) {
    mkdata::ClumpSpec room{"room",
                           {{"arm", 0, 0, 0, ""},
                            {"hand", 0, 0, 0, "arm"},
                            {"lamp_s", 0, 0, 0, ""},
                            {"eye", 0, 0, 0, ""}},
                           {"lamp_s"},
                           {"eye"}};
    Save("r_&.rws", Written({Group("room"), Clump(room), GroupEnd()}));
    // The light "gone" and the camera "nobody" match nothing. Both must vanish from the tree, so
    // five elements go in and three are left.
    SaveXml("r.xml", "<frame name=\"ROOM/Arm/hand\" matrix=\"" + Matrix(0, 1, 0) + "\"/>\r\n" +
                         "<light name=\"LAMP_S\" clumpframe=\"x\" matrix=\"" + Matrix(5, 0, 0) +
                         "\"/>\r\n<light name=\"gone\"/>\r\n" +
                         "<camera name=\"eye\" clumpframe=\"x\" cameraviewwindow=\"" + Hex(0.5f) +
                         " " + Hex(0.25f) + "\" cameraclip=\"" + Hex(0.1f) + " " + Hex(50.f) +
                         "\"/>\r\n<camera name=\"nobody\"/>\r\n");
    RWSfile* file = RWSfile::Load("r.rws", 0);
    ASSERT_NE(file, nullptr);
    RpClump* clump = file->FindClump("room");
    ASSERT_NE(clump, nullptr);
    RwXform* hand = FindXformByName(clump->xform, "hand");
    EXPECT_EQ(GetXformPath(hand), "room/arm/hand");
    EXPECT_EQ(hand->modelling.pos.y, 1.0f);
    EXPECT_EQ(WorldPos(FindXformByName(clump->xform, "lamp_s")).x, 5.0f);
    RwCamera* camera = FindCameraByFrameName(file, FindXformByName(clump->xform, "EYE"));
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->viewWindow.x, 0.5f);
    EXPECT_EQ(camera->farClip, 50.0f);
    // Matched lights and cameras became frames named after their root frame.
    std::vector<std::string> kept;
    for (XmlNode* e = file->companion.GetRoot()->GetFirstChildRaw(); e; e = e->GetNextSibling()) {
        std::string unused;
        EXPECT_FALSE(e->FindAttribute("clumpframe", unused));
        kept.push_back(e->GetName() + ":" + e->GetAttribute("name"));
    }
    EXPECT_EQ(kept, (std::vector<std::string>{"frame:ROOM/Arm/hand", "frame:room", "frame:room"}));
    file->Release();
}

// Loading a starts loading b, whose own element points back at a while a is still loading. Unless
// such references were skipped, the two loads would call each other without end.
TEST_F(CompanionTest, CrossReferencesThatNameALoadingFileAreSkipped) {
    Save("a_&.rws", Written({Group("a"), Clump({}), GroupEnd()}));
    Save("b_&.rws", Written({Group("b"), Clump({}), GroupEnd()}));
    SaveXml("a.xml",
            "<xref file=\"a.rws\" object=\"a\"/>\r\n<xref file=\"b.rws\" object=\"b\"/>\r\n");
    SaveXml("b.xml", "<xref file=\"a.rws\" object=\"a\"/>\r\n");
    RWSfile* a = RWSfile::Load("a.rws", 0);
    ASSERT_NE(a, nullptr);
    // One count is the caller's own; the elements have left no reference behind.
    EXPECT_EQ(a->referenceCount, 1);
    // b was loaded for the element and released again: a fresh load reads it anew.
    RWSfile* b = RWSfile::Load("b.rws", 0);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->referenceCount, 1);
    b->Release();
    a->Release();
}

TEST_F(CompanionTest, MalformedMatricesAreIgnored) {
    Save("m_&.rws", Written({Group("m"), Clump({"m", {{"f", 1, 1, 1, ""}}, {}, {}}), GroupEnd()}));
    // Cutting at the last space drops the twelfth word. The tenth, x = 9, is still there, so a
    // partly applied matrix would show up as x = 9 in place of the 1 the frame was written with.
    const std::string eleven = Matrix(9, 9, 9).substr(0, Matrix(9, 9, 9).rfind(' '));
    SaveXml("m.xml", "<frame name=\"m/f\" matrix=\"" + eleven +
                         "\"/>\r\n<frame name=\"m/f\" matrix=\"" + Matrix(9, 9, 9) +
                         " 0\"/>\r\n<frame name=\"m/f\" matrix=\"zz\"/>\r\n");
    RWSfile* file = RWSfile::Load("m.rws", 0);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(FindXformByName(file->FindClump("m")->xform, "f")->modelling.pos.x, 1.0f);
    file->Release();
}

}  // namespace
}  // namespace scene_test
