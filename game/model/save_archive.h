#pragma once

// The bytes of a save file, written or read field by field little-endian by
// one set of calls, so each record's layout is stated once for both ways. A
// reader never runs past its bytes: the first field that does not fit marks
// the archive failed and every later read gives zeros.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class SaveArchive {
public:
    // Writing: every field goes to out, every version condition holds.
    explicit SaveArchive(std::vector<uint8_t>& out);
    SaveArchive(const uint8_t* bytes, size_t size);

    bool Writing() const { return out_ != nullptr; }
    bool Ok() const { return ok_; }
    void Fail() { ok_ = false; }
    size_t Offset() const { return at_; }
    size_t Left() const { return size_ - at_; }
    // The stored version of the record being handled is at least v.
    bool Has(int32_t v) const { return Writing() || version >= v; }
    // A field only older versions hold: read and dropped, never written.
    bool Only(bool stored) const { return !Writing() && stored; }

    void I32(int32_t& value);
    void I16(int16_t& value);
    void U8(uint8_t& value);
    // A byte that must read 0 or 1.
    void Flag(uint8_t& value);
    // A float that must be finite.
    void F32(float& value);
    void WideText(std::u16string& text);
    void ByteText(std::string& text);
    void Skip(size_t count);
    // A count that its elements of at least bytesEach bytes can fill from
    // what is left, and at most most; count ints when reading.
    void Count(int32_t& count, size_t bytesEach, int32_t most);
    // A list of ints: its count, then the values.
    void IntList(std::vector<int32_t>& values, int32_t most);

    // The version of the record being handled.
    int32_t version = 0;

private:
    void Bytes(void* data, size_t count);

    std::vector<uint8_t>* out_ = nullptr;
    const uint8_t* in_ = nullptr;
    size_t size_ = 0;
    size_t at_ = 0;
    bool ok_ = true;
};
