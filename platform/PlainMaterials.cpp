#include "PlainMaterials.h"

#include <algorithm>

#include "PlainIni.h"

namespace fs = std::filesystem;

namespace {
const char* const kEditorKey = "Software\\Halvane\\Taleforge";
const char* const kSharedKey = "Software\\Corvel\\Taleforge";

// Adds '/' only to non-empty paths, so an empty folder stays empty.
std::string withSlash(std::string folder)
{
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}
} // namespace

const std::vector<std::string>& PlainMaterialFolders()
{
    static const std::vector<std::string> folders = {
        "Backdrop", "Battle", "CharSet",  "ChipSet", "FaceSet", "GameOver", "Monster",
        "Movie",    "Music",  "Panorama", "Picture", "Sound",   "System",   "Title"};
    return folders;
}

std::vector<std::string> PlainMaterialExtensions(const std::string& folder)
{
    if (folder == "Music")
        return {"mid", "wav", "mp3"};
    if (folder == "Sound")
        return {"wav"};
    if (folder == "Movie")
        return {"avi", "mpg"};
    const auto& all = PlainMaterialFolders();
    // A folder outside the list gets no extensions, so no file is ever found in it.
    if (std::find(all.begin(), all.end(), folder) == all.end())
        return {};
    return {"bmp", "png", "xyz"};
}

bool IsPlainBareName(const std::string& name)
{
    // The explicit length 3 keeps the NUL in the set; the literal alone would end before it.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

std::string FoldNameCase(const std::string& s)
{
    std::string out = s;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto c = std::uint8_t(out[i]);
        if (c >= 'A' && c <= 'Z')
            out[i] = char(c + 32);
        // U+00C0..U+00DE (not U+00D7) are C3 80..C3 9E: the small letters are 0x20 further.
        else if (c == 0xC3 && i + 1 < out.size()) {
            const auto n = std::uint8_t(out[i + 1]);
            if (n >= 0x80 && n <= 0x9E && n != 0x97)
                out[i + 1] = char(n + 0x20);
            // Skips the continuation byte, so it is never taken for a lead byte itself.
            ++i;
        }
    }
    return out;
}

fs::path FindFileIgnoringCase(const fs::path& dir, const std::string& fileName)
{
    std::error_code ec;
    const fs::path exact = dir / fileName;
    // The exact spelling is accepted without scanning the directory.
    if (fs::is_regular_file(exact, ec))
        return exact;
    const std::string wanted = FoldNameCase(fileName);
    std::vector<std::string> matches;
    // A directory that cannot be opened or read ends the scan with whatever has matched so far.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (FoldNameCase(name) == wanted && it->is_regular_file(ec))
            matches.push_back(name);
    }
    // Strings compare by byte, so of "A.bmp" and "a.bmp" the first is chosen.
    if (matches.empty())
        return {};
    // Of several spellings the first in name order wins, whatever order the disk lists them in.
    return dir / *std::min_element(matches.begin(), matches.end());
}

std::string InstalledRuntimePackage()
{
    // Read only: the game never writes the editor's settings. Without a stored path the editor
    // adopts the RTP folder beside itself, and it records where it lives at every start.
    std::string path =
        ReadPlainRegistryString(TPlainHive::User, kSharedKey, "RuntimePackagePath").value_or("");
    if (path.empty()) {
        const std::string editor =
            ReadPlainRegistryString(TPlainHive::User, kEditorKey, "ApplicationPath").value_or("");
        // Used only when that directory exists; otherwise the path stays empty.
        const std::string beside = withSlash(editor) + "RTP";
        std::error_code ec;
        if (!editor.empty() && fs::is_directory(beside, ec))
            path = beside;
    }
    // Empty when neither setting gives a folder; otherwise it ends in '/'.
    return withSlash(path);
}

bool PlainMaterialExists(const fs::path& root, const std::string& folder, const std::string& name)
{
    if (root.empty() || !IsPlainBareName(name))
        return false;
    // Extensions are tried in order and the first hit answers. An unknown folder has none, so the
    // result is false.
    for (const std::string& ext : PlainMaterialExtensions(folder))
        if (!FindFileIgnoringCase(root / folder, name + '.' + ext).empty())
            return true;
    return false;
}
