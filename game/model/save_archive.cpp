/*
 * Moves a record's fields between memory and a byte stream, with Bytes as the step both directions
 * share for fixed-size values. Callers make the same calls in the same order to write and to read.
 * A read that does not fit or a refused value clears ok_, and nothing here sets it again, so Ok()
 * can be asked once at the end.
 */
#include "game/model/save_archive.h"

#include <cmath>
#include <cstring>

SaveArchive::SaveArchive(std::vector<uint8_t>& out) : out_(&out) {}

SaveArchive::SaveArchive(const uint8_t* bytes, size_t size) : in_(bytes), size_(size) {}

void SaveArchive::Bytes(void* data, size_t count) {
    auto* p = static_cast<uint8_t*>(data);
    if (out_) {
        out_->insert(out_->end(), p, p + count);
        return;
    }
    // Comparing count with what is left cannot overflow, as at_ + count could. The zeros give the
    // caller a defined value, and at_ stays put.
    if (!ok_ || count > Left()) {
        ok_ = false;
        std::memset(p, 0, count);
        return;
    }
    std::memcpy(p, in_ + at_, count);
    at_ += count;
}

void SaveArchive::I32(int32_t& value) {
    uint8_t b[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16),
                    uint8_t(value >> 24)};
    Bytes(b, 4);
    // Writing leaves b alone, so this restores the same value; reading takes the new bytes.
    value = static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 |
                                 uint32_t(b[3]) << 24);
}

void SaveArchive::I16(int16_t& value) {
    uint8_t b[2] = {uint8_t(value), uint8_t(value >> 8)};
    Bytes(b, 2);
    value = static_cast<int16_t>(uint16_t(b[0] | b[1] << 8));
}

void SaveArchive::U8(uint8_t& value) { Bytes(&value, 1); }

void SaveArchive::Flag(uint8_t& value) {
    U8(value);
    if (value > 1) ok_ = false;
}

void SaveArchive::F32(float& value) {
    int32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    I32(bits);
    std::memcpy(&value, &bits, 4);
    if (!std::isfinite(value)) ok_ = false;
}

void SaveArchive::WideText(std::u16string& text) {
    if (Writing()) {
        for (char16_t unit : text) {
            int16_t v = static_cast<int16_t>(unit);
            I16(v);
        }
        int16_t end = 0;
        I16(end);
        return;
    }
    text.clear();
    for (;;) {
        int16_t unit = 0;
        I16(unit);
        // A text cut short ends here too: the failed read clears ok_, so the loop cannot run on.
        if (!ok_ || unit == 0) return;
        text.push_back(static_cast<char16_t>(unit));
    }
}

void SaveArchive::ByteText(std::string& text) {
    if (Writing()) {
        out_->insert(out_->end(), text.begin(), text.end());
        out_->push_back(0);
        return;
    }
    text.clear();
    for (;;) {
        uint8_t c = 0;
        U8(c);
        if (!ok_ || c == 0) return;
        text.push_back(static_cast<char>(c));
    }
}

void SaveArchive::Skip(size_t count) {
    if (Writing()) return;
    if (count > Left()) ok_ = false;
    if (ok_) at_ += count;
}

void SaveArchive::Count(int32_t& count, size_t bytesEach, int32_t most) {
    I32(count);
    if (Writing()) return;
    // Dividing avoids an overflow in count * bytesEach: 10 bytes left at 4 each allow 2 elements,
    // and a count of 3 fails. The count is then zeroed so that no caller sizes a list by it.
    if (count < 0 || count > most ||
        static_cast<size_t>(count) > Left() / (bytesEach ? bytesEach : 1))
        ok_ = false;
    if (!ok_) count = 0;
}

void SaveArchive::IntList(std::vector<int32_t>& values, int32_t most) {
    int32_t count = static_cast<int32_t>(values.size());
    Count(count, 4, most);
    if (!Writing()) values.assign(static_cast<size_t>(count), 0);
    for (int32_t& value : values) I32(value);
}
