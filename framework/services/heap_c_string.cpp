/*
 * Keeps one malloc'd string per holder and replaces it whole, except in Append, which grows it in
 * place. New text is built by Copy or FormatNew, and Release leaves the pointer null, which Append
 * accepts as an empty string.
 */
#include "framework/services/heap_c_string.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

char* Copy(const char* text) {
    const size_t length = std::strlen(text);
    auto* copy = static_cast<char*>(std::malloc(length + 1));
    if (copy) std::memcpy(copy, text, length + 1);
    return copy;
}

// Measured first, so no text is cut.
char* FormatNew(const char* format, va_list arguments) {
    // The first vsnprintf uses up the list it is given, so measuring runs on a copy and the
    // arguments stay fresh for the second.
    va_list measure;
    va_copy(measure, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length < 0) return Copy("");
    auto* text = static_cast<char*>(std::malloc(static_cast<size_t>(length) + 1));
    if (text) std::vsnprintf(text, static_cast<size_t>(length) + 1, format, arguments);
    return text;
}

}  // namespace

HeapCString::HeapCString() : text_(Copy("")) {}

HeapCString::~HeapCString() { Release(); }

void HeapCString::FromFormat(HeapCString& holder, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    holder.Release();
    holder.text_ = FormatNew(format, arguments);
    va_end(arguments);
}

void HeapCString::Release() {
    std::free(text_);
    text_ = nullptr;
}

void HeapCString::Assign(const char* text) {
    // Copied before Release, so the text may be the string held now.
    char* copy = Copy(text ? text : "");
    Release();
    text_ = copy;
}

const char* HeapCString::Format(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    // Formatted before Release, so an argument may point into the present text.
    char* text = FormatNew(format, arguments);
    va_end(arguments);
    Release();
    text_ = text;
    return text_;
}

void HeapCString::Append(const char* text) {
    if (!text) return;
    const size_t have = text_ ? std::strlen(text_) : 0;
    const size_t add = std::strlen(text);
    auto* grown = static_cast<char*>(std::realloc(text_, have + add + 1));
    // A failed realloc leaves the old block alone, so the holder keeps its text.
    if (!grown) return;
    std::memcpy(grown + have, text, add + 1);
    text_ = grown;
}
