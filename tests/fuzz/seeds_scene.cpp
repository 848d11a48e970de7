// Seeds of the scene-file, companion-XML, texture-list and texture style
// guide targets, and the damaged texture lists that must keep their good
// entries. Kept small: every input of these targets is a load through files.

#include "framework/scene/rws_texture_list.h"
#include "framework/scene/xml_document.h"
#include "scene_engine.h"
#include "seeds.h"

namespace seeds {

namespace {

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Takes the finished room and saves it for two targets. The damaged copies change one word each
// and keep their length, so the rest of the scene stays as written.
void writeSceneFiles(const Bytes& scene) {
    Save("scene_file", "room", scene);
    // The texture list's count and first name length beyond the chunk.
    const size_t list = BodyOf(scene, FW_CHUNK_TEXTURE_LIST);
    Bytes count = scene;
    PutU32(&count, list, 0x7FFFFFFF);
    Bytes name = scene;
    // The list's body opens with its count, one 32-bit word, so the first name's length lies four
    // bytes in.
    PutU32(&name, list + 4, 0x7FFFFFF0);
    Save("texture_list", "room", scene);
    Save("texture_list", "list_count", count);
    Save("texture_list", "list_name", name);
}

// Numbers are written as the hex bits of 32-bit floats: 3f800000 is 1, 40000000 is 2, 3f000000 is
// 0.5, 3dcccccd about 0.1 and 42c80000 is 100. A matrix is nine words of identity and three more,
// so the arm ends in 0 2 0 and the door in 1 0 0. Two locators and a light carry a name alone, or
// nearly so, to reach the paths for absent attributes.
void writeCompanions() {
    const std::string identity = "3f800000 0 0 0 3f800000 0 0 0 3f800000";
    Save("companion_xml", "room",
         Text("<?xml?><scene>\r\n"
              "<frame name=\"room/arm\" matrix=\"" +
              identity +
              " 0 40000000 0\" cameraclip=\"3dcccccd 42c80000\"/>\r\n"
              "<locator name=\"door\" matrix=\"" +
              identity +
              " 3f800000 0 0\"/>\r\n"
              "<locator name=\"room\"/>\r\n<locator name=\"new\"/>\r\n"
              "<xref file=\"room.rws\" object=\"room\"/>\r\n"
              "<light name=\"LAMP_S\" clumpframe=\"room\"/>\r\n<light name=\"none\"/>\r\n"
              "<camera name=\"eye\" cameraviewwindow=\"3f000000 3f000000\"/>\r\n"
              "</scene>\r\n"));
}

void writeStyleGuides() {
    Save("texture_style_guide", "shop",
         Text("<?xml?><texturestyleguide>\r\n"
              "<scene name=\"shop\"><texture name=\"tx1_floor\" filter=\"4\" anisot=\"8\"/>"
              "<texture name=\"WALL\" filter=\"1\"/><texture name=\"wall\" filter=\"2\" "
              "anisot=\"0\"/>"
              "</scene>\r\n</texturestyleguide>\r\n"));
    // The material asks for style "all" while the style is named "ALL", so the pair meets only if
    // case is ignored; "face" matches exactly. The aRef of 300 is more than a byte holds.
    Save("material_style_guide", "shop",
         Text("<?xml?><materialstyleguide>\r\n"
              "<scene name=\"shop\"><material name=\"MAT\" style=\"all\"/><material name=\"board\" "
              "style=\"face\"/>"
              "<pfx name=\"smoke\" srcBlend=\"ONE\" dstBlend=\"SRCALPHA\" layer=\"Layer_X1\"/>"
              "<glow enable=\"1\" glow=\"64\"/></scene>\r\n"
              "<style name=\"ALL\" srcBlend=\"SRCALPHA\" dstBlend=\"INVSRCALPHA\" "
              "aRefFunc=\"GREATER\" aRef=\"300\" "
              "cullMode=\"NONE\" zTest=\"0\" zWrite=\"0\" UVtangent=\"step\" cullBackAlpha=\"1\" "
              "Light=\"1\" "
              "pipe=\"EnvMapAlpha\" trueClip=\"1\" layer=\"Layer_X0\"/>\r\n"
              "<style name=\"face\" faceme=\"1\" faceme_lockY=\"1\" faceme_rotate=\"90\" "
              "faceme_pivot=\"1\"/>\r\n"
              "</materialstyleguide>\r\n"));
}

}  // namespace

void WriteScenes() {
    const Bytes scene = fuzz::RoomScene(true);
    writeSceneFiles(scene);
    writeCompanions();
    writeStyleGuides();
}

}  // namespace seeds
