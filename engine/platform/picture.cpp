#include "engine/platform/picture.h"

#include <array>
#include <climits>
#include <fstream>
#include <iterator>
#include <vector>

// The decoder stays private to this file (static functions), so another
// part of the program that brings its own copy cannot clash with it, and
// only the two formats a download may carry are compiled in.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#include <stb/stb_image.h>

namespace engine {
namespace {

uint32_t readBE32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// The PNG chunk checksum (CRC-32, ISO 3309). The decoder does not check
// it, and a damaged header or data chunk must not pass for a picture.
uint32_t crc32(const uint8_t* data, size_t size) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

bool isPng(std::span<const uint8_t> b) {
    // Also a signature damaged by a text-mode transfer: such a file is
    // reported as a broken PNG, not as an unknown format.
    return b.size() >= 4 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G';
}

bool isJpeg(std::span<const uint8_t> b) { return b.size() >= 2 && b[0] == 0xFF && b[1] == 0xD8; }

// Walks the chunks: every length within the data, every checksum right,
// IHDR first, at least one IDAT, and IEND at the end.
bool checkPng(std::span<const uint8_t> b, std::string& error) {
    if (b.size() < 8 || !std::equal(b.begin(), b.begin() + 8, kPngSignature)) {
        error = "damaged PNG signature";
        return false;
    }
    size_t pos = 8;
    bool first = true, sawData = false;
    while (true) {
        if (b.size() - pos < 12) {
            error = "truncated PNG (no IEND chunk)";
            return false;
        }
        uint32_t length = readBE32(&b[pos]);
        if (length > 0x7FFFFFFFu || length > b.size() - pos - 12) {
            error = "truncated PNG (a chunk runs past the end of the data)";
            return false;
        }
        const uint8_t* type = &b[pos + 4];
        std::string name(reinterpret_cast<const char*>(type), 4);
        if (crc32(type, length + 4) != readBE32(&b[pos + 8 + length])) {
            error = "PNG checksum mismatch in chunk " + name;
            return false;
        }
        if (first && (name != "IHDR" || length != 13)) {
            error = "PNG does not start with its header chunk";
            return false;
        }
        first = false;
        if (name == "IDAT") sawData = true;
        pos += 12 + length;
        if (name == "IEND") break;
    }
    if (!sawData) {
        error = "PNG without image data (no IDAT chunk)";
        return false;
    }
    return true;
}

// Follows the segments up to the first scan, then looks for the end marker:
// a download cut short lacks it. (Inside scan data a 0xFF byte is always
// followed by 0x00 or a restart marker, so the end marker cannot be faked.)
bool checkJpeg(std::span<const uint8_t> b, std::string& error) {
    size_t pos = 2;
    while (true) {
        while (pos < b.size() && b[pos] == 0xFF && pos + 1 < b.size() && b[pos + 1] == 0xFF) ++pos;  // fill bytes
        if (b.size() - pos < 4 || b[pos] != 0xFF) {
            error = "truncated or damaged JPEG (bad segment)";
            return false;
        }
        uint8_t marker = b[pos + 1];
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            pos += 2;
            continue;
        }
        if (marker == 0xD9) {
            error = "JPEG ends before its image data";
            return false;
        }
        size_t length = size_t(b[pos + 2]) << 8 | b[pos + 3];
        if (length < 2 || length > b.size() - pos - 2) {
            error = "truncated JPEG (a segment runs past the end of the data)";
            return false;
        }
        pos += 2 + length;
        if (marker == 0xDA) break;
    }
    for (size_t i = pos; i + 1 < b.size(); ++i)
        if (b[i] == 0xFF && b[i + 1] == 0xD9) return true;
    error = "truncated JPEG (no end marker)";
    return false;
}

}  // namespace

PictureResult decodePicture(std::span<const uint8_t> bytes, std::string name, const PictureLimits& limits) {
    PictureResult out;
    auto fail = [&](std::string why) {
        out.error = (name.empty() ? std::string("picture") : name) + ": " + why;
        return out;
    };
    if (bytes.empty()) return fail("no data");
    if (bytes.size() > size_t(INT_MAX)) return fail("too many bytes");
    std::string error;
    if (isPng(bytes)) {
        if (!checkPng(bytes, error)) return fail(error);
    } else if (isJpeg(bytes)) {
        if (!checkJpeg(bytes, error)) return fail(error);
    } else {
        return fail("not a PNG or JPEG picture");
    }

    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(bytes.data(), int(bytes.size()), &w, &h, &channels))
        return fail(std::string("undecodable header (") + stbi_failure_reason() + ")");
    if (w <= 0 || h <= 0) return fail("empty picture");
    if (w > limits.maxSide || h > limits.maxSide || int64_t(w) * h > limits.maxPixels)
        return fail(std::to_string(w) + " x " + std::to_string(h) + " pixels is over the limit of " +
                    std::to_string(limits.maxPixels) + " pixels (" + std::to_string(limits.maxSide) + " a side)");

    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &channels, 4);
    if (!pixels) return fail(std::string("cannot decode (") + stbi_failure_reason() + ")");
    auto texture = std::make_shared<Texture>();
    texture->name = std::move(name);
    texture->width = w;
    texture->height = h;
    texture->rgba.assign(pixels, pixels + size_t(w) * size_t(h) * 4);
    stbi_image_free(pixels);
    out.texture = std::move(texture);
    return out;
}

PictureResult loadPictureFile(const std::filesystem::path& file, const PictureLimits& limits) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {nullptr, file.string() + ": cannot read the file"};
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return decodePicture(bytes, file.string(), limits);
}

Sprite spriteOf(std::shared_ptr<const Texture> texture, Vec2 pivot) {
    Sprite s;
    if (texture) s.name = texture->name;
    s.texture = std::move(texture);
    s.pivot = pivot;
    return s;
}

}  // namespace engine
