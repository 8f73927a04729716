// Main of every test program: headless Qt and silent audio unless a test asks otherwise, and a
// temporary folder inside the build tree, so no test touches the user's own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TF_ASAN 1
#endif
#elif defined(__SANITIZE_ADDRESS__)
#define TF_ASAN 1
#endif

#ifdef TF_ASAN
// In the sanitized build these hold however the test is started (ctest, by hand, at discovery).
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=1:strict_string_checks=1:check_initialization_order=1:detect_stack_use_after_return=0";
}
extern "C" const char* __ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}
// Memory that libraries outside our code keep until exit is no leak of ours: fontconfig's
// configuration and pattern caches, loaded when Qt first lays out text.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
#endif

namespace {
void setVariable(const char* name, const char* value, bool overwrite)
{
    if (!overwrite && std::getenv(name))
        return;
#ifdef _WIN32
    _putenv_s(name, value);
#else
    setenv(name, value, 1);
#endif
}
} // namespace

int main(int argc, char** argv)
{
    setVariable("QT_QPA_PLATFORM", "offscreen", false);
    setVariable("SDL_AUDIODRIVER", "dummy", false);
    std::error_code ec;
    std::filesystem::create_directories(TF_TEST_TMP, ec);
    setVariable("TMPDIR", TF_TEST_TMP, false);
    setVariable("TEST_TMPDIR", TF_TEST_TMP, true);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
