// Reading ini files and the registry stand-in without Qt, for the programs a player runs. The
// rules are those of the editor's own readers: sections and keys match without regard to letter
// case, the first match wins, values are trimmed and one pair of matching quotes is dropped.
#pragma once
#include <filesystem>
#include <optional>
#include <string>

// The raw value (Windows-1252 bytes) of `key` in `section`, or nothing.
std::optional<std::string> ReadIniValue(const std::filesystem::path& file,
                                        const std::string& section, const std::string& key);
std::string ReadIniString(const std::filesystem::path& file, const std::string& section,
                          const std::string& key, const std::string& fallback);
int ReadIniInteger(const std::filesystem::path& file, const std::string& section,
                   const std::string& key, int fallback);
bool ReadIniBool(const std::filesystem::path& file, const std::string& section,
                 const std::string& key, bool fallback);
// Sets `key` in the first `section` to `value` (Windows-1252 bytes; line breaks become spaces),
// keeping every other line; a new key goes after the section's last line, a new section at the
// end. Saved atomically; false when the file cannot be read or written.
bool WriteIniValue(const std::filesystem::path& file, const std::string& section,
                   const std::string& key, const std::string& value);
// "12", "0x1F" or "$1F"; false for anything else.
bool ParseIniInteger(const std::string& text, int& out);

// The registry stand-in: one ini file per key under <config folder>/Taleforge/registry/user or
// /machine. Strings are returned as UTF-8.
enum class TPlainHive { User, Machine };
std::filesystem::path PlainRegistryRoot(TPlainHive hive);
std::filesystem::path PlainRegistryFile(TPlainHive hive, const std::string& keyPath);
std::optional<std::string> ReadPlainRegistryString(TPlainHive hive, const std::string& keyPath,
                                                   const std::string& name);
// Writes a string (UTF-8) the way the editor's settings class does, so both read it back;
// missing folders are made. False when it cannot be written.
bool WritePlainRegistryString(TPlainHive hive, const std::string& keyPath, const std::string& name,
                              const std::string& value);
// Tests keep the store inside a sandbox; an empty path restores the default root.
void SetPlainRegistryRoot(const std::filesystem::path& folder);

// The settings file of a project and the game title in it (UTF-8, "Untitled" when none).
std::filesystem::path PlainProjectIniPath(const std::filesystem::path& projectFolder);
std::string PlainGameTitle(const std::filesystem::path& projectFolder);
