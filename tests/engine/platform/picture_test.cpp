/*
 * Checks the picture loader against the PngSuite files and against PNG and JPEG data built by
 * hand. The helpers put together chunks and segments with correct lengths and checksums, so a test
 * can damage one thing at a time and know which check must catch it. Results are judged by size
 * and pixels, or by the wording of the error, which tells truncation, checksum damage, size limits
 * and decoder failures apart.
 */
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>
#include <zlib.h>

#include "engine/platform/picture.h"
#include "support/test_data.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

const fs::path kSuite = covert_test::testDataPath("pngsuite");

Bytes suiteFile(const std::string& name) { return covert_test::readTestDataBytes("pngsuite/" + name); }

// A small JPEG made here: a gradient, so the encoder has something to say.
Bytes makeJpeg(int w, int h) {
    std::vector<uint8_t> rgb(size_t(w) * h * 3);
    // The values wrap at 256, so the gradient restarts again and again across the picture.
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = uint8_t(i * 5);
    Bytes out;
    // The encoder hands over its output in pieces, so the callback appends each one to the bytes
    // passed as context.
    stbi_write_jpg_to_func(
        [](void* ctx, void* data, int size) {
            auto* o = static_cast<Bytes*>(ctx);
            o->insert(o->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
        },
        &out, w, h, 3, rgb.data(), 90);
    return out;
}

// The left side is taken by value and returned, so a chain of + builds a picture piece by piece
// without touching the shared constants.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// PNG stores numbers with the highest byte first: 100000 becomes 00 01 86 A0.
Bytes be32(uint32_t v) { return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}; }

// Hand-made PNG pieces, with right lengths and checksums, so that the
// damage inside reaches the decoder.
Bytes pngChunk(const char* type, const Bytes& data) {
    // The checksum covers the type and the data, while the length counts the data alone.
    Bytes typed = Bytes(type, type + 4) + data;
    return be32(uint32_t(data.size())) + typed + be32(uint32_t(crc32(0, typed.data(), uInt(typed.size()))));
}

// The signature, then a header chunk of 13 bytes: width, height, and five bytes for bit depth 8,
// grey, and the standard compression and filter methods without interlacing.
Bytes pngHeader(uint32_t w, uint32_t h) {
    return Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'} +
           pngChunk("IHDR", be32(w) + be32(h) + Bytes{8, 0, 0, 0, 0});  // 8-bit grey
}

// Grey rows of `w` pixels, each with its filter byte, compressed.
Bytes greyRows(uint32_t w, uint32_t h, uint8_t value) {
    Bytes raw;
    for (uint32_t y = 0; y < h; ++y) {
        // Filter 0 leaves the row as it is. A 3 x 3 picture thus has 3 rows of 4 bytes, 12 in all,
        // before compression.
        raw.push_back(0);
        raw.insert(raw.end(), w, value);
    }
    // Sized for the worst case, as compress() needs the room up front, then cut to the length it
    // reports.
    Bytes out(compressBound(uLong(raw.size())));
    uLongf size = uLongf(out.size());
    compress(out.data(), &size, raw.data(), uLong(raw.size()));
    out.resize(size);
    return out;
}

Bytes pngEnd() { return pngChunk("IEND", {}); }

