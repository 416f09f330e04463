/*
 * Turns a Buffer of doubles into a 16-bit WAV or an Ogg Vorbis file through libsndfile, and reads
 * files back as float samples or raw bytes. Both writers open the file the same way and send the
 * same rounded samples. The Ogg path then closes the handle, loads the finished file, rewrites its
 * page headers in memory and saves it over itself; that must follow the close, which is when the
 * encoder flushes its last pages.
 */
#include "sound_files.h"

#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace sounds {
namespace {

namespace fs = std::filesystem;

constexpr uint32_t kSerial = 0x4D6F7373u;  // any fixed number will do

// The caller owns the handle and must sf_close it; on failure the reason is already printed and
// null comes back.
SNDFILE* OpenForWriting(const fs::path& file, int rate, int format) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = format;
    SNDFILE* f = sf_open(file.c_str(), SFM_WRITE, &info);
    if (!f)
        std::fprintf(stderr, "make_sounds: cannot write %s: %s\n", file.c_str(),
                     sf_strerror(nullptr));
    return f;
}

std::vector<short> Pcm16(const Buffer& b) {
    std::vector<short> pcm(b.s.size());
    // Clamping comes before the cast because a value past full scale would not fit a short. The
    // scale is the same both ways: -1.0 gives -32767, and 0.5 gives 16383.5, rounded away from
    // zero to 16384.
    for (size_t i = 0; i < b.s.size(); ++i)
        pcm[i] = static_cast<short>(std::lround(std::clamp(b.s[i], -1.0, 1.0) * 32767.0));
    return pcm;
}

// The CRC of Ogg pages: polynomial 0x04C11DB7, not reflected, starting from 0.
uint32_t OggCrc(const unsigned char* p, size_t n) {
    // Built once, on the first call; each entry is the effect of eight single-bit steps, so the
    // loop below can take whole bytes.
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    uint32_t crc = 0;
    for (size_t i = 0; i < n; ++i) crc = (crc << 8) ^ table[((crc >> 24) ^ p[i]) & 0xFFu];
    return crc;
}

// Low byte first whatever the host's order: 0x01020304 is stored as 04 03 02 01.
void PutLe32(unsigned char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// Gives every page of the file the fixed serial number and its CRC again.
bool FixSerial(const fs::path& file) {
    std::string bytes = Bytes(file);
    auto* data = reinterpret_cast<unsigned char*>(bytes.data());
    size_t at = 0;
    while (at + 27 <= bytes.size()) {
        if (bytes.compare(at, 4, "OggS") != 0) return false;
        // A page is 27 fixed bytes, a table of segment lengths, then the segments. Two segments of
        // 255 and 10 bytes make 27 + 2 + 265 = 294.
        const size_t segments = data[at + 26];
        if (at + 27 + segments > bytes.size()) return false;
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i) body += data[at + 27 + i];
        const size_t length = 27 + segments + body;
        if (at + length > bytes.size()) return false;
        PutLe32(data + at + 14, kSerial);
        // The CRC covers the whole page with its own field taken as zero, so the new serial goes
        // in first and the old CRC is cleared before summing.
        PutLe32(data + at + 22, 0);
        PutLe32(data + at + 22, OggCrc(data + at, length));
        at += length;
    }
    // Nothing has been written up to here, so a file that fails the walk keeps its old contents.
    if (at != bytes.size()) return false;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

bool WriteWav(const fs::path& file, const Buffer& b) {
    SNDFILE* f = OpenForWriting(file, b.rate, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    if (!f) return false;
    const std::vector<short> pcm = Pcm16(b);
    const sf_count_t wrote = sf_write_short(f, pcm.data(), static_cast<sf_count_t>(pcm.size()));
    sf_close(f);
    return wrote == static_cast<sf_count_t>(pcm.size());
}

bool WriteOgg(const fs::path& file, const Buffer& b, double quality) {
    SNDFILE* f = OpenForWriting(file, b.rate, SF_FORMAT_OGG | SF_FORMAT_VORBIS);
    if (!f) return false;
    sf_command(f, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
    // The same 16-bit samples a WAV would hold, so both kinds start from identical data. In
    // blocks: libvorbis fails on one write of minutes of audio.
    const std::vector<short> pcm = Pcm16(b);
    sf_count_t wrote = 0;
    // 10000 samples go out as 4096, 4096 and 1808; a short write in one block shows up in the
    // total.
    for (size_t at = 0; at < pcm.size(); at += 4096) {
        const auto n = static_cast<sf_count_t>(std::min<size_t>(4096, pcm.size() - at));
        wrote += sf_write_short(f, pcm.data() + at, n);
    }
    sf_close(f);
    if (wrote != static_cast<sf_count_t>(pcm.size())) return false;
    if (!FixSerial(file)) {
        std::fprintf(stderr, "make_sounds: %s is not the Ogg stream expected\n", file.c_str());
        return false;
    }
    return true;
}

std::vector<float> ReadSamples(const fs::path& file, int* rate) {
    SF_INFO info{};
    SNDFILE* f = sf_open(file.c_str(), SFM_READ, &info);
    if (!f) return {};
    // libsndfile stores one float per channel for each frame, so there must be room for all
    // channels even though only mono is accepted below.
    std::vector<float> s(static_cast<size_t>(info.frames) * info.channels);
    const sf_count_t got = sf_readf_float(f, s.data(), info.frames);
    sf_close(f);
    // A failed read leaves *rate untouched.
    if (info.channels != 1 || got != info.frames) return {};
    if (rate) *rate = info.samplerate;
    return s;
}

std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace sounds
