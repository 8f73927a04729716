// One data file holding a game's files for the browser build, which unpacks it into its own file
// system before the game starts. Layout: "TFBUNDLE1\n", the number of files, then for each file
// its UTF-8 relative path's length and its size, the path and the bytes (numbers 32-bit little
// endian). The count tells a file cut between two entries from a whole one.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct TBundleFile {
    std::string Path; // relative, '/' between folders
    std::vector<uint8_t> Data;
};

// Whether a relative path may be written out: no root, no "..", no empty or "." parts.
bool SafeBundlePath(const std::string& path);

std::vector<uint8_t> WriteGameBundle(const std::vector<TBundleFile>& files);
// False with `error` set (in Spanish) when the bytes are not a bundle, are cut short or name a
// path that would leave the folder it is unpacked into.
bool ReadGameBundle(const uint8_t* data, size_t size, std::vector<TBundleFile>& files,
                    std::string& error);
