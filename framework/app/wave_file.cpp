#include "framework/app/wave_file.h"

#include "platform/win32/error.h"
#include "platform/win32/file.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr int32_t kFail = static_cast<int32_t>(0x80004005);
constexpr int32_t kNotWave = static_cast<int32_t>(0x80070002);

int32_t Win32Failure() {
    return static_cast<int32_t>(0x80070000u + (win32::GetLastError() & 0xFFFF));
}

uint32_t Word32(const uint8_t* at) {
    return at[0] | (at[1] << 8) | (at[2] << 16) | (uint32_t{at[3]} << 24);
}

uint16_t Word16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | (at[1] << 8)); }

// Reads up to count bytes at offset; answers the bytes read, 0 at the end or
// on a failure.
uint32_t ReadAt(win32::HANDLE file, uint64_t offset, void* buffer, uint32_t count) {
    win32::LONG high = static_cast<win32::LONG>(offset >> 32);
    win32::SetLastError(win32::ERROR_SUCCESS);
    if (win32::SetFilePointer(file, static_cast<win32::LONG>(offset & 0xFFFFFFFF), &high,
                              win32::FILE_BEGIN) == win32::INVALID_SET_FILE_POINTER &&
        win32::GetLastError() != win32::ERROR_SUCCESS)
        return 0;
    win32::DWORD read = 0;
    if (!win32::ReadFile(file, buffer, count, &read, nullptr)) return 0;
    return read;
}

}  // namespace

WaveFile::WaveFile()
    : file_(win32::INVALID_HANDLE_VALUE),
      fileSize_(0),
      chunks_{{{'R', 'I', 'F', 'F'}, nullptr, nullptr, 0, 0, false},
              {{'f', 'm', 't', ' '}, &chunks_[kRiff], nullptr, 0, 0, false},
              {{'d', 'a', 't', 'a'}, &chunks_[kRiff], nullptr, 0, 0, false},
              {{'w', 's', 'm', 'p'}, &chunks_[kRiff], nullptr, 0, 0, false},
              {{'s', 'm', 'p', 'l'}, &chunks_[kRiff], nullptr, 0, 0, false}} {}

WaveFile::~WaveFile() { Close(); }

int32_t WaveFile::Find(Chunk* chunk) {
    chunk->file = file_;
    chunk->found = false;
    uint64_t position = chunk->parent ? chunk->parent->dataOffset + 4 : 0;
    for (;;) {
        uint8_t header[8];
        if (ReadAt(file_, position, header, sizeof header) < sizeof header)
            return win32::GetLastError() == win32::ERROR_SUCCESS ? kFail : Win32Failure();
        const uint32_t size = Word32(header + 4);
        if (std::memcmp(header, chunk->id, 4) == 0) {
            chunk->dataOffset = position + 8;
            // A size past the file's end is cut to the file.
            const uint64_t available =
                fileSize_ > chunk->dataOffset ? fileSize_ - chunk->dataOffset : 0;
            chunk->size = static_cast<uint32_t>(size < available ? size : available);
            chunk->found = true;
            return 0;
        }
        // A chunk of odd size is followed by a pad byte its size leaves out.
        position += 8 + uint64_t{size} + (size & 1);
    }
}

int32_t WaveFile::Open(const char* path) {
    Close();
    file_ = win32::CreateFileA(path, win32::GENERIC_READ, win32::FILE_SHARE_READ, nullptr,
                               win32::OPEN_EXISTING, 0, nullptr);
    if (file_ == win32::INVALID_HANDLE_VALUE) return Win32Failure();
    win32::DWORD high = 0;
    const win32::DWORD low = win32::GetFileSize(file_, &high);
    fileSize_ = (uint64_t{high} << 32) | low;
    for (int i : {kRiff, kFormat, kData})
        if (const int32_t result = Find(&chunks_[i])) return result;
    Find(&chunks_[kSampler]);
    Find(&chunks_[kSmpl]);
    uint8_t form[4];
    if (chunks_[kRiff].size < 4 || ReadAt(file_, chunks_[kRiff].dataOffset, form, 4) != 4 ||
        std::memcmp(form, "WAVE", 4) != 0)
        return kNotWave;
    return 0;
}

bool WaveFile::GetFormat(uint8_t out[kWaveFormatBytes]) {
    const Chunk& format = chunks_[kFormat];
    if (!format.found || format.size > kWaveFormatBytes) return false;
    std::memset(out, 0, kWaveFormatBytes);
    return ReadAt(file_, format.dataOffset, out, format.size) == format.size;
}

bool WaveFile::Read(uint32_t offset, void* buffer, uint32_t count, uint32_t* read) {
    *read = 0;
    const Chunk& data = chunks_[kData];
    if (!data.found || offset > data.size) return false;
    if (count > data.size - offset) count = data.size - offset;
    if (count == 0) return true;
    *read = ReadAt(file_, data.dataOffset + offset, buffer, count);
    return *read == count;
}

void WaveFile::Close() {
    if (file_ != win32::INVALID_HANDLE_VALUE) win32::CloseHandle(file_);
    file_ = win32::INVALID_HANDLE_VALUE;
    fileSize_ = 0;
    for (Chunk& chunk : chunks_) chunk.found = false;
}

dsound::WAVEFORMATEX WaveFormat_Decode(const uint8_t stored[kWaveFormatBytes]) {
    return {Word16(stored),      Word16(stored + 2),  Word32(stored + 4), Word32(stored + 8),
            Word16(stored + 12), Word16(stored + 14), Word16(stored + 16)};
}

bool WaveFormat_IsPlayable(const dsound::WAVEFORMATEX& format) {
    return format.wFormatTag == dsound::WAVE_FORMAT_PCM && format.nChannels >= 1 &&
           format.nChannels <= 2 && (format.wBitsPerSample == 8 || format.wBitsPerSample == 16) &&
           format.nBlockAlign != 0 && format.nSamplesPerSec != 0;
}

const char* WaveFormat_WhySilent(const dsound::WAVEFORMATEX& format, uint32_t dataSize) {
    if (!WaveFormat_IsPlayable(format)) return "its format cannot be played";
    return dataSize == 0 ? "it holds no samples" : nullptr;
}
