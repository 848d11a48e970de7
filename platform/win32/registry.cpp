/*
 * Keeps registry keys and string values in a text file and offers them through the Win32 calls. An
 * open key is a handle to an object holding only its path. A call turns its handle into a path
 * with PathOf, takes gMutex, loads the file into a list of entries and searches that; a change
 * edits the list and saves it whole. Since the contents are not cached, a handle sees what was
 * written through other handles.
 */
#include "platform/win32/registry.h"

#include "platform/win32/error.h"
#include "platform/win32/file_replace.h"
#include "platform/win32/handle_table.h"
#include "platform/win32/path.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <vector>

namespace win32 {

namespace {

// One line of the file: a key, or a value of a key. Text is escaped so that
// any bytes survive a line: "\\", "\t", "\n", "\r" and "\0".
struct Entry {
    // The path below the root with its parts joined by '\', held unescaped.
    std::string key;
    // False for a line that only records that the key exists. Test it before using name or data:
    // ParseLine leaves those two untouched for such a line, so they may hold an earlier line's
    // text.
    bool hasValue = false;
    std::string name;
    std::string data;
};

class OpenKey : public HandleObject {
public:
    explicit OpenKey(std::string initPath) : path(std::move(initPath)) {}
    const std::string path;
};

// Held from Load through Save, so that two threads changing different values cannot overwrite each
// other's change. It also guards gFileOverride, so RegistryFile, Load and Save are called with it
// held.
std::mutex gMutex;
std::string gFileOverride;

HandleTable& Keys() {
    static HandleTable table(3);
    return table;
}

std::string RegistryFile() {
    if (!gFileOverride.empty()) return gFileOverride;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string folder;
    // A relative XDG_CONFIG_HOME counts as unset, and the folder then comes from HOME.
    if (config && config[0] == '/') {
        folder = config;
    } else {
        const char* home = std::getenv("HOME");
        folder = std::string(home ? home : ".") + "/.config";
    }
    return folder + "/velloran/registry.txt";
}

// A raw tab would end a field and a raw newline the line, so neither may reach the file from
// within a text. The backslash is doubled to keep it apart from the escapes: the key A\B is
// written as A\\B.
std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\0':
                out += "\\0";
                break;
            default:
                out += c;
                break;
        }
    }
    return out;
}

// False for a stray or unknown escape.
bool Unescape(const std::string& text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // Steps to the character after the backslash; a backslash at the very end has none.
        if (++i == text.size()) return false;
        switch (text[i]) {
            case '\\':
                out += '\\';
                break;
            case 't':
                out += '\t';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case '0':
                out += '\0';
                break;
            default:
                return false;
        }
    }
    return true;
}

// Lines that do not parse are dropped.
bool ParseLine(const std::string& line, Entry& entry) {
    // The number of tabs decides the kind of line: none is a key alone, one is rejected, two or
    // more make a value. Escape leaves no raw tabs in a field, so the first two are the
    // separators.
    const size_t first = line.find('\t');
    if (first == std::string::npos) {
        entry.hasValue = false;
        return Unescape(line, entry.key) && !entry.key.empty();
    }
    const size_t second = line.find('\t', first + 1);
    if (second == std::string::npos) return false;
    entry.hasValue = true;
    return Unescape(line.substr(0, first), entry.key) && !entry.key.empty() &&
           Unescape(line.substr(first + 1, second - first - 1), entry.name) &&
           Unescape(line.substr(second + 1), entry.data);
}

// A file that cannot be opened gives an empty list, so the first key can be created before the
// file exists.
std::vector<Entry> Load() {
    std::vector<Entry> entries;
    std::ifstream file(RegistryFile(), std::ios::binary);
    std::string line;
    Entry entry;
    while (std::getline(file, line)) {
        if (ParseLine(line, entry)) entries.push_back(entry);
    }
    return entries;
}

bool Save(const std::vector<Entry>& entries) {
    std::string text;
    for (const Entry& entry : entries) {
        text += Escape(entry.key);
        if (entry.hasValue) text += '\t' + Escape(entry.name) + '\t' + Escape(entry.data);
        text += '\n';
    }
    const std::string path = RegistryFile();
    std::error_code error;
    // The error_code form reports failure without throwing. The code is not looked at, since the
    // result of the replacement below decides the answer.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    return ReplaceFileContents(path.c_str(), text.data(), text.size()) != FALSE;
}

bool SameName(const std::string& a, const std::string& b) {
    return CompareNamesIgnoringCase(a, b) == 0;
}

// A key counts as existing through its own line or through the line of a value in it.
bool KeyExists(const std::vector<Entry>& entries, const std::string& key) {
    for (const Entry& entry : entries)
        if (SameName(entry.key, key)) return true;
    return false;
}

// Separators are "\"; doubled or outer ones are dropped.
std::string KeyPath(const std::string& parent, const char* subKey) {
    std::string path = parent;
    std::string part;
    // The loop also handles the terminator, so the last part is added by the same branch as the
    // others. With parent "A", the subkey "\B\\C\" gives "A\B\C"; a null or empty subkey gives the
    // parent itself.
    for (const char* c = subKey ? subKey : "";; ++c) {
        if (*c == '\\' || *c == '\0') {
            if (!part.empty()) path += (path.empty() ? "" : "\\") + part;
            part.clear();
            if (*c == '\0') break;
        } else {
            part += *c;
        }
    }
    return path;
}

