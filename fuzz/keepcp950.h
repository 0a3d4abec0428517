#pragma once
#include <iconv.h>

// Descriptors held open for the whole run keep glibc's CP950 converter loaded; otherwise every
// conversion maps and unmaps it again, which under the sanitizers costs most of the run time.
// Called from LLVMFuzzerInitialize.
inline void keepCp950Loaded()
{
    static const iconv_t decoder = iconv_open("UTF-8", "CP950");
    static const iconv_t encoder = iconv_open("CP950", "UTF-16LE");
    (void)decoder;
    (void)encoder;
}
