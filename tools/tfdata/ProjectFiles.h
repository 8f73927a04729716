// A project folder's database and map tree, loaded for the commands that look at a whole
// project (uses, check).
#pragma once
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "DataBase.h"
#include "LD_MapTree.h"
#include "RecordUses.h"

// What these commands report on stderr and exit 1 with.
struct TToolFailure {
    std::string Message;
};

struct TProjectFiles {
    std::filesystem::path Folder;
    TVudDataBase DataBase;
    TVudMapTree Tree;

    // Throws TToolFailure when the folder is not a project or a file is damaged.
    void Load(const std::filesystem::path& folder);
    // The project's maps as saved (work copies belong to a running editor).
    TMapLoader SavedMaps() const;
};

// Names the maps a whole-project command could not read; the exit code: 0 when all were read
// and `out` took everything, else 1.
int ReportUnreadMaps(const TProjectFiles& project, const std::vector<int32_t>& unread,
                     std::ostream& out, std::ostream& err);
// A positive whole number for `option`, or TToolFailure.
int32_t ParsePositiveID(const std::string& option, const std::string& text);
// Runs a command body, turning its failures into a message on `err` and exit code 1.
template <class F> int RunToolCommand(std::ostream& err, F body);

#include <iostream>
#include <new>

#include "VudError.h"

template <class F> int RunToolCommand(std::ostream& err, F body)
{
    try {
        return body();
    } catch (const TToolFailure& f) {
        err << "tfdata: " << f.Message << "\n";
    } catch (const EVudError& e) {
        err << "tfdata: " << e.what() << "\n";
    } catch (const std::bad_alloc&) {
        err << "tfdata: memoria insuficiente\n";
    } catch (const std::exception& e) {
        err << "tfdata: " << e.what() << "\n";
    }
    return 1;
}
