/*
 * Applies the XML document that accompanies a scene file to the loaded scene. ProcessCompanionXml
 * loads it into the file's companion, and CompanionStep goes once through the root's children in
 * document order, choosing a handler by element name. The handlers move frames, gather locators
 * under one generated clump, bring in clumps of other files, and place lights and cameras. They
 * also edit the document: a matched light or camera is rewritten as a frame element, an unmatched
 * one removed. Referenced files are released and old locator clumps destroyed after the walk,
 * because until then elements may still need their frames.
 */
#include "framework/scene/companion_xml.h"

#include <strings.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "engine/core/camera.h"
#include "engine/core/matrix.h"
#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/light.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/scene_model.h"
#include "framework/scene/scene_names.h"
#include "framework/scene/scene_xforms.h"
#include "framework/scene/xml_node.h"

namespace {

constexpr const char* kLocatorClumpName = "#locators#";

bool SameIgnoringCase(const char* a, const char* b) { return strcasecmp(a, b) == 0; }

// Exactly `count` hexadecimal words separated by single spaces, as floats.
bool ParseHexFloats(const std::string& text, float* out, int count) {
    // Each word is the bit pattern of a float, not its value: "3f800000 40000000" with count 2
    // gives 1.0 and 2.0. A failure part way leaves the earlier floats written, so callers may use
    // out just when the result is true.
    const char* at = text.c_str();
    for (int i = 0; i < count; ++i) {
        if (i > 0 && *at++ != ' ') return false;
        // strtoull would skip leading blanks and accept a sign; asking for a digit first refuses
        // both, and with them a double space.
        if (!std::isxdigit(static_cast<unsigned char>(*at))) return false;
        char* end = nullptr;
        const unsigned long long word = std::strtoull(at, &end, 16);
        // At most eight characters per word, so that it fits 32 bits; leading zeros count too.
        if (end - at > 8 || word > UINT32_MAX) return false;
        const uint32_t bits = uint32_t(word);
        std::memcpy(&out[i], &bits, sizeof bits);
        at = end;
    }
    return *at == '\0';
}

bool FloatsAttribute(const XmlNode* element, const char* name, float* out, int count) {
    const auto& attributes = element->GetAttributes();
    const auto found = attributes.find(name);
    return found != attributes.end() && ParseHexFloats(found->second, out, count);
}

// The two attributes are independent: a missing or malformed one leaves its setting alone, and
// neither pair is ever half applied.
void ApplyCameraAttributes(RwCamera* camera, const XmlNode* element) {
    if (!camera) return;
    float values[2];
    if (FloatsAttribute(element, "cameraviewwindow", values, 2)) {
        const RwVec2 window{values[0], values[1]};
        RwCamera_SetViewWindow(camera, &window);
    }
    if (FloatsAttribute(element, "cameraclip", values, 2)) {
        RwCamera_SetNearClip(camera, values[0]);
        RwCamera_SetFarClip(camera, values[1]);
    }
}

// Carries the name into the clump walks and the match out of them, through their untyped data
// pointer; found stays null without a match.
struct NamedSearch {
    const char* name;
    void* found;
};

// Compares the name of the frame the object hangs on, ignoring case. Null ends the walk at the
// first match, which is why the object travels back in found.
template <class T>
T* MatchFrameName(T* object, void* data) {
    auto* search = static_cast<NamedSearch*>(data);
    RwXform* frame = object->object.xform;
    if (frame && SameIgnoringCase(GetXformName(frame), search->name)) {
        search->found = object;
        return nullptr;
    }
    return object;
}

RpLight* FindLight(const RWSfile* file, const char* name) {
    NamedSearch search{name, nullptr};
    for (RpClump* clump : file->clumps) {
        RpClump_ForAllLights(clump, MatchFrameName<RpLight>, &search);
        // The callback's null ends the walk of this clump alone; without the break a match in a
        // later clump would replace the first.
        if (search.found) break;
    }
    return static_cast<RpLight*>(search.found);
}

RwCamera* FindCamera(const RWSfile* file, const char* name) {
    NamedSearch search{name, nullptr};
    for (RpClump* clump : file->clumps) {
        RpClump_ForAllCameras(clump, MatchFrameName<RwCamera>, &search);
        if (search.found) break;
    }
    return static_cast<RwCamera*>(search.found);
}

void RemoveElement(XmlNode* element) {
    // Detached before the delete, so that the parent keeps no link to a freed element.
    element->Detach();
    delete element;
}

// A matched light or camera element becomes a "frame" element of its root.
void BecomeFrameElement(XmlNode* element, RwXform* frame) {
    element->SetName("frame");
    // The root's name is also its whole path, which is the form Frame looks up through
    // FindXformByPath.
    element->SetAttribute("name", GetXformName(RwXform_GetRoot(frame)));
    element->RemoveAttribute("clumpframe");
}

class CompanionStep {
public:
    explicit CompanionStep(RWSfile* file) : file_(file) {}

