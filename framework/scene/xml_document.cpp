/*
 * Moves an XML tree between disk, text and memory. Loading empties the document, reads the whole
 * file, drops the declaration and hands the rest to ParseText, which hangs the nodes from first_.
 * Saving runs the other way: the tree is checked, turned into text by ToString and written. The
 * document owns the tree at first_ and deletes it in Clear.
 */
#include "framework/scene/xml_document.h"

#include <cstring>

#include "framework/scene/xml_write_check.h"
#include "framework/services/load_failures.h"
#include "platform/win32/file.h"

namespace {

constexpr size_t kLoadBlock = 256;

class FileHandle {
public:
    explicit FileHandle(win32::HANDLE handle) : handle_(handle) {}
    ~FileHandle() {
        // CreateFileA answers INVALID_HANDLE_VALUE, not null, on failure, so that is the value
        // left unclosed.
        if (IsOpen()) win32::CloseHandle(handle_);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    bool IsOpen() const { return handle_ != win32::INVALID_HANDLE_VALUE; }
    win32::HANDLE Get() const { return handle_; }

private:
    win32::HANDLE handle_;
};

std::string ReadAll(win32::HANDLE file) {
    std::string bytes;
    char block[4096];
    win32::DWORD got = 0;
    while (win32::ReadFile(file, block, sizeof block, &got, nullptr) && got > 0)
        bytes.append(block, got);
    return bytes;
}

// Everything up to the first ">" is passed over (the declaration); the rest
// is taken in 256-byte blocks, each cut at its first zero byte.
std::string LoadableText(const std::string& bytes) {
    const size_t declarationEnd = bytes.find('>');
    std::string text;
    // Without a ">" the text stays empty; Load then skips the parse and gives a document without a
    // root.
    if (declarationEnd == std::string::npos) return text;
    // Blocks count from the byte after the declaration: if its ">" is byte 37, they start at 38,
    // 294 and so on. A zero at byte 48 drops 48 to 293, and text resumes at 294.
    for (size_t at = declarationEnd + 1; at < bytes.size(); at += kLoadBlock) {
        const size_t size = std::min(kLoadBlock, bytes.size() - at);
        const void* zero = std::memchr(bytes.data() + at, 0, size);
        text.append(bytes.data() + at,
                    zero ? static_cast<const char*>(zero) - (bytes.data() + at) : size);
    }
    return text;
}

}  // namespace

bool XmlDocument::Load(const char* fileName) {
    Clear();
    FileHandle file(win32::CreateFileA(fileName, win32::GENERIC_READ, win32::FILE_SHARE_READ,
                                       nullptr, win32::OPEN_EXISTING, win32::FILE_ATTRIBUTE_NORMAL,
                                       nullptr));
    if (!file.IsOpen()) return false;
    fileName_ = fileName;
    const std::string text = LoadableText(ReadAll(file.Get()));
    if (!text.empty() && !ParseText(text, nullptr, nullptr)) {
        ReportLoadFailure("XML file", fileName, parseFailure_);
        // Nodes made before the failure are still linked, so they are deleted here.
        Clear();
        return false;
    }
    // Still a document, an empty one: its readers find nothing in it and go
    // on as they would without the file.
    if (!GetRoot()) ReportLoadFailure("XML file", fileName, "it holds no element");
    return true;
}

bool XmlDocument::LoadNamingMissing(const char* fileName) {
    if (Load(fileName)) return true;
    ReportLoadFailure("XML file", fileName, "it is missing or cannot be read");
    return false;
}

bool XmlDocument::Save(const char* fileName) const {
    // Checked before CREATE_ALWAYS empties an existing file, so a refused tree leaves the old file
    // as it was.
    if (!IsWritableTree(first_)) return false;
    const std::string text = ToString();
    FileHandle file(win32::CreateFileA(fileName, win32::GENERIC_WRITE, 0, nullptr,
                                       win32::CREATE_ALWAYS, win32::FILE_ATTRIBUTE_NORMAL,
                                       nullptr));
    if (!file.IsOpen()) return false;
    win32::DWORD written = 0;
    return win32::WriteFile(file.Get(), text.data(), static_cast<win32::DWORD>(text.size()),
                            &written, nullptr) &&
           written == text.size();
}

std::string XmlDocument::ToString() const {
    std::string out = "<?xml version=\"1.0\" encoding=\"Windows-1252\"?>";
    if (!first_) return out;
    // Later top-level nodes are also the first node's last children; each is
    // written once, at the top level, so a save and load keeps the nesting.
    const XmlNode* topLevel = first_->GetNextSiblingRaw();
    out += "\r\n";
    // If the first node A holds x, B and C, and B and C are also its next siblings, topLevel is B:
    // this writes A with x alone, and the loop writes B and C.
    first_->AppendTo(out, 0, topLevel);
    for (; topLevel; topLevel = topLevel->GetNextSiblingRaw()) {
        out += "\r\n";
        topLevel->AppendTo(out, 0, nullptr);
    }
    return out;
}

XmlNode* XmlDocument::GetRoot() const {
    if (!first_) return nullptr;
    return first_->IsComment() ? first_->GetNextSibling() : first_;
}

XmlNode* XmlDocument::FindNode(const std::string& name, bool deep) const {
    XmlNode* root = GetRoot();
    return root ? root->FindNode(name, deep) : nullptr;
}

void XmlDocument::Clear() {
    delete first_;
    first_ = nullptr;
    fileName_.clear();
}

// The document takes ownership of the node. Without deleteOld the old tree is left to the caller;
// with it, the node must not be part of that tree.
void XmlDocument::SetRoot(XmlNode* node, bool deleteOld) {
    if (deleteOld) delete first_;
    first_ = node;
}
