// Whole-file reads of what comes from outside: only a regular file is read (a folder, a device
// such as /dev/zero or a named pipe is refused before it is opened, so a pipe without a writer
// never blocks), and never more than the caller's bound, however large the file says it
// is or grows while it is read. The storage, image and archive layers and the programs above
// share it, so every reader refuses the same things in the same words.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

enum class TReadFault { None, Missing, Folder, NotRegular, TooLarge, Unreadable };

// Reads `file` into `data` (replaced); None on success. `maxSize` is the largest file accepted.
TReadFault ReadFileBounded(const std::filesystem::path& file, std::uint64_t maxSize,
                           std::vector<std::uint8_t>& data);
// The same for text.
TReadFault ReadTextBounded(const std::filesystem::path& file, std::uint64_t maxSize,
                           std::string& text);

// The reason in Spanish, to follow the file's name ("es una carpeta, no un archivo",
// "es demasiado grande (el máximo es 8 MB)"); empty for None.
std::string ReadFaultReason(TReadFault fault, std::uint64_t maxSize);
// A size for people in the largest unit that holds it whole: "512 bytes", "64 KB", "8 MB".
std::string ByteSizeText(std::uint64_t bytes);
