// Built into every program and test program of the sanitized build (see tf_sanitize_programs), so
// a program started by a test reports under the same rules as the test itself, however it is
// started (ctest, by hand, at discovery, as a child process).
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=1:strict_string_checks=1:check_initialization_order=1:detect_stack_use_"
           "after_return=0";
}

extern "C" const char* __ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}

// Memory that libraries outside our code keep until exit is no leak of ours: fontconfig's
// configuration and pattern caches, loaded when text is first laid out.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