// Hand-made JPEG segments: one 8 x 8 grey block, coded with one-code tables
// (DC category 0, then end of block: two bits).
Bytes jpegSegment(uint8_t marker, const Bytes& body) {
    // The length field counts its own two bytes but not the marker: a body of 65 bytes is stated
    // as 67.
    return Bytes{0xFF, marker, uint8_t((body.size() + 2) >> 8), uint8_t(body.size() + 2)} + body;
}
const Bytes kSoi{0xFF, 0xD8}, kEoi{0xFF, 0xD9};
// Quantisation table 0 with 64 steps of 1, so coefficients pass through unchanged.
Bytes jpegTables() { return jpegSegment(0xDB, Bytes{0x00} + Bytes(64, 1)); }
// A baseline frame with 8-bit samples and one component that uses table 0. JPEG states the height
// before the width.
Bytes jpegFrame(uint16_t w, uint16_t h) {
    return jpegSegment(0xC0, {8, uint8_t(h >> 8), uint8_t(h), uint8_t(w >> 8), uint8_t(w), 1, 1, 0x11, 0});
}
// The 16 counts say how many codes there are of each length from 1 to 16 bits, so a short list is
// padded with zeros. The high half of the first byte picks DC or AC, the low half the table
// number.
Bytes huffmanTable(uint8_t classAndId, Bytes counts, const Bytes& symbols) {
    counts.resize(16, 0);
    return jpegSegment(0xC4, Bytes{classAndId} + counts + symbols);
}
// Each table holds a single code, the bit 0, that stands for symbol 0. In the DC table this means
// no difference, in the AC table the end of the block.
Bytes oneCodeTables() { return huffmanTable(0x00, {1}, {0x00}) + huffmanTable(0x10, {1}, {0x00}); }
// The two halves of `tables` select the DC and the AC table. The data byte 3F is 00111111: two
// zero bits code the block, and ones fill up the rest.
Bytes jpegScan(uint8_t tables) { return jpegSegment(0xDA, {1, 1, tables, 0, 63, 0}) + Bytes{0x3F}; }

// Files whose names start with x are the suite's broken ones and must be refused; the others must
// decode to their known size. The totals at the end keep the test from passing when the files are
// missing or skipped.
TEST(Picture, EveryPngSuiteFileDecodesOrIsRefusedCleanly) {
    int decoded = 0, refused = 0;
    for (const fs::path& file : covert_test::testDataFiles("pngsuite")) {
        std::string name = file.filename().string();
        if (file.extension() != ".png") continue;
        SCOPED_TRACE(name);
        engine::PictureResult r = engine::loadPictureFile(file);
        if (name.starts_with("x")) {
            EXPECT_FALSE(r);
            EXPECT_NE(r.error.find(name), std::string::npos) << "the reason names the picture: " << r.error;
            ++refused;
            continue;
        }
        ASSERT_TRUE(r) << r.error;
        // Four bytes a pixel whatever the file's own colour type.
        EXPECT_EQ(r.texture->rgba.size(), size_t(r.texture->width) * r.texture->height * 4);
        // Most are 32 x 32; the size tests carry their side in the name
        // (s07n3p02 is 7 x 7), and three pixel-aspect tests differ.
        std::pair<int, int> size{32, 32};
        // The digit check matters, since other names may start with s too. From s07n3p02 the two
        // digits give 7.
        if (name[0] == 's' && std::isdigit(static_cast<unsigned char>(name[1]))) {
            int side = std::stoi(name.substr(1, 2));
            size = {side, side};
        }
        if (name == "cdfn2c08.png") size = {8, 32};
        if (name == "cdhn2c08.png") size = {32, 8};
        if (name == "cdsn2c08.png") size = {8, 8};
        EXPECT_EQ(r.texture->width, size.first);
        EXPECT_EQ(r.texture->height, size.second);
        ++decoded;
    }
    EXPECT_EQ(refused, 14);
    EXPECT_GT(decoded, 150);
}

TEST(Picture, ChecksumDamageIsReportedAsSuch) {
    // The decoder itself would show these two; the chunk check must not.
    for (const char* name : {"xhdn0g08.png", "xcsn0g01.png"}) {
        engine::PictureResult r = engine::loadPictureFile(kSuite / name);
        // The reason must name the checksum, so a refusal on other grounds does not pass.
        EXPECT_NE(r.error.find("checksum"), std::string::npos) << r.error;
    }
}

TEST(Picture, DecodesPixelsTopRowFirst) {
    // basn2c08 has bands of eight rows, each fading along x: blue at the
    // top, then green, red, and grey at the bottom.
    engine::PictureResult r = engine::loadPictureFile(kSuite / "basn2c08.png");
    ASSERT_TRUE(r) << r.error;
    // Four bytes per pixel and 32 pixels per row, the width of this picture.
    auto at = [&](int x, int y) {
        const uint8_t* p = &r.texture->rgba[(size_t(y) * 32 + x) * 4];
        return std::vector<int>{p[0], p[1], p[2], p[3]};
    };
    // The three points lie in the first, third and last bands. With the rows upside down, the
    // first would read the black of the last.
    EXPECT_EQ(at(31, 0), (std::vector<int>{255, 255, 224, 255}));
    EXPECT_EQ(at(31, 16), (std::vector<int>{224, 255, 255, 255}));
    EXPECT_EQ(at(31, 31), (std::vector<int>{0, 0, 0, 255}));
}

