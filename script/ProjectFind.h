// Find in project: the texts of every script line that holds one (messages, choices, comments,
// names given by commands, material file names), in map events, common events and troop pages,
// and the names of maps, events, records, switches and variables. Which lines hold text comes
// from the command catalogue. Replace works on message, choice and comment texts only.
#pragma once
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "RecordUses.h"

class TVudDataBase;
class TVudEventScriptList;
class TVudMap;
class TVudMapTree;

struct TFindOptions {
    std::string Text; // UTF-8
    bool MatchCase = false;
    bool WholeWord = false;
    bool Regex = false;  // ECMAScript syntax
    int32_t OnlyMap = 0; // not 0: only that map's events and their names
};

// A pattern that cannot be searched for (empty, not UTF-8, a bad regular expression); the
// message is for the author.
class EFindPattern : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TFindSpan {
    int32_t Start = 0; // in characters
    int32_t Length = 0;
};

struct TFindHit {
    // Map events: Place Map with the event (Line 0: the event's name). Map names: Place Tree with
    // the map's ID. Record names: Place Record with the section's name in List (common events and
    // troops included). Scripts of common events and troops: Place Common and Troop.
    TRecordUse Where;             // Where.Text: the line as the script list shows it, or the name
    std::string OwnerName;        // the event, common event or troop (Windows-1252)
    std::string Stored;           // the text searched, as stored (Windows-1252)
    int32_t Code = 0;             // the script line's command; 0 for a name
    int32_t Section = 0;          // records, common events and troops: the database section
    int32_t ShownAt = 0;          // where Stored starts in Where.Text, in characters
    std::vector<TFindSpan> Spans; // in Stored; add ShownAt for Where.Text
    bool Replaceable = false;     // a message, choice or comment text
};

// Matches a pattern in Windows-1252 text compared as Unicode.
class TTextMatcher {
public:
    explicit TTextMatcher(const TFindOptions& options); // EFindPattern
    ~TTextMatcher();
    TTextMatcher(const TTextMatcher&) = delete;
    TTextMatcher& operator=(const TTextMatcher&) = delete;

    // Every match in `text`, left to right, none overlapping, none empty.
    void Find(std::string_view text, std::vector<TFindSpan>& out) const;
    // `text` with every match replaced by `replacement` (UTF-8; with Regex, "$1" and "$&" name
    // what was matched). False when the result holds a character Windows-1252 cannot.
    bool Replace(std::string_view text, const std::string& replacement, std::string& out) const;

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};

// Every hit: maps in the tree's order (names, then scripts), then the map names, then the
// database (records, common events, troops). Maps the loader cannot read go to `unread`.
std::vector<TFindHit> FindInProject(const TVudDataBase& db, const TVudMapTree& tree,
                                    const TMapLoader& loadMap, const TFindOptions& options,
                                    std::vector<int32_t>* unread = nullptr);

// "Mapa 0001:Pueblo, evento 0002:Puerta, página 1" and the like (UTF-8).
std::string FindPlaceText(const TFindHit& hit);

// One text a replace changes, or refuses.
struct TReplaceChange {
    TFindHit Hit;
    std::string NewText; // Windows-1252, as it will be stored
    std::string Refused; // why it cannot be made (UTF-8); empty when it can
};

// What replacing every replaceable hit would change; hits without a match after all are left
// out. Apply nothing when any change is refused.
std::vector<TReplaceChange> PlanReplace(const std::vector<TFindHit>& hits,
                                        const TFindOptions& options,
                                        const std::string& replacement);
bool AnyRefused(const std::vector<TReplaceChange>& plan);

// Makes one change in the script it belongs to (the choice branches follow their header). False
// when the line is no longer there as the plan saw it; `dryRun` only tells whether it is.
bool ApplyReplaceChange(TVudEventScriptList& script, const TReplaceChange& change,
                        bool dryRun = false);
// The changes of the plan that fall on the database (common events, troop pages); the count made.
// Nothing at all when any change of the plan is refused.
int ApplyReplaceToDataBase(TVudDataBase& db, const std::vector<TReplaceChange>& plan,
                           bool dryRun = false);
// The same for the changes on map `mapID`.
int ApplyReplaceToMap(TVudMap& map, int32_t mapID, const std::vector<TReplaceChange>& plan,
                      bool dryRun = false);
