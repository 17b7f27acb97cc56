# A short run of the libFuzzer targets of fuzz/ over their seed corpus. They are built by
# fuzz/run.sh with clang in a folder of their own (the main build uses GCC); without clang++
# and libFuzzer the test reports itself skipped.
add_test(NAME fuzz_smoke COMMAND ${CMAKE_SOURCE_DIR}/fuzz/run.sh ${CMAKE_BINARY_DIR}/fuzz smoke)
set_tests_properties(fuzz_smoke PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 900)
