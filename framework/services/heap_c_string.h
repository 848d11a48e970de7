#pragma once

// One heap C string owned by its holder (C allocator, so free releases it).

class HeapCString {
public:
    // A copy of the empty string.
    HeapCString();
    ~HeapCString();
    HeapCString(const HeapCString&) = delete;
    HeapCString& operator=(const HeapCString&) = delete;

    // Initialises a holder that holds nothing yet; the caller releases it.
    static void FromFormat(HeapCString& holder, const char* format, ...)
        __attribute__((format(printf, 2, 3)));

    void Release();
    void Assign(const char* text);
    // Formats printf-style, of any length; keeps and answers the result.
    const char* Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void Append(const char* text);

    const char* Get() const { return text_; }

private:
    char* text_;
};
