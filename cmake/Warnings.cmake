# Our own targets link orvanta_warnings; third-party headers come in as SYSTEM and stay quiet.
add_library(orvanta_warnings INTERFACE)
target_compile_options(orvanta_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion
    -Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual -Werror)
