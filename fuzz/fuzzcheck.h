#pragma once

// Stops the run at a broken promise, so that libFuzzer keeps the input that broke it.
inline void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}
