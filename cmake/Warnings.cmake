# Our own targets link orvanta_warnings; third-party headers come in as SYSTEM and stay quiet.
# Warnings are errors only where we choose it (the dev, asan and fuzz presets, and so CI): a
# user's plain build must not fail on a warning that a newer compiler learns.
option(ORVANTA_WERROR "Treat compiler warnings as errors" OFF)

add_library(orvanta_warnings INTERFACE)
target_compile_options(orvanta_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion
    -Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual
    $<$<BOOL:${ORVANTA_WERROR}>:-Werror>)
