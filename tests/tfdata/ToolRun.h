// Running the tfdata program from a test: a fresh folder per test, and its exit code and output.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

inline std::string ReadTextFile(const std::filesystem::path& f)
{
    std::ifstream in(f, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct TToolRun {
    int rc = -1;
    std::string out, err;
};

// An empty folder named after the running test.
inline std::filesystem::path ToolTestDir(const std::string& prefix)
{
    const std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / (prefix + test);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// tfdata with `args` (quoted by the caller as a shell would need), its output kept in `dir`.
inline TToolRun RunTfData(const std::filesystem::path& dir, const std::string& args)
{
    const std::string cmd = "'" + std::string(TF_PROGRAM_DIR) + "/tfdata' " + args + " >'" +
                            (dir / "out").string() + "' 2>'" + (dir / "err").string() +
                            "'; echo $? >'" + (dir / "rc").string() + "'";
    TToolRun r;
    if (std::system(cmd.c_str()) != 0)
        return r;
    r.rc = std::stoi(ReadTextFile(dir / "rc"));
    r.out = ReadTextFile(dir / "out");
    r.err = ReadTextFile(dir / "err");
    return r;
}