struct CutCase {
    const char* name;
    size_t keep;  // bytes kept; 0 means "all but the last"
};

// Each format is cut at four places. The 33 bytes are the PNG signature of 8 and the header chunk
// of 25; for the JPEG they are just early cuts.
TEST(Picture, TruncatedPicturesAreRefused) {
    Bytes png = suiteFile("basn6a08.png");
    Bytes jpeg = makeJpeg(24, 16);
    // The whole JPEG has to decode, or the refusals below would say nothing about the cutting.
    ASSERT_TRUE(engine::decodePicture(jpeg, "whole.jpg"));
    const CutCase cases[] = {{"signature only", 8}, {"header only", 33}, {"half", 0}, {"all but one byte", 0}};
    for (const auto& [label, bytes] : {std::pair{"png", &png}, std::pair{"jpeg", &jpeg}}) {
        for (const CutCase& c : cases) {
            SCOPED_TRACE(std::string(label) + ": " + c.name);
            // A keep of 0 is settled by the case's name: "half" takes half the bytes, the other
            // drops only the last one.
            size_t keep = c.keep ? c.keep : std::string(c.name) == "half" ? bytes->size() / 2 : bytes->size() - 1;
            Bytes cut(bytes->begin(), bytes->begin() + std::min(keep, bytes->size()));
            engine::PictureResult r = engine::decodePicture(cut, "cut");
            EXPECT_FALSE(r);
            EXPECT_NE(r.error.find("truncated"), std::string::npos) << r.error;
        }
    }
}

TEST(Picture, JpegDecodesToItsSize) {
    engine::PictureResult r = engine::decodePicture(makeJpeg(24, 16), "g.jpg");
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(r.texture->width, 24);
    EXPECT_EQ(r.texture->height, 16);
    EXPECT_EQ(r.texture->name, "g.jpg");
}

