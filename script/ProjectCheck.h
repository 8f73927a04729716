// The project check: every reference to something that does not exist, switches and variables
// only read or only changed, common events nothing starts, maps nothing leads to, and script
// lines that cannot be shown.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "ReferenceIndex.h"

struct TProblem {
    bool Error = false;  // otherwise a warning
    std::string Where;   // UTF-8
    std::string Message; // UTF-8
    int32_t MapID = 0;   // the map the problem is on, if any
    int32_t EventID = 0; // and its event, if any
};

// Whether material `utf8Name` of `folder` exists (in the project or the run-time package).
using TMaterialExists = std::function<bool(const std::string& folder, const std::string& utf8Name)>;

// `index` built with FindBadLines. Problems in the order: unread maps, references, script lines,
// then the warnings.
std::vector<TProblem> CheckProject(const TReferenceIndex& index, const TVudDataBase& db,
                                   const TVudMapTree& tree, const TMaterialExists& materialExists);

// Where a reference or line is, as the check names it.
std::string DescribePlace(const TRecordUse& where);
