#include "SweeperPayload.h"

// The file itself, byte for byte, between two symbols; TF_SWEEPER_PAYLOAD names it.
__asm__(".section .rodata.tf_sweeper,\"a\"\n"
        ".balign 16\n"
        ".local tf_sweeper_begin\n"
        "tf_sweeper_begin:\n"
        ".incbin \"" TF_SWEEPER_PAYLOAD "\"\n"
        ".local tf_sweeper_end\n"
        "tf_sweeper_end:\n"
        ".previous\n");

extern "C" __attribute__((visibility("hidden"))) const char tf_sweeper_begin[];
extern "C" __attribute__((visibility("hidden"))) const char tf_sweeper_end[];

std::string_view SweeperPayload()
{
    return {tf_sweeper_begin, std::size_t(tf_sweeper_end - tf_sweeper_begin)};
}
