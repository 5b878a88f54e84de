#pragma once

// What a harness holds true of every input; a broken promise aborts, so that
// libFuzzer keeps the input and the replay test fails on it.

#include <cstdio>
#include <cstdlib>

#define FUZZ_REQUIRE(cond)                                                                                             \
    do {                                                                                                               \
        if (!(cond)) {                                                                                                 \
            std::fprintf(stderr, "%s:%d: broken: %s\n", __FILE__, __LINE__, #cond);                                    \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (0)