// The limits are a pixel count and a longest side. The picture has 32 x 32 = 1024 pixels, so
// {1024, 32} just fits, 1023 is one pixel short, and 31 refuses the side although the pixel count
// is ample.
TEST(Picture, SizesOverTheLimitsAreRefusedBeforeDecoding) {
    Bytes png = suiteFile("basn6a08.png");  // 32 x 32
    struct Case {
        const char* name;
        engine::PictureLimits limits;
        bool ok;
    } cases[] = {
        {"within", {1024, 32}, true},
        {"too many pixels", {1023, 64}, false},
        {"too wide", {1 << 20, 31}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::PictureResult r = engine::decodePicture(png, "p", c.limits);
        EXPECT_EQ(bool(r), c.ok) << r.error;
        if (!c.ok) {
            EXPECT_NE(r.error.find("over the limit"), std::string::npos) << r.error;
        }
    }
}

// Shows that the hand-built pieces are valid, which the damage tests rely on. The PNG gives back
// its grey of 200. The JPEG block has only zero coefficients, and JPEG adds 128 to 8-bit samples,
// so it comes out as 128.
TEST(Picture, HandMadePicturesDecode) {
    struct Case {
        const char* name;
        Bytes bytes;
        int side;
        uint8_t grey;
    };
    const Case cases[] = {
        {"png", pngHeader(3, 3) + pngChunk("IDAT", greyRows(3, 3, 200)) + pngEnd(), 3, 200},
        // An empty data chunk is allowed anywhere among the others.
        {"png whose first data chunk is empty",
         pngHeader(3, 3) + pngChunk("IDAT", {}) + pngChunk("IDAT", greyRows(3, 3, 200)) + pngEnd(), 3, 200},
        {"jpeg", kSoi + jpegTables() + jpegFrame(8, 8) + oneCodeTables() + jpegScan(0x00) + kEoi, 8, 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::PictureResult r = engine::decodePicture(c.bytes, c.name);
        ASSERT_TRUE(r) << r.error;
        EXPECT_EQ(r.texture->width, c.side);
        EXPECT_EQ(r.texture->height, c.side);
        EXPECT_EQ(r.texture->rgba[0], c.grey);
        // The last byte is the alpha of the last pixel; neither source has alpha, so it is filled
        // in.
        EXPECT_EQ(r.texture->rgba.back(), 255) << "opaque";
    }
}

// Damage inside well-formed containers, which only the decoder can find:
// each is refused with the decoder's reason, and nothing is read or written
// out of bounds (the sanitizer build runs these too).
TEST(Picture, DamageTheDecoderFindsIsRefused) {
    // Holds no Huffman tables, so a case can add them or leave them out.
    Bytes jpegStart = kSoi + jpegTables() + jpegFrame(8, 8);
    Bytes rows = greyRows(8, 8, 7);
    struct Case {
        const char* name;
        Bytes bytes;
        const char* reason;
    };
    // Each case breaks one thing: a table, a reference to it, the frame, the coded data or the
    // header. The PNG chunks keep correct checksums, so the chunk check lets them through to the
    // decoder. Six bytes of the compressed rows are a stream that starts well and then stops.
    const Case cases[] = {
        // 16 x 255 codes for a table of 256 symbols at most, and no symbols.
        {"jpeg table with too many codes", kSoi + huffmanTable(0x00, Bytes(16, 0xFF), {}) + jpegScan(0x00) + kEoi,
         "Huffman"},
        {"jpeg scan using a table never defined", jpegStart + oneCodeTables() + jpegScan(0x33) + kEoi, "Huffman"},
        {"jpeg without a frame", kSoi + jpegTables() + oneCodeTables() + jpegScan(0x00) + kEoi, "SOF"},
        {"jpeg scan cut short", jpegStart + oneCodeTables() + jpegSegment(0xDA, {1, 1, 0, 0, 63, 0}) + kEoi,
         "premature end"},
        {"png image data cut short",
         pngHeader(8, 8) + pngChunk("IDAT", Bytes(rows.begin(), rows.begin() + 6)) + pngEnd(), "image data"},
        {"png image data that is not compressed data", pngHeader(8, 8) + pngChunk("IDAT", Bytes(20, 0xAB)) + pngEnd(),
         "IDAT"},
        {"png of width 0", pngHeader(0, 8) + pngChunk("IDAT", rows) + pngEnd(), "IHDR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::PictureResult r = engine::decodePicture(c.bytes, "bad");
        EXPECT_FALSE(r);
        EXPECT_NE(r.error.find("cannot decode"), std::string::npos) << r.error;
        // The loader's own wording and the decoder's reason must both be there, which shows that
        // the intended damage was what stopped it.
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
    }
}

// The data holds a single pixel or block, so only the size stated in the header can cause this
// error. 100000 x 100000 is 10^10 pixels and the largest PNG nearly 2^62, so the product does not
// fit in 32 bits. 65000 x 65000 is about 4.2 * 10^9, more than a signed 32-bit number holds.
TEST(Picture, HugeDeclaredSizesAreRefusedBeforeDecoding) {
    const std::pair<const char*, Bytes> cases[] = {
        {"png of 100000 x 100000", pngHeader(100000, 100000) + pngChunk("IDAT", greyRows(1, 1, 0)) + pngEnd()},
        {"png of the largest size it can state",
         pngHeader(0x7FFFFFFF, 0x7FFFFFFF) + pngChunk("IDAT", greyRows(1, 1, 0)) + pngEnd()},
        {"jpeg of 65000 x 65000",
         kSoi + jpegTables() + jpegFrame(65000, 65000) + oneCodeTables() + jpegScan(0x00) + kEoi},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        engine::PictureResult r = engine::decodePicture(bytes, "huge");
        EXPECT_FALSE(r);
        EXPECT_NE(r.error.find("over the limit"), std::string::npos) << r.error;
    }
}

// Another image format, a web page and no bytes at all are refused alike, each with a reason that
// is not empty.
TEST(Picture, OtherDataIsNotAPicture) {
    std::string gif = "GIF89a\x01\x00\x01\x00";
    std::string html = "<html>not found</html>";
    for (const std::string& s : {gif, html, std::string()}) {
        engine::PictureResult r = engine::decodePicture(Bytes(s.begin(), s.end()), "body");
        EXPECT_FALSE(r);
        EXPECT_FALSE(r.error.empty());
    }
}

}  // namespace