    void Run(XmlNode* root) {
        // The next sibling is read before the handler runs, since Locator, Light and Camera may
        // delete the element.
        for (XmlNode* element = root->GetFirstChildRaw(); element;) {
            XmlNode* next = element->GetNextSibling();
            Handle(element);
            element = next;
        }
        // One entry per successful load, so a file referenced twice is released twice.
        for (RWSfile* other : referenced_) other->Release();
        // A document without locator elements leaves the file's own locator clumps in place.
        if (locators_) DropOwnLocatorClumps();
    }

private:
    void Handle(XmlNode* element) {
        const std::string& kind = element->GetName();
        if (kind == "frame")
            Frame(element);
        else if (kind == "locator")
            Locator(element);
        else if (kind == "xref")
            CrossReference(element);
        else if (kind == "light")
            Light(element);
        else if (kind == "camera")
            Camera(element);
    }

    // The first clump holding the path wins, and an element whose path is found nowhere changes
    // nothing. The matrix is applied relative to the parent here, while the other handlers place
    // in world space.
    void Frame(XmlNode* element) {
        const std::string& path = element->GetAttribute("name");
        for (RpClump* clump : file_->clumps) {
            RwXform* match = clump->xform ? FindXformByPath(clump->xform, path) : nullptr;
            if (!match) continue;
            ApplyFrameMatrix(match, element, false);
            // The camera is looked up by the frame's name, not through the frame itself. Finding
            // none is fine, as ApplyCameraAttributes accepts null.
            ApplyCameraAttributes(FindCameraByFrameName(file_, match), element);
            return;
        }
    }

    // Three outcomes: a frame directly below a root of the same name is dissolved and its element
    // removed; another existing frame is moved to the generated clump with its subtree; a missing
    // one is created there under the element's name.
    void Locator(XmlNode* element) {
        ++locators_;
        const std::string name = element->GetAttribute("name");
        RwXform* frame = file_->FindLocator(name.c_str());
        RwXform* holder = LocatorClumpFrame();
        if (!holder) return;
        if (frame && frame->parent && frame->parent == frame->root &&
            std::strcmp(GetXformName(frame->root), GetXformName(frame)) == 0) {
            // A root's namesake dissolves into its parent.
            RwXform* parent = frame->parent;
            while (RwXform* child = frame->firstChild) RwXform_AddChild(parent, child);
            RwXform_Destroy(frame);
            RemoveElement(element);
            return;
        }
        if (frame) {
            RwXform_Detach(frame);
        } else if ((frame = RwXform_Create())) {
            SetXformName(frame, name.c_str());
        } else {
            return;
        }
        // The frame joins its new parent before the matrix is applied, since a world placement has
        // to be worked out against the parent it ends up with.
        RwXform_AddChild(holder, frame);
        ApplyFrameMatrix(frame, element, true);
    }

    // Made on the first locator and reused afterwards. If creation fails, generated_ stays null
    // and the next locator tries again.
    RwXform* LocatorClumpFrame() {
        if (generated_) return generated_->xform;
        RpClump* clump = RpClump_Create();
        RwXform* frame = clump ? RwXform_Create() : nullptr;
        if (!frame) {
            if (clump) RpClump_Destroy(clump);
            return nullptr;
        }
        SetXformName(frame, kLocatorClumpName);
        clump->xform = frame;
        // Entered in both the list and the map, so that walks over the clumps and lookups by name
        // both find it.
        file_->clumps.push_back(clump);
        file_->clumpMap[kLocatorClumpName] = clump;
        generated_ = clump;
        return frame;
    }

    // The referenced file is held to the step's end; the model keeps its
    // own clone of the clump.
    void CrossReference(XmlNode* element) {
        const std::string& fileName = element->GetAttribute("file");
        RWSfile* other = RWSfile::Load(fileName.c_str(), 0);
        if (!other) return;
        // Noted before any later return, so Run releases the file even when its clump or model
        // cannot be had.
        referenced_.push_back(other);
        const std::string& object = element->GetAttribute("object");
        RpClump* clump = other->FindClump(object.c_str());
        if (!clump) return;
        auto* model = new (std::nothrow) SceneModel();
        // Until the model is stored in crossReferences this function owns it, so each failure
        // deletes it; deleting null after a failed allocation does nothing.
        if (!model || !model->Init(clump) || !model->clump->xform) {
            delete model;
            return;
        }
        model->ComputeBindPose();
        const std::string& name = element->GetAttribute("name");
        SetXformName(model->clump->xform, name.c_str());
        file_->crossReferences.push_back({fileName, object, name, model});
        ApplyFrameMatrix(model->clump->xform, element, true);
    }

