# The whole-file reader of orvanta-check, with its sources instrumented for coverage.
orvanta_fuzz_target(fuzz_reader fuzz_reader.cpp)
target_link_libraries(fuzz_reader PRIVATE orvanta_check)
orvanta_fuzz_instrument(orvanta_check)
orvanta_fuzz_target(fuzz_report fuzz_report.cpp)
target_link_libraries(fuzz_report PRIVATE orvanta_check)
orvanta_fuzz_target(fuzz_inplace fuzz_inplace.cpp)
target_link_libraries(fuzz_inplace PRIVATE orvanta_check)
