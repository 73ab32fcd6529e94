# CI's check of the readers of outside files: each fuzz target linked with a plain driver
# (replay/replay_main.cpp) in the test build, with its compiler and sanitizers, that reads the
# seeds and a fixed set of inputs mutated from them. No coverage guidance and no second compiler,
# so it builds with the tests in seconds; scripts/fuzz does the long libFuzzer runs with clang.
add_library(fuzz_replay_support STATIC
  ${CMAKE_CURRENT_LIST_DIR}/replay/replay_main.cpp ${CMAKE_CURRENT_LIST_DIR}/support/fuzz_backup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/support/fuzz_workbook.cpp ${PROJECT_SOURCE_DIR}/tests/support/zip_builder.cpp)
target_include_directories(fuzz_replay_support PUBLIC ${CMAKE_CURRENT_LIST_DIR} ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(fuzz_replay_support PUBLIC quellix_core quellix_warnings)

set(quellix_fuzz_runs 5000)
foreach(name backup_plain backup_envelope xlsx_reader xlsx_parts records)
  add_executable(fuzz_replay_${name} ${CMAKE_CURRENT_LIST_DIR}/targets/${name}_fuzz.cpp)
  target_link_libraries(fuzz_replay_${name} PRIVATE fuzz_replay_support)
  if(name MATCHES "^xlsx_")
    set(dictionary xlsx.dict)
  else()
    set(dictionary json.dict)
  endif()
  add_test(NAME fuzz_readers.${name}
           COMMAND fuzz_replay_${name} ${CMAKE_CURRENT_LIST_DIR}/corpus/${name}
                   ${CMAKE_CURRENT_LIST_DIR}/dictionaries/${dictionary} ${quellix_fuzz_runs}
                   ${CMAKE_BINARY_DIR}/fuzz_failed_${name})
  set_tests_properties(fuzz_readers.${name} PROPERTIES ENVIRONMENT "TZ=Asia/Kathmandu")
endforeach()
