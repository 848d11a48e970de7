/*
 * Turns tone descriptions into sound files. Mkdata_TonePcm makes 16-bit samples, which either
 * become a WAV file, built as chunks inside a RIFF wrapper, or pass through libvorbisenc into Ogg
 * pages. Both kinds are built whole in memory as a string and reach the disk through WriteBytes.
 * The functions that write several files stop at the first failure and leave the earlier files in
 * place.
 */
#include "tools/mkdata/sound_files.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <filesystem>

#include "tools/mkdata/data_directory.h"

namespace {

namespace fs = std::filesystem;

// Fixed rather than random, because the serial is stored in each page and would otherwise change
// the bytes from run to run.
constexpr int kOggSerial = 0x56454C4C;
constexpr float kVorbisQuality = 0.1f;
// Sample frames handed to the encoder at a time.
constexpr int kEncodeFrames = 1024;

// Low byte first whatever the host's byte order, as RIFF wants: 22050 (0x5622) becomes 22 56. Bits
// above the lowest 16 are dropped.
void PutWord16(std::string& bytes, uint32_t value) {
    bytes += static_cast<char>(value & 0xFF);
    bytes += static_cast<char>((value >> 8) & 0xFF);
}

void PutWord32(std::string& bytes, uint32_t value) {
    PutWord16(bytes, value & 0xFFFF);
    PutWord16(bytes, value >> 16);
}

// Without flush, a page comes out only once libogg has gathered enough data for one; with flush,
// whatever is waiting is forced out. The page points into the stream's own memory, so it is copied
// before the next call.
void AppendPages(ogg_stream_state* stream, std::string& out, bool flush) {
    ogg_page page;
    while (flush ? ogg_stream_flush(stream, &page) : ogg_stream_pageout(stream, &page)) {
        out.append(reinterpret_cast<const char*>(page.header),
                   static_cast<size_t>(page.header_len));
        out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
    }
}

// Hands the encoder's finished blocks to the stream.
void DrainBlocks(vorbis_dsp_state* dsp, vorbis_block* block, ogg_stream_state* stream,
                 std::string& out) {
    // Each block is analysed, then given to the bitrate manager, which hands back the finished
    // packets; that is why vorbis_analysis gets no packet to fill.
    while (vorbis_analysis_blockout(dsp, block) == 1) {
        vorbis_analysis(block, nullptr);
        vorbis_bitrate_addblock(block);
        ogg_packet packet;
        while (vorbis_bitrate_flushpacket(dsp, &packet)) {
            ogg_stream_packetin(stream, &packet);
            AppendPages(stream, out, false);
        }
    }
}

// An empty encoding is a failed one.
bool WriteBytes(const fs::path& path, const std::string& bytes) {
    return !bytes.empty() && Mkdata_WriteFile(path.string(), bytes);
}

}  // namespace

std::vector<int16_t> Mkdata_TonePcm(const MkdataTone& tone) {
    // A part of a frame is dropped: 0.05 s at 22050 Hz is 1102.5 and gives 1102 frames.
    const auto frames = static_cast<size_t>(tone.seconds * static_cast<float>(tone.rate));
    std::vector<int16_t> pcm(frames * tone.channels);
    for (size_t i = 0; i < frames; ++i) {
        for (uint16_t c = 0; c < tone.channels; ++c) {
            // A factor of 1.5 per channel: a 220 Hz stereo tone has 330 Hz in its second channel.
            const double hz = tone.frequency * std::pow(1.5, c);
            // Computed from the frame index instead of summed up, so rounding errors don't build
            // up over a long tone.
            const double phase = 2.0 * 3.14159265358979 * hz * static_cast<double>(i) / tone.rate;
            pcm[i * tone.channels + c] =
                static_cast<int16_t>(std::lround(16383.0 * std::sin(phase)));
        }
    }
    return pcm;
}

