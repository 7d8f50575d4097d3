// Pictures from bytes: PNG and JPEG bodies (a download, a file) decoded into
// a Texture, and a Sprite of a whole texture.
//
// Bytes from a server are untrusted: the container is checked before any
// pixel is decoded (a PNG's chunk lengths and checksums, a JPEG's segments up
// to an end marker), and the size the header claims is refused past a limit
// before anything is allocated for it. The pixels are decoded by libpng and
// libjpeg-turbo, which are made for hostile input; damaged pixel data is a
// failure, even where the JPEG decoder would only warn and paint grey (a
// PNG's harmless quirks, such as an odd colour profile, are let pass). Any
// failure yields no texture and a reason; nothing is half decoded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "engine/core/assets.h"

namespace engine {

struct PictureLimits {
    int64_t maxPixels = int64_t(4096) * 4096;
    int maxSide = 8192;
};

struct PictureResult {
    std::shared_ptr<const Texture> texture;  // null on failure
    std::string error;                       // why, on failure
    explicit operator bool() const { return texture != nullptr; }
};

// Decodes into 8-bit RGBA, rows top to bottom; `name` labels the texture.
PictureResult decodePicture(std::span<const uint8_t> bytes, std::string name, const PictureLimits& limits = {});
PictureResult loadPictureFile(const std::filesystem::path& file, const PictureLimits& limits = {});

// A sprite showing the whole texture; the pivot is relative (0.5, 0.5 is the
// centre). Named after the texture.
Sprite spriteOf(std::shared_ptr<const Texture> texture, Vec2 pivot = {0.5f, 0.5f});

}  // namespace engine
