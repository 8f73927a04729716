// tfdata given what is not a regular file where it reads one: refused with the reason, in little
// time and memory (it once read /dev/zero until memory ran out, and waited on a pipe).
#include "BoundedRun.h"
#include "ToolRun.h"

#include <sys/stat.h>

TEST(TfDataInput, WhatIsNotARegularFileIsRefusedAtOnce)
{
    const std::filesystem::path dir = ToolTestDir("input-");
    const std::string pipe = (dir / "pipe").string(), folder = (dir / "folder").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::filesystem::create_directory(folder);
    const std::string out = (dir / "out.lmu").string();
    const std::string device = "no es un archivo normal (es un dispositivo o una tubería).";
    const struct {
        std::vector<std::string> Arguments;
        std::string File, Reason;
    } cases[] = {
        {{"dump", "/dev/zero"}, "/dev/zero", device},
        {{"validate", pipe}, pipe, device},
        {{"dump", folder}, folder, "es una carpeta, no un archivo."},
        {{"build", "/dev/zero", out}, "/dev/zero", device},
        {{"build", pipe, out}, pipe, device},
        {{"resave", pipe, out}, pipe, device},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Arguments[0] + " " + c.File);
        std::vector<std::string> argv = {std::string(TF_PROGRAM_DIR) + "/tfdata"};
        argv.insert(argv.end(), c.Arguments.begin(), c.Arguments.end());
        const TBoundedRun run = RunBounded(argv, {10000, TestMemoryLimitKb(100 * 1024)});
        EXPECT_TRUE(run.Finished()) << run.Describe();
        EXPECT_EQ(run.Status, 1);
        EXPECT_EQ(run.Err, "tfdata: No se pudo leer el archivo " + c.File + ": " + c.Reason + "\n");
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}
