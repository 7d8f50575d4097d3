// Writes the binary seeds of fuzz/corpus/picture and fuzz/corpus/prefs (the
// text seeds are written by hand). Run from a fuzzing build:
//   build-fuzz/fuzz/make_seeds fuzz/corpus
// Pictures are made here, from patterns: a PNG of each colour type, bit
// depth and interlacing the decoder handles, and JPEGs from the encoder
// Debian ships with stb. Stores are made by the preference store itself.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sqlite3.h>
#include <zlib.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

#include "engine/core/log.h"
#include "engine/prefs/preference_store.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

void put32(Bytes& b, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) b.push_back(uint8_t(v >> shift));
}

void chunk(Bytes& png, const char* type, const Bytes& data) {
    put32(png, uint32_t(data.size()));
    size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    put32(png, uint32_t(crc32(0, &png[start], uInt(png.size() - start))));
}

// Bits per pixel of a PNG colour type at a bit depth.
int bitsPerPixel(int colourType, int depth) {
    int samples = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
    return samples * depth;
}

// The filtered rows of one (sub)image, each row's filter type cycling so
// that every filter appears.
void rows(Bytes& raw, int w, int h, int bpp, int& filter) {
    if (w == 0 || h == 0) return;
    size_t rowBytes = (size_t(w) * bpp + 7) / 8;
    for (int y = 0; y < h; ++y) {
        raw.push_back(uint8_t(filter++ % 5));
        for (size_t x = 0; x < rowBytes; ++x) raw.push_back(uint8_t(x * 37 + y * 11));
    }
}

Bytes makePng(int w, int h, int depth, int colourType, bool interlaced) {
    int bpp = bitsPerPixel(colourType, depth);
    Bytes raw;
    int filter = 0;
    if (!interlaced) {
        rows(raw, w, h, bpp, filter);
    } else {
        // The seven passes: start and step in x and y.
        const int pass[7][4] = {{0, 8, 0, 8}, {4, 8, 0, 8}, {0, 4, 4, 8}, {2, 4, 0, 4},
                                {0, 2, 2, 4}, {1, 2, 0, 2}, {0, 1, 1, 2}};
        for (const auto& p : pass) rows(raw, (w - p[0] + p[1] - 1) / p[1], (h - p[2] + p[3] - 1) / p[3], bpp, filter);
    }
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    put32(header, uint32_t(w));
    put32(header, uint32_t(h));
    header.insert(header.end(), {uint8_t(depth), uint8_t(colourType), 0, 0, uint8_t(interlaced ? 1 : 0)});
    chunk(png, "IHDR", header);
    if (colourType == 3) {
        Bytes palette;
        for (int i = 0; i < (1 << depth); ++i) palette.insert(palette.end(), {uint8_t(i * 40), uint8_t(255 - i), 9});
        chunk(png, "PLTE", palette);
        chunk(png, "tRNS", {0x80, 0xFF});
    }
    uLongf size = compressBound(uLong(raw.size()));
    Bytes packed(size);
    compress2(packed.data(), &size, raw.data(), uLong(raw.size()), 9);
    packed.resize(size);
    // Two data chunks, so that joining them is part of every seed.
    size_t half = packed.size() / 2;
    chunk(png, "IDAT", Bytes(packed.begin(), packed.begin() + std::ptrdiff_t(half)));
    chunk(png, "IDAT", Bytes(packed.begin() + std::ptrdiff_t(half), packed.end()));
    chunk(png, "IEND", {});
    return png;
}

Bytes makeJpeg(int w, int h, int components, int quality) {
    std::vector<uint8_t> pixels(size_t(w) * h * components);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 7 + i / 13);
    Bytes out;
    stbi_write_jpg_to_func(
        [](void* ctx, void* data, int size) {
            auto* o = static_cast<Bytes*>(ctx);
            o->insert(o->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
        },
        &out, w, h, components, pixels.data(), quality);
    return out;
}

void write(const fs::path& file, const Bytes& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

Bytes read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The store seed's layout: the file's length (4 bytes, little-endian), the
// file, then its write-ahead log.
Bytes storeSeed(const Bytes& file, const Bytes& wal) {
    uint32_t n = uint32_t(file.size());
    Bytes out(4);
    std::memcpy(out.data(), &n, 4);
    out.insert(out.end(), file.begin(), file.end());
    out.insert(out.end(), wal.begin(), wal.end());
    return out;
}

void makeStores(const fs::path& out) {
    fs::path dir = fs::temp_directory_path() / "covert-seeds";
    fs::remove_all(dir);
    engine::Log log;
    log.setEchoToStderr(false);
    {
        engine::SqlitePreferenceStore prefs(dir / "prefs.db", log);
        prefs.setInt("Levels1", 1);
        prefs.setInt("Cash", 250);
        prefs.setInt("weaponsprefs2", 1);
    }
    write(out / "store", storeSeed(read(dir / "prefs.db"), {}));

    // A store whose last writes are still in its write-ahead log: copied
    // while the connection that made them is open.
    sqlite3* db = nullptr;
    sqlite3_open((dir / "prefs.db").c_str(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; INSERT OR REPLACE INTO prefs VALUES('Cash', 900);", nullptr, nullptr,
                 nullptr);
    write(out / "store_with_log", storeSeed(read(dir / "prefs.db"), read(dir / "prefs.db-wal")));
    sqlite3_close(db);

    write(out / "empty_file", storeSeed({}, {}));
    std::string text = "Cash=250\n";
    write(out / "not_a_store", storeSeed(Bytes(text.begin(), text.end()), {}));
    fs::remove_all(dir);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds CORPUS_DIR\n");
        return 2;
    }
    fs::path corpus = argv[1];
    fs::path pictures = corpus / "picture";
    struct Png {
        const char* name;
        int w, h, depth, colourType;
        bool interlaced;
    };
    const Png pngs[] = {
        {"rgba8.png", 5, 3, 8, 6, false},           {"rgb8_interlaced.png", 9, 9, 8, 2, true},
        {"rgb16.png", 3, 2, 16, 2, false},          {"grey1.png", 11, 4, 1, 0, false},
        {"grey4_interlaced.png", 7, 5, 4, 0, true}, {"grey_alpha8.png", 4, 4, 8, 4, false},
        {"palette2.png", 6, 3, 2, 3, false},        {"palette8_interlaced.png", 10, 3, 8, 3, true},
    };
    for (const Png& p : pngs) write(pictures / p.name, makePng(p.w, p.h, p.depth, p.colourType, p.interlaced));
    write(pictures / "colour.jpg", makeJpeg(16, 8, 3, 90));
    write(pictures / "grey.jpg", makeJpeg(9, 5, 1, 50));
    write(pictures / "odd_size.jpg", makeJpeg(17, 3, 3, 20));
    makeStores(corpus / "prefs");
    return 0;
}
