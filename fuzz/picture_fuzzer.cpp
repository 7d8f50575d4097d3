// Pictures from a download: PNG and JPEG bodies through the decoder the game
// uses for them.
//
// A mutated PNG almost never has its checksums right, and the container check
// refuses it before the decoder sees a byte. So the chunk checksums are
// recomputed, and so is the checksum at the end of the compressed image data
// when that data still inflates; and half of the mutations of a PNG are made
// to the inflated image data itself (its filters and pixels), compressed
// again, so that they reach the row decoding rather than the inflater.
#include <algorithm>
#include <cstring>
#include <vector>

#include <zlib.h>

#include "engine/platform/picture.h"
#include "fuzz_support.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {

using Bytes = std::vector<uint8_t>;

// Far more than any seed inflates to; a bigger picture is fuzzed without the
// inflated-data mutations.
constexpr size_t kMaxInflated = size_t(8) << 20;

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

uint32_t readBE32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
void writeBE32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

bool isPng(const Bytes& b) { return b.size() >= 8 && std::equal(kSignature, kSignature + 8, b.begin()); }

struct Chunk {
    size_t at;      // of its length field
    size_t length;  // of its data
};

// The chunks whose length fits in the data, in order; whatever follows the
// last whole one is left alone.
std::vector<Chunk> chunksOf(const Bytes& b) {
    std::vector<Chunk> chunks;
    size_t pos = 8;
    while (b.size() - pos >= 12) {
        size_t length = readBE32(&b[pos]);
        if (length > b.size() - pos - 12) break;
        chunks.push_back({pos, length});
        pos += 12 + length;
    }
    return chunks;
}

bool isData(const Bytes& b, const Chunk& c) { return std::memcmp(&b[c.at + 4], "IDAT", 4) == 0; }

// The image data's zlib stream, all IDAT chunks joined, and where each of
// its bytes sits in the file.
Bytes joinedData(const Bytes& b, const std::vector<Chunk>& chunks, std::vector<size_t>* where) {
    Bytes joined;
    for (const Chunk& c : chunks) {
        if (!isData(b, c)) continue;
        joined.insert(joined.end(), b.begin() + std::ptrdiff_t(c.at + 8),
                      b.begin() + std::ptrdiff_t(c.at + 8 + c.length));
        if (where)
            for (size_t i = 0; i < c.length; ++i) where->push_back(c.at + 8 + i);
    }
    return joined;
}

// Inflates a zlib stream without minding its trailing checksum; `end` is
// where the deflate data ended. False when it does not inflate.
bool inflateData(const Bytes& stream, Bytes& out, size_t& end) {
    if (stream.size() < 2) return false;
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK) return false;
    z.next_in = const_cast<Bytef*>(stream.data() + 2);
    z.avail_in = uInt(stream.size() - 2);
    out.clear();
    int rc = Z_OK;
    uint8_t buffer[16384];
    while (rc == Z_OK) {
        z.next_out = buffer;
        z.avail_out = sizeof buffer;
        rc = inflate(&z, Z_NO_FLUSH);
        out.insert(out.end(), buffer, buffer + (sizeof buffer - z.avail_out));
        if (out.size() > kMaxInflated) rc = Z_MEM_ERROR;
        if (rc == Z_OK && z.avail_in == 0 && z.avail_out != 0) break;  // the data stops short
    }
    end = 2 + size_t(z.total_in);
    inflateEnd(&z);
    return rc == Z_STREAM_END;
}

// Puts right every checksum a mutation broke: the image data's zlib trailer
// when the data inflates and the trailer is there, then every whole chunk's
// CRC.
void fixChecksums(Bytes& b) {
    if (!isPng(b)) return;
    std::vector<Chunk> chunks = chunksOf(b);
    std::vector<size_t> where;
    Bytes stream = joinedData(b, chunks, &where);
    Bytes raw;
    size_t end = 0;
    if (inflateData(stream, raw, end) && end + 4 <= stream.size()) {
        uint8_t sum[4];
        writeBE32(sum, uint32_t(adler32(adler32(0, nullptr, 0), raw.data(), uInt(raw.size()))));
        for (int i = 0; i < 4; ++i) b[where[end + size_t(i)]] = sum[i];
    }
    for (const Chunk& c : chunks)
        writeBE32(&b[c.at + 8 + c.length], uint32_t(crc32(0, &b[c.at + 4], uInt(c.length + 4))));
}

// Mutates the inflated image data and puts it back as one IDAT chunk where
// the first one was. Zero when the picture has no image data that inflates.
size_t mutateImageData(Bytes& b, size_t maxSize) {
    std::vector<Chunk> chunks = chunksOf(b);
    Bytes raw;
    size_t end = 0;
    if (!inflateData(joinedData(b, chunks, nullptr), raw, end)) return 0;
    size_t rawSize = raw.size();
    raw.resize(std::max<size_t>(rawSize * 2, 64));
    raw.resize(LLVMFuzzerMutate(raw.data(), rawSize, raw.size()));
    uLongf packedSize = compressBound(uLong(raw.size()));
    Bytes packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), 6) != Z_OK) return 0;
    packed.resize(packedSize);

    Bytes out(b.begin(), b.begin() + 8);
    bool placed = false;
    for (const Chunk& c : chunks) {
        if (isData(b, c)) {
            if (placed) continue;
            placed = true;
            uint8_t head[8];
            writeBE32(head, uint32_t(packed.size()));
            std::memcpy(head + 4, "IDAT", 4);
            out.insert(out.end(), head, head + 8);
            out.insert(out.end(), packed.begin(), packed.end());
            out.insert(out.end(), 4, 0);  // the CRC, fixed below
            continue;
        }
        out.insert(out.end(), b.begin() + std::ptrdiff_t(c.at), b.begin() + std::ptrdiff_t(c.at + 12 + c.length));
    }
    fixChecksums(out);
    if (out.size() > maxSize) return 0;
    b = std::move(out);
    return b.size();
}

}  // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
    Bytes b(data, data + size);
    if (isPng(b) && (seed & 1)) {
        if (size_t n = mutateImageData(b, maxSize)) {
            std::memcpy(data, b.data(), n);
            return n;
        }
    }
    size_t n = LLVMFuzzerMutate(data, size, maxSize);
    b.assign(data, data + n);
    fixChecksums(b);
    std::memcpy(data, b.data(), n);
    return n;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The checksums are fixed here too, so an input from anywhere (a crash
    // file, another fuzzer's corpus) is judged by its content.
    Bytes b(data, data + size);
    fixChecksums(b);
    engine::PictureResult r = engine::decodePicture(b, "fuzz");
    if (r) {
        const engine::Texture& t = *r.texture;
        if (t.width <= 0 || t.height <= 0 || t.rgba.size() != size_t(t.width) * size_t(t.height) * 4)
            covert_fuzz::fail("a decoded picture's pixels do not match its size");
    } else if (r.error.empty()) {
        covert_fuzz::fail("a refused picture without a reason");
    } else if (std::getenv("COVERT_FUZZ_LOG")) {
        std::fprintf(stderr, "%s\n", r.error.c_str());
    }
    return 0;
}