// The path of an open key or the root; false for anything else.
bool PathOf(HKEY key, std::string& path) {
    // The root is a fixed constant and not a handle from the table, so it is tested before the
    // lookup. Its path is empty.
    if (key == HKEY_CURRENT_USER) {
        path.clear();
        return true;
    }
    const OpenKey* open = Keys().FindAs<OpenKey>(reinterpret_cast<HANDLE>(key));
    if (!open) return false;
    path = open->path;
    return true;
}

// Every successful open or create adds an object of its own, even for the same path, and
// RegCloseKey takes it out again.
LONG Answer(const std::string& path, HKEY* result) {
    HANDLE handle = Keys().Add(std::make_unique<OpenKey>(path));
    if (!handle) return ERROR_NOT_ENOUGH_MEMORY;
    *result = reinterpret_cast<HKEY>(handle);
    return ERROR_SUCCESS;
}

}  // namespace

LONG RegOpenKeyExA(HKEY root, const char* subKey, DWORD, REGSAM, HKEY* result) {
    std::string parent;
    if (!result || !PathOf(root, parent)) return ERROR_INVALID_HANDLE;
    const std::string path = KeyPath(parent, subKey);
    std::lock_guard<std::mutex> lock(gMutex);
    // An empty path is the root, which exists without any entry.
    if (!path.empty() && !KeyExists(Load(), path)) return ERROR_FILE_NOT_FOUND;
    return Answer(path, result);
}

LONG RegCreateKeyExA(HKEY root, const char* subKey, DWORD, char*, DWORD, REGSAM,
                     SECURITY_ATTRIBUTES*, HKEY* result, DWORD* disposition) {
    std::string parent;
    if (!result || !PathOf(root, parent)) return ERROR_INVALID_HANDLE;
    const std::string path = KeyPath(parent, subKey);
    std::lock_guard<std::mutex> lock(gMutex);
    std::vector<Entry> entries = Load();
    const bool exists = path.empty() || KeyExists(entries, path);
    if (!exists) {
        // The key gets a line without a value, so it exists before any value is set. It is saved
        // before a handle is made, so a failed save hands out none.
        entries.push_back({path, false, {}, {}});
        if (!Save(entries)) return static_cast<LONG>(GetLastError());
    }
    if (disposition) *disposition = exists ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
    return Answer(path, result);
}

LONG RegQueryValueExA(HKEY key, const char* name, DWORD*, DWORD* type, BYTE* data, DWORD* size) {
    std::string path;
    if (!PathOf(key, path)) return ERROR_INVALID_HANDLE;
    if (data && !size) return ERROR_INVALID_PARAMETER;
    const std::string valueName = name ? name : "";
    std::lock_guard<std::mutex> lock(gMutex);
    for (const Entry& entry : Load()) {
        if (!entry.hasValue || !SameName(entry.key, path) || !SameName(entry.name, valueName))
            continue;
        if (type) *type = REG_SZ;
        const DWORD needed = static_cast<DWORD>(entry.data.size());
        if (!size) return ERROR_SUCCESS;
        // The caller's room is read before the needed size overwrites it. With 6 bytes stored and
        // room for 4, size becomes 6, the answer is ERROR_MORE_DATA and data stays untouched.
        const DWORD room = *size;
        *size = needed;
        if (!data) return ERROR_SUCCESS;
        if (room < needed) return ERROR_MORE_DATA;
        // Copies the stored bytes and adds no terminator; one is there only if the size given to
        // RegSetValueExA included it.
        entry.data.copy(reinterpret_cast<char*>(data), needed);
        return ERROR_SUCCESS;
    }
    return ERROR_FILE_NOT_FOUND;
}

LONG RegSetValueExA(HKEY key, const char* name, DWORD, DWORD type, const BYTE* data, DWORD size) {
    std::string path;
    if (!PathOf(key, path)) return ERROR_INVALID_HANDLE;
    // Null data is accepted with size 0 and stores an empty value.
    if (type != REG_SZ || (!data && size)) return ERROR_INVALID_PARAMETER;
    const std::string valueName = name ? name : "";
    const std::string bytes(reinterpret_cast<const char*>(data), data ? size : 0);
    std::lock_guard<std::mutex> lock(gMutex);
    std::vector<Entry> entries = Load();
    bool found = false;
    for (Entry& entry : entries) {
        if (entry.hasValue && SameName(entry.key, path) && SameName(entry.name, valueName)) {
            // Only the data changes: the entry keeps the spelling of key and name it was first
            // stored with.
            entry.data = bytes;
            found = true;
        }
    }
    if (!found) entries.push_back({path, true, valueName, bytes});
    return Save(entries) ? ERROR_SUCCESS : static_cast<LONG>(GetLastError());
}

LONG RegCloseKey(HKEY key) {
    // The root has no object in the table, so closing it succeeds and does nothing.
    if (key == HKEY_CURRENT_USER) return ERROR_SUCCESS;
    return Keys().Remove(reinterpret_cast<HANDLE>(key)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

// Takes effect with the next call, as each one asks for the file anew. Handles already open stay
// valid and then refer to the same paths in the new file.
void SetRegistryFile(const std::string& path) {
    std::lock_guard<std::mutex> lock(gMutex);
    gFileOverride = path;
}

}  // namespace win32
