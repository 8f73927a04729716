// tfimage on what is not a picture file at all, or a picture beyond what the codecs accept: a
// clear refusal, in little time and memory, where it once read /dev/zero until memory ran out.
#include "BoundedRun.h"
#include "ImageTestUtil.h"
#include "VireoBitmap.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <zlib.h>

namespace {
using TBytes = std::vector<std::uint8_t>;

// Writes the value most significant byte first, as PNG lengths and CRCs are stored: 20000 (0x4E20)
// becomes 00 00 4E 20.
void putU32(TBytes& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(std::uint8_t(v >> shift));
}

// The length counts only the data, while the CRC covers the four type bytes and the data but not
// the length. That is why `start` is taken after the length is written.
void putChunk(TBytes& out, const char* type, const TBytes& data)
{
    putU32(out, std::uint32_t(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    putU32(out, std::uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
}

// A valid black palette PNG of `side` x `side` pixels: all of its rows, deflated as they come
// (a few hundred kilobytes for 20,000 x 20,000).
TBytes blackPng(std::uint32_t side)
{
    TBytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    TBytes header;
    putU32(header, side);
    putU32(header, side);
    // Bit depth 8, colour type 3 (palette), then compression, filter and interlace methods all 0.
    header.insert(header.end(), {8, 3, 0, 0, 0});
    putChunk(png, "IHDR", header);
    // A single palette entry, black, so every pixel byte of 0 indexes it.
    putChunk(png, "PLTE", {0, 0, 0});
    z_stream z{};
    // Z_RLE with level 9 turns the long runs of zero bytes into little output, which keeps a 20000
    // x 20000 picture small on disk.
    deflateInit2(&z, 9, Z_DEFLATED, 15, 9, Z_RLE);
    // Each row is a filter-type byte of 0 (none) followed by `side` palette indexes, all zero.
    const TBytes row(side + 1, 0);
    TBytes packed(1 << 16);
    TBytes data;
    // The loop runs `side` + 1 times: the extra pass feeds no input and only finishes the stream.
    for (std::uint32_t y = 0; y <= side; ++y) {
        const bool last = y == side;
        z.next_in = const_cast<Bytef*>(row.data());
        z.avail_in = last ? 0 : uInt(row.size());
        int status = Z_OK;
        // Output is drained in 64 KiB pieces. The loop repeats while a piece filled up (more may
        // be pending) and, on the last pass, until deflate reports Z_STREAM_END.
        do {
            z.next_out = packed.data();
            z.avail_out = uInt(packed.size());
            status = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            // Only the bytes produced, from the start of `packed` up to `next_out`, are kept.
            data.insert(data.end(), packed.data(), z.next_out);
        } while (z.avail_out == 0 || (last && status != Z_STREAM_END));
    }
    deflateEnd(&z);
    putChunk(png, "IDAT", data);
    putChunk(png, "IEND", {});
    return png;
}

// Each run goes through RunBounded's time and memory bounds, so a tool that reads without end ends
// the run, and Finished() then reports it.
TBoundedRun tfimage(const std::vector<std::string>& arguments)
{
    std::vector<std::string> argv = {std::string(TF_PROGRAM_DIR) + "/tfimage"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return RunBounded(argv, {10000, TestMemoryLimitKb(100 * 1024)});
}
} // namespace

// A character device, a named pipe and a folder must each give exit status 1 and exactly one error
// line, and convert must leave no output file behind.
TEST(VireoToolInput, WhatIsNotAPictureFileIsRefusedAtOnce)
{
    const TTestDir dir;
    const std::string folder = (dir / "folder").string(), pipe = (dir / "pipe").string();
    std::filesystem::create_directory(folder);
    // A reader that opened the pipe would wait for a writer that never comes, which Finished()
    // would catch.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string device = "no es un archivo normal (es un dispositivo o una tubería)";
    const struct {
        std::vector<std::string> Arguments;
        std::string Err;
    } cases[] = {
        {{"info", "/dev/zero"}, "No se puede abrir el archivo /dev/zero: " + device + "."},
        {{"info", pipe}, "No se puede abrir el archivo " + pipe + ": " + device + "."},
        {{"info", folder},
         "No se puede abrir el archivo " + folder + ": es una carpeta, no un archivo."},
        {{"convert", "/dev/zero", (dir / "out.png").string()},
         "No se puede abrir el archivo /dev/zero: " + device + "."},
        {{"convert", pipe, (dir / "out.bmp").string()},
         "No se puede abrir el archivo " + pipe + ": " + device + "."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Arguments[0] + " " + c.Arguments[1]);
        const TBoundedRun run = tfimage(c.Arguments);
        EXPECT_TRUE(run.Finished()) << run.Describe();
        EXPECT_EQ(run.Status, 1) << run.Describe();
        EXPECT_EQ(run.Err, "tfimage: " + c.Err + "\n");
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "out.png"));
    EXPECT_FALSE(std::filesystem::exists(dir / "out.bmp"));
}

TEST(VireoToolInput, APictureBeyondTheLimitNamesTheLimit)
{
    const TTestDir dir;
    // Decoded at one byte per pixel, this picture is 400,000,000 bytes, against a file of a few
    // hundred kilobytes.
    const TBytes png = blackPng(20000);
    std::ofstream(dir / "big.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    const std::string message = "tfimage: Imagen PNG demasiado grande: 20000 x 20000 píxeles "
                                "(el máximo es 16384 x 16384)\n";
    for (const char* command : {"convert", "info"}) {
        SCOPED_TRACE(command);
        std::vector<std::string> arguments = {command, (dir / "big.png").string()};
        // Only convert takes an output path.
        if (std::string(command) == "convert")
            arguments.push_back((dir / "big.bmp").string());
        const TBoundedRun run = tfimage(arguments);
        EXPECT_TRUE(run.Finished()) << run.Describe();
        EXPECT_EQ(run.Status, 1);
        EXPECT_EQ(run.Err, message);
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "big.bmp"));
    // Within the limit the same kind of file converts.
    const TBytes small = blackPng(300);
    std::ofstream(dir / "small.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(small.data()), std::streamsize(small.size()));
    const TBoundedRun run =
        tfimage({"convert", (dir / "small.png").string(), (dir / "s.bmp").string()});
    EXPECT_EQ(run.Status, 0) << run.Describe();
}