    void Light(XmlNode* element) {
        RpLight* light = FindLight(file_, element->GetAttribute("name").c_str());
        // An element that matches no placed light leaves the document, so what remains describes
        // frames that exist.
        if (!light || !light->object.xform) return RemoveElement(element);
        ApplyFrameMatrix(light->object.xform, element, true);
        BecomeFrameElement(element, light->object.xform);
    }

    void Camera(XmlNode* element) {
        RwCamera* camera = FindCamera(file_, element->GetAttribute("name").c_str());
        if (!camera || !camera->object.xform) return RemoveElement(element);
        ApplyFrameMatrix(camera->object.xform, element, true);
        ApplyCameraAttributes(camera, element);
        BecomeFrameElement(element, camera->object.xform);
    }

    // The file's own locator clumps: their named frames moved on; the rest
    // goes with them, from the groups too, so no walker meets a freed clump.
    void DropOwnLocatorClumps() {
        // Gathered first and destroyed in a second loop, because destroying a clump can change the
        // map being walked.
        std::vector<RpClump*> doomed;
        for (const auto& [key, clump] : file_->clumpMap) {
            // The generated clump's own name contains "locators", so without this test it would be
            // dropped along with the locators just gathered.
            if (clump == generated_) continue;
            std::string name = GetClumpNameOrEmpty(clump);
            for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
            if (name.find("locators") != std::string::npos) doomed.push_back(clump);
        }
        for (RpClump* clump : doomed) file_->DestroyClump(clump);
    }

    RWSfile* file_;
    RpClump* generated_ = nullptr;
    int locators_ = 0;
    std::vector<RWSfile*> referenced_;
};

}  // namespace

std::string CompanionXmlName(const std::string& sceneName) {
    if (sceneName.size() < 3) return sceneName + "xml";
    // The dot stays, since three characters are cut: "park.rws" becomes "park.xml".
    return sceneName.substr(0, sceneName.size() - 3) + "xml";
}

void ApplyFrameMatrix(RwXform* frame, const XmlNode* element, bool world) {
    float v[12];
    if (!frame || !FloatsAttribute(element, "matrix", v, 12)) return;
    RwXformMatrix m{};
    m.right = {v[0], v[1], v[2]};
    m.up = {v[3], v[4], v[5]};
    m.at = {v[6], v[7], v[8]};
    m.pos = {v[9], v[10], v[11]};
    // The flags are worked out from the finished vectors, so this must follow the assignments;
    // code such as AtomicSpace_Enter relies on the identity flag to skip transforms.
    RwXformMatrix_UpdateFlags(&m, nullptr);
    if (world)
        SetXformWorldMatrix(frame, &m, 0);
    else
        RwXform_Transform(frame, &m, 0);
}

std::string GetXformPath(RwXform* frame) {
    std::vector<RwXform*> chain;
    for (RwXform* at = frame; at; at = at->parent) chain.push_back(at);
    std::string path;
    for (auto at = chain.rbegin(); at != chain.rend(); ++at) {
        // The iterator is tested as well as the text, so an unnamed root still gets its separator:
        // "" above "a" gives "/a".
        if (!path.empty() || at != chain.rbegin()) path += "/";
        path += GetXformName(*at);
    }
    return path;
}

RwXform* FindXformByPath(RwXform* start, const std::string& path) {
    if (!start) return nullptr;
    // Without recursion, since a file decides how deep its frames go; each
    // frame's path grows from its parent's.
    std::vector<std::pair<RwXform*, std::string>> pending{{start, GetXformPath(start)}};
    while (!pending.empty()) {
        // Moved out before pop_back, which destroys the entry.
        auto [frame, framePath] = std::move(pending.back());
        pending.pop_back();
        if (SameIgnoringCase(framePath.c_str(), path.c_str())) return frame;
        std::vector<RwXform*> children;
        for (RwXform* child = frame->firstChild; child; child = child->nextSibling)
            children.push_back(child);
        // Pushed in reverse so that the first child is on top of the stack: children a, b go in as
        // b, a, and a's whole subtree is searched before b.
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            pending.emplace_back(*child, framePath + "/" + GetXformName(*child));
    }
    return nullptr;
}

RwCamera* FindCameraByFrameName(const RWSfile* file, RwXform* frame) {
    return frame ? FindCamera(file, GetXformName(frame)) : nullptr;
}

// A scene whose companion does not load is left as it is. The edited document stays with the file.
void ProcessCompanionXml(RWSfile* file) {
    if (!file->companion.Load(CompanionXmlName(file->name).c_str())) return;
    if (XmlNode* root = file->companion.GetRoot()) CompanionStep(file).Run(root);
}
