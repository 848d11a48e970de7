#pragma once
// Little-endian byte buffers for the writers of chunked data.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace mkdata {

class ByteBuilder {
public:
    ByteBuilder& u8(uint8_t v) {
        bytes_.push_back(v);
        return *this;
    }
    ByteBuilder& u16(uint16_t v) { return u8(uint8_t(v)).u8(uint8_t(v >> 8)); }
    ByteBuilder& u32(uint32_t v) { return u16(uint16_t(v)).u16(uint16_t(v >> 16)); }
    ByteBuilder& i32(int32_t v) { return u32(uint32_t(v)); }
    ByteBuilder& f32(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        return u32(bits);
    }
    ByteBuilder& raw(const void* data, size_t size) {
        const auto* p = static_cast<const uint8_t*>(data);
        bytes_.insert(bytes_.end(), p, p + size);
        return *this;
    }
    ByteBuilder& text(const std::string& s) { return raw(s.data(), s.size()); }
    ByteBuilder& zeros(size_t count) {
        bytes_.insert(bytes_.end(), count, 0);
        return *this;
    }
    // A 12-byte chunk header: type, body length, library stamp.
    ByteBuilder& chunk(uint32_t type, uint32_t length, uint32_t stamp = kStamp) {
        return u32(type).u32(length).u32(stamp);
    }
    // A chunk header followed by the body of another builder.
    ByteBuilder& chunk(uint32_t type, const ByteBuilder& body, uint32_t stamp = kStamp) {
        chunk(type, uint32_t(body.size()), stamp);
        return raw(body.data(), body.size());
    }

    const uint8_t* data() const { return bytes_.data(); }
    uint8_t* data() { return bytes_.data(); }
    size_t size() const { return bytes_.size(); }
    const std::vector<uint8_t>& bytes() const { return bytes_; }

    // Library stamp of version 0x37002, build 32.
    static constexpr uint32_t kStamp = 0x1C020020u;

private:
    std::vector<uint8_t> bytes_;
};

}  // namespace mkdata
