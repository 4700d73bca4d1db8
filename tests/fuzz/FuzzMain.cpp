// libFuzzer's entry for one target, chosen when the executable is built.
#include "FuzzTargets.h"

#ifndef ZENDOLYN_FUZZ_FUNCTION
#error "ZENDOLYN_FUZZ_FUNCTION names the fuzz function of this executable"
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzz::ZENDOLYN_FUZZ_FUNCTION(data, size);
}