std::string Mkdata_WaveFormatChunk(uint16_t channels, uint32_t rate, uint16_t bits) {
    // Bytes per frame over all channels: 2 for 16-bit mono and also for 8-bit stereo.
    const uint32_t block = channels * bits / 8u;
    std::string bytes;
    // Format tag 1 is plain PCM.
    PutWord16(bytes, 1);
    PutWord16(bytes, channels);
    PutWord32(bytes, rate);
    PutWord32(bytes, rate * block);
    PutWord16(bytes, block);
    PutWord16(bytes, bits);
    return bytes;
}

std::string Mkdata_RiffBytes(const std::vector<std::pair<std::string, std::string>>& chunks) {
    std::string body = "WAVE";
    for (const auto& [id, data] : chunks) {
        // An id must have at least four characters, hence the trailing space in "fmt "; a shorter
        // one would shift the fields after it.
        body += id.substr(0, 4);
        // The chunk's size leaves out the pad byte, while the RIFF size below counts it: 3 data
        // bytes are recorded as 3 but take up 4.
        PutWord32(body, static_cast<uint32_t>(data.size()));
        body += data;
        if (data.size() & 1) body += '\0';
    }
    std::string bytes = "RIFF";
    // Counts "WAVE" and the chunks but not these first 8 bytes. For 8820 bytes of samples that is
    // 4 + 24 + 8828 = 8856.
    PutWord32(bytes, static_cast<uint32_t>(body.size()));
    return bytes + body;
}

std::string Mkdata_WaveBytes(const MkdataTone& tone) {
    std::string data;
    for (const int16_t sample : Mkdata_TonePcm(tone)) {
        // 8-bit WAV samples are unsigned around 128, so the peaks 16383 and -16383 become 191 and
        // 64.
        if (tone.bits == 8) {
            data += static_cast<char>((sample >> 8) + 128);
        } else {
            PutWord16(data, static_cast<uint16_t>(sample));
        }
    }
    return Mkdata_RiffBytes(
        {{"fmt ", Mkdata_WaveFormatChunk(tone.channels, tone.rate, tone.bits)}, {"data", data}});
}

