/*
 * Each absolute library path is opened once and its Unlha entry is cached under a mutex. A library
 * that opens successfully is never closed, while one lacking the export is closed at once.
 */
#include "ArchiverLibrary.h"

#include <dlfcn.h>
#include <map>
#include <mutex>

TUnlhaFunction LoadUnlha(const std::filesystem::path& folder, TArchiverLoad* why)
{
    static std::mutex guard;
    static std::map<std::filesystem::path, TUnlhaFunction> loaded;
    // The path is made absolute so that the cache key does not depend on the working folder.
    const std::filesystem::path file = std::filesystem::absolute(folder / "UNLHA32.DLL");
    const std::lock_guard<std::mutex> lock(guard);
    auto report = [why](TArchiverLoad result) {
        if (why)
            *why = result;
    };
    if (const auto it = loaded.find(file); it != loaded.end()) {
        report(TArchiverLoad::Loaded);
        return it->second;
    }
    void* library = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        report(TArchiverLoad::Missing);
        return nullptr;
    }
    auto unlha = reinterpret_cast<TUnlhaFunction>(::dlsym(library, "Unlha"));
    if (!unlha) {
        ::dlclose(library);
        report(TArchiverLoad::Invalid);
        return nullptr;
    }
    loaded.emplace(file, unlha);
    report(TArchiverLoad::Loaded);
    return unlha;
}
