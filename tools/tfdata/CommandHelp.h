// One command's entry in "tfdata --help". Every entry is laid out by the same formatter, so the
// commands read alike whichever file defines them.
#pragma once
#include <string>

struct TCommandHelp {
    const char* Usage;       // the command and its arguments; '\n' starts a continued line
    const char* Description; // '\n' separates lines
};

// The column where every description starts.
inline constexpr std::size_t kHelpDescriptionColumn = 26;

// "  usage" lines, the description at kHelpDescriptionColumn: on the usage's last line when it
// leaves room, else on the lines below.
inline std::string FormatCommandHelp(const TCommandHelp& help)
{
    const std::string indent(kHelpDescriptionColumn, ' ');
    std::string out;
    std::string usage = help.Usage, line;
    std::size_t start = 0;
    for (std::size_t end; (end = usage.find('\n', start)) != std::string::npos; start = end + 1)
        out += "  " + usage.substr(start, end - start) + "\n";
    line = "  " + usage.substr(start);
    std::string description = help.Description;
    bool first = true;
    start = 0;
    for (;;) {
        const std::size_t end = description.find('\n', start);
        const std::string text =
            description.substr(start, end == std::string::npos ? end : end - start);
        if (first && line.size() + 2 <= kHelpDescriptionColumn)
            out += line + std::string(kHelpDescriptionColumn - line.size(), ' ') + text + "\n";
        else {
            if (first)
                out += line + "\n";
            out += indent + text + "\n";
        }
        first = false;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return out;
}
