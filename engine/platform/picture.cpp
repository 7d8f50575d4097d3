#include "engine/platform/picture.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

// Both decoders report errors by longjmp. Every function below that calls
// setjmp keeps only trivially destructible locals, and the C++ objects the
// decoders write into (the pixels, the row table) are owned by the caller,
// so a jump never skips a destructor.
#include <jpeglib.h>
// After jpeglib.h, which it needs.
#include <jerror.h>
#include <png.h>
#include <zlib.h>

namespace engine {
namespace {

uint32_t readBE32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

uint32_t chunkChecksum(const uint8_t* data, size_t size) {
    return uint32_t(::crc32(::crc32(0L, Z_NULL, 0), data, uInt(size)));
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
        if (chunkChecksum(type, length + 4) != readBE32(&b[pos + 8 + length])) {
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

bool overLimits(uint32_t w, uint32_t h, const PictureLimits& limits) {
    return w > uint32_t(limits.maxSide) || h > uint32_t(limits.maxSide) || int64_t(w) * h > limits.maxPixels;
}

// What a decoder hands back. The vectors belong to the caller; the decoder
// only resizes and fills them.
struct Decoded {
    std::vector<uint8_t>& rgba;
    std::vector<uint8_t*>& rows;
    const PictureLimits& limits;
    uint32_t width = 0, height = 0;
    bool overLimit = false;
    char error[JMSG_LENGTH_MAX] = {};
};

// The one allocation sized by the picture, checked against the limits before
// it is made; out of memory is a decode failure, not an exception through C.
bool sizePixels(Decoded& out) noexcept {
    try {
        out.rgba.assign(size_t(out.width) * out.height * 4, 0);
        out.rows.resize(out.height);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (uint32_t y = 0; y < out.height; ++y) out.rows[y] = out.rgba.data() + size_t(y) * out.width * 4;
    return true;
}

// --- PNG (libpng) ---

struct PngSource {
    Decoded& out;
    std::span<const uint8_t> bytes;
    size_t pos = 0;
};

void pngRead(png_structp png, png_bytep into, size_t length) {
    auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
    if (length > src->bytes.size() - src->pos) png_error(png, "truncated PNG (the data ends inside a chunk)");
    if (length == 0) return;  // an empty chunk: `into` may be null
    std::memcpy(into, src->bytes.data() + src->pos, length);
    src->pos += length;
}

[[noreturn]] void pngError(png_structp png, png_const_charp message) {
    auto* src = static_cast<PngSource*>(png_get_error_ptr(png));
    std::snprintf(src->out.error, sizeof src->out.error, "%s", message);
    png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {}

bool decodePng(PngSource& src) {
    Decoded& out = src.out;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &src, pngError, pngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        std::snprintf(out.error, sizeof out.error, "out of memory");
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &src, pngRead);
    // The size is judged below against our own limits, with a message that
    // names them.
    png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    png_read_info(png, info);
    out.width = png_get_image_width(png, info);
    out.height = png_get_image_height(png, info);
    if (overLimits(out.width, out.height, out.limits)) {
        out.overLimit = true;
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    // Every colour type and depth to 8-bit RGBA; colours as stored (no
    // gamma correction), opaque where the file has no alpha.
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t(out.width) * 4) png_error(png, "unexpected pixel layout");
    if (!sizePixels(out)) png_error(png, "out of memory");
    png_read_image(png, out.rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// --- JPEG (libjpeg-turbo) ---

// Far more than any real progressive JPEG has (about ten); a hostile one
// with thousands of tiny scans would take seconds of decoding.
constexpr int kMaxJpegScans = 100;

struct JpegDecoder {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr errors{};
    jpeg_progress_mgr progress{};
    std::jmp_buf jump{};
    Decoded& out;
    std::span<const uint8_t> bytes;
};

JpegDecoder& decoderOf(j_common_ptr cinfo) { return *static_cast<JpegDecoder*>(cinfo->client_data); }

[[noreturn]] void jpegError(j_common_ptr cinfo) {
    JpegDecoder& d = decoderOf(cinfo);
    (*cinfo->err->format_message)(cinfo, d.out.error);
    std::longjmp(d.jump, 1);
}

// A warning is damaged data (a bad code, a scan cut short) that the library
// would paint grey: refused like any other damage.
void jpegMessage(j_common_ptr cinfo, int level) {
    if (level < 0) jpegError(cinfo);
}

void jpegProgress(j_common_ptr cinfo) {
    JpegDecoder& d = decoderOf(cinfo);
    if (d.cinfo.input_scan_number > kMaxJpegScans) {
        std::snprintf(d.out.error, sizeof d.out.error, "more than %d scans", kMaxJpegScans);
        std::longjmp(d.jump, 1);
    }
}

bool decodeJpeg(JpegDecoder& d) {
    Decoded& out = d.out;
    j_decompress_ptr cinfo = &d.cinfo;
    cinfo->err = jpeg_std_error(&d.errors);
    d.errors.error_exit = jpegError;
    d.errors.emit_message = jpegMessage;
    d.progress.progress_monitor = jpegProgress;
    // Before the create, which keeps it, so that an error inside the create
    // finds its way back too.
    cinfo->client_data = &d;
    if (setjmp(d.jump)) {
        jpeg_destroy_decompress(cinfo);
        return false;
    }
    jpeg_create_decompress(cinfo);
    cinfo->progress = &d.progress;
    jpeg_mem_src(cinfo, d.bytes.data(), static_cast<unsigned long>(d.bytes.size()));
    jpeg_read_header(cinfo, TRUE);
    out.width = cinfo->image_width;
    out.height = cinfo->image_height;
    if (overLimits(out.width, out.height, out.limits)) {
        out.overLimit = true;
        jpeg_destroy_decompress(cinfo);
        return false;
    }
    cinfo->out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(cinfo);
    if (cinfo->output_width != out.width || cinfo->output_height != out.height || cinfo->output_components != 4)
        ERREXIT(cinfo, JERR_CONVERSION_NOTIMPL);
    if (!sizePixels(out)) ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 0);
    while (cinfo->output_scanline < cinfo->output_height)
        jpeg_read_scanlines(cinfo, &out.rows[cinfo->output_scanline], cinfo->output_height - cinfo->output_scanline);
    jpeg_finish_decompress(cinfo);
    jpeg_destroy_decompress(cinfo);
    return true;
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
    bool png = isPng(bytes);
    if (png) {
        if (!checkPng(bytes, error)) return fail(error);
    } else if (isJpeg(bytes)) {
        if (!checkJpeg(bytes, error)) return fail(error);
    } else {
        return fail("not a PNG or JPEG picture");
    }

    auto texture = std::make_shared<Texture>();
    std::vector<uint8_t*> rows;
    Decoded decoded{texture->rgba, rows, limits};
    bool ok = false;
    if (png) {
        PngSource source{decoded, bytes};
        ok = decodePng(source);
    } else {
        JpegDecoder decoder{.out = decoded, .bytes = bytes};
        ok = decodeJpeg(decoder);
    }
    if (decoded.overLimit)
        return fail(std::to_string(decoded.width) + " x " + std::to_string(decoded.height) +
                    " pixels is over the limit of " + std::to_string(limits.maxPixels) + " pixels (" +
                    std::to_string(limits.maxSide) + " a side)");
    if (!ok) return fail(std::string("cannot decode (") + decoded.error + ")");
    texture->name = std::move(name);
    texture->width = int(decoded.width);
    texture->height = int(decoded.height);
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
