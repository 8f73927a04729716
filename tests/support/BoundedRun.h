// A program run from a test under a time and a memory limit: killed when it runs too long or its
// resident memory grows beyond the limit, its peak resident size (sampled every 20 ms) reported
// either way. For the
// checks that input from outside is refused without a hang or a huge allocation.
#pragma once
#include <string>
#include <vector>

struct TRunLimits {
    int TimeoutMs = 20000;
    long MaxRssKb = 150 * 1024;
};

struct TBoundedRun {
    int Status = -1; // the exit status; -1 when it was killed or could not start
    bool TimedOut = false;
    bool OverMemory = false;
    long PeakRssKb = 0;
    std::string Out, Err;
    // Ended by itself, in time, within the memory limit.
    bool Finished() const { return Status >= 0 && !TimedOut && !OverMemory; }
    // One line for a failed expectation.
    std::string Describe() const;
};

// Runs `argv` (the program's path first) with standard input from /dev/null, `env` added to the
// environment ("NAME=VALUE"), in `folder` when it is given.
TBoundedRun RunBounded(const std::vector<std::string>& argv, const TRunLimits& limits = {},
                       const std::vector<std::string>& env = {}, const std::string& folder = {});

// The memory limit for a program started from a test: sanitized builds keep shadow memory and
// quarantine, so the same program takes several times as much.
long TestMemoryLimitKb(long plainKb);
