/*
 * Parses a built-in list of speech tracks and saves it as Misc/Talk.xml under the data folder.
 */
#include "tools/mkdata/talk_document.h"

#include <filesystem>
#include <system_error>

#include "framework/scene/xml_document.h"

namespace {

// The mouth opens and closes four times while the speech lasts; one blink
// part-way through.
constexpr char kTalk[] =
    "<Expressions>"
    "<speak>"
    "<track Name=\"mouth_open\" Delay=\"0\" Duration=\"1.6\" StrengthA=\"0\" StrengthM=\"0.8\" "
    "StrengthZ=\"0\" "
    "Cycles=\"4\"/>"
    "<track Name=\"blink\" Delay=\"0.6\" Duration=\"0.2\" StrengthA=\"0\" StrengthM=\"1\" "
    "StrengthZ=\"0\" "
    "Spline=\"0\" Cycles=\"1\"/>"
    "</speak>"
    "</Expressions>";

}  // namespace

bool Mkdata_WriteTalkDocument(const std::string& dir) {
    const std::filesystem::path path = std::filesystem::path(dir) / "Misc" / "Talk.xml";
    std::error_code error;
    // A failure here is not tested; what counts is whether Save succeeds.
    std::filesystem::create_directories(path.parent_path(), error);
    XmlDocument document;
    document.ParseText(kTalk, nullptr, nullptr);
    // A text that gave no root is not saved, so the file is left as it was.
    return document.GetRoot() && document.Save(path.string().c_str());
}