std::string Mkdata_OggVorbisBytes(const std::vector<int16_t>& pcm, uint16_t channels,
                                  uint32_t rate) {
    std::string out;
    vorbis_info info;
    vorbis_info_init(&info);
    // Zero channels must be caught here, since the frame count below divides by them.
    if (channels == 0 ||
        vorbis_encode_init_vbr(&info, channels, static_cast<long>(rate), kVorbisQuality) != 0) {
        vorbis_info_clear(&info);
        return out;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, kOggSerial);

    ogg_packet header;
    ogg_packet commentHeader;
    ogg_packet codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    // Flushing closes the header pages, so the audio starts on a fresh page as Ogg Vorbis
    // requires.
    AppendPages(&stream, out, true);

    const size_t frames = pcm.size() / channels;
    for (size_t done = 0; done < frames;) {
        // The last portion may be short: 44100 frames make 43 portions of 1024 and one of 68.
        const int count = static_cast<int>(std::min<size_t>(kEncodeFrames, frames - done));
        // The encoder wants one float array per channel in the range -1 to 1, so the samples are
        // de-interleaved and scaled.
        float** buffer = vorbis_analysis_buffer(&dsp, count);
        for (int i = 0; i < count; ++i)
            for (uint16_t c = 0; c < channels; ++c)
                buffer[c][i] = pcm[(done + static_cast<size_t>(i)) * channels + c] / 32768.0f;
        vorbis_analysis_wrote(&dsp, count);
        DrainBlocks(&dsp, &block, &stream, out);
        done += static_cast<size_t>(count);
    }
    // A count of zero tells the encoder that the input has ended; it then releases its remaining
    // blocks and marks the last packet as the end of the stream.
    vorbis_analysis_wrote(&dsp, 0);
    DrainBlocks(&dsp, &block, &stream, out);
    AppendPages(&stream, out, true);

    // Undone in reverse order of setup: the block refers to the dsp state and that to info, so
    // info goes last.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

bool Mkdata_WriteToneTracks(const std::string& sound, std::span<const MkdataToneFile> tracks) {
    for (const MkdataToneFile& track : tracks) {
        const std::string bytes =
            Mkdata_OggVorbisBytes(Mkdata_TonePcm(track.tone), track.tone.channels, track.tone.rate);
        if (!WriteBytes(fs::path(sound) / (std::string(track.path) + ".ogg"), bytes)) return false;
    }
    return true;
}

bool Mkdata_WriteToneEffects(const std::string& sound, std::span<const std::string> names,
                             float base, float step) {
    float frequency = base;
    for (const std::string& name : names) {
        // Raised before use, so the first name sounds at base + step and not at base.
        frequency += step;
        if (!WriteBytes(fs::path(sound) / (name + ".wav"),
                        Mkdata_WaveBytes({22050, 1, 16, 0.2f, frequency})))
            return false;
    }
    return true;
}

bool Mkdata_WriteSounds(const std::string& dir) {
    const fs::path sound = fs::path(dir) / "Sound";
    struct Effect {
        const char* path;
        MkdataTone tone;
    };
    // These paths carry their ending, unlike the track titles below. The 8-bit stereo entry is the
    // one here that takes the unsigned branch of Mkdata_WaveBytes.
    const Effect effects[] = {
        {"MenuSounds/SelectedBeep.wav", {22050, 1, 16, 0.2f, 880.0f}},
        {"Druvo/Button Events/Radial Menu/Roll Over.wav", {22050, 1, 16, 0.2f, 660.0f}},
        {"Bleeps/microchip_double.wav", {22050, 2, 8, 0.2f, 1320.0f}},
        {"Bleeps/earn_money_delay2notes.wav", {22050, 1, 16, 0.3f, 990.0f}},
        {"Bleeps/distressed_beep2.wav", {22050, 1, 16, 0.3f, 220.0f}},
        {"helicopter/UFOLoop.wav", {22050, 1, 16, 1.0f, 330.0f}},
        {"district ambience/industrial_scrape1.wav", {22050, 1, 16, 0.5f, 150.0f}},
        // The saucer's capture: its buzz and its beam.
        {"district ambience/industrial_buzzing1.wav", {22050, 1, 16, 0.8f, 120.0f}},
        {"spins, bends, lasers/laser5.wav", {22050, 1, 16, 0.4f, 1480.0f}},
        // The busy city's loop: its name holds a percent sign.
        {"district ambience/%city_busy1.wav", {22050, 1, 16, 2.0f, 82.5f}},
        {"misc/pile_of_clothes.wav", {22050, 1, 16, 0.3f, 180.0f}},
        {"Druvo/Button Events/Area Selection/Whoosh.wav", {22050, 1, 16, 0.4f, 440.0f}},
        {"Druvo/PlayerStorePurchase.wav", {22050, 1, 16, 0.5f, 523.0f}},
        {"Druvo/Button Events/Area Selection/Shick.wav", {22050, 1, 16, 0.15f, 1760.0f}},
        {"Druvo/Button Events/Main Menu/Mouse Click.wav", {22050, 1, 16, 0.05f, 2200.0f}},
        {"Bleeps/crazy_blap.wav", {22050, 1, 16, 0.2f, 300.0f}},
    };
    for (const Effect& effect : effects)
        if (!WriteBytes(sound / effect.path, Mkdata_WaveBytes(effect.tone))) return false;
    struct Track {
        const char* title;
        MkdataTone tone;
    };
    const Track tracks[] = {
        {"Harbour Lights", {22050, 2, 16, 3.0f, 220.0f}},
        {"Market Morning", {22050, 2, 16, 2.0f, 262.0f}},
        {"Night Ledger", {22050, 1, 16, 4.0f, 196.0f}},
    };
    const fs::path background = sound / "Music" / "Druvo" / "Background";
    for (const Track& track : tracks) {
        const std::string bytes =
            Mkdata_OggVorbisBytes(Mkdata_TonePcm(track.tone), track.tone.channels, track.tone.rate);
        if (!WriteBytes(background / (std::string(track.title) + ".ogg"), bytes)) return false;
    }
    return true;
}
