# A short fuzzing run of every reader of outside files, so that a regression shows in CI: a few
# thousand inputs each from the seeds, enough to walk every reader's paths once. The clang build
# lives in a folder of its own inside this build; scripts/fuzz does the long runs.
add_test(NAME fuzz_readers COMMAND ${PROJECT_SOURCE_DIR}/scripts/fuzz --smoke 3000 ${CMAKE_BINARY_DIR}/fuzz)
set_tests_properties(fuzz_readers PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 1500
                     ENVIRONMENT "TZ=Asia/Kathmandu;FUZZ_JOBS=2")
