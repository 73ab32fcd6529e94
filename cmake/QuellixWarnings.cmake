# Warnings and sanitizers shared by every target of the project.
add_library(quellix_warnings INTERFACE)
target_compile_options(quellix_warnings INTERFACE -Wall -Wextra -Wpedantic
  # GCC 12 reports false positives from these two inside the standard library (std::variant,
  # std::string, std::regex) at higher optimisation levels and under sanitizers.
  -Wno-maybe-uninitialized -Wno-restrict
  # GCC 12 also warns when a designated initializer leaves members to their default member
  # initialisers ({.message = "Saved"}), which is the point of them; later GCCs do not.
  -Wno-missing-field-initializers)
if(QUELLIX_WERROR)
  target_compile_options(quellix_warnings INTERFACE -Werror)
endif()
if(QUELLIX_SANITIZE)
  # The test build (QUELLIX_QUICK_COMPILE) checks for undefined behaviour in the core and the
  # stand-in, where the arithmetic of money, quantities, dates and bytes lives, and leaves it out
  # of the tests themselves and the desktop program. Those compile at -O0, where the checks are
  # not optimised away: the undefined-behaviour sanitizer adds about half again to their compile
  # time (a Qt widget batch: 104 s with the address sanitizer alone, 157 s with both), and they
  # are two thirds of what the test build compiles. Every target keeps the address sanitizer, and
  # every program links both runtimes. The shared precompiled header of the core follows the core.
  set(quellix_ubsan_here
      "$<OR:$<NOT:$<BOOL:${QUELLIX_QUICK_COMPILE}>>,$<PATH:IS_PREFIX,${PROJECT_SOURCE_DIR}/src/core,$<TARGET_PROPERTY:SOURCE_DIR>>,$<PATH:IS_PREFIX,${PROJECT_SOURCE_DIR}/src/backend,$<TARGET_PROPERTY:SOURCE_DIR>>,$<STREQUAL:$<TARGET_PROPERTY:NAME>,quellix_pch_core>>")
  target_compile_options(quellix_warnings INTERFACE
                         "$<IF:${quellix_ubsan_here},-fsanitize=address$<COMMA>undefined,-fsanitize=address>"
                         -fno-omit-frame-pointer "$<${quellix_ubsan_here}:-fno-sanitize-recover=undefined>")
  target_link_options(quellix_warnings INTERFACE -fsanitize=address,undefined)
endif()

# The test build compiles the tests and the desktop program without optimisation: their files
# are the heaviest (GoogleTest's and Qt's templates under the sanitizers) and compile about a
# quarter faster at -O0, while the core's engine areas, where the tests spend their time, keep the
# preset's -O1 (see QUELLIX_CORE_ENGINE_AREAS in src/core). Called at the top of those folders'
# CMakeLists.
#
# Without QUELLIX_QUICK_DEBUG_INFO (CI turns it off: scripts/test), those files also carry no
# debug information, which takes another fifth off their compile time and a good part off the
# links; a sanitizer's report then names their functions but not their lines.
set(quellix_quick_flags -O0)
if(NOT QUELLIX_QUICK_DEBUG_INFO)
  list(APPEND quellix_quick_flags -g0)
endif()
macro(quellix_quick_compile)
  if(QUELLIX_QUICK_COMPILE)
    add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:${quellix_quick_flags}>")
  endif()
endmacro()

# Adds one GoogleTest executable from all *_test.cpp files of a folder and registers it
# once per time zone given, so that code depending on the local zone is exercised twice.
# LATER_ZONES_FILTER, a GoogleTest filter, narrows the runs after the first zone (long tests
# that do not read the local zone need not run twice). SHARDS splits each zone's run into that
# many CTest cases (GoogleTest's sharding), so that a long program spreads over the cores and no
# one case nears the time limit on a small machine.
function(quellix_add_test_folder name folder)
  cmake_parse_arguments(ARG "" "LATER_ZONES_FILTER;SHARDS" "LIBS;ZONES" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*_test.cpp ${folder}/*_fixture.cpp ${folder}/fixtures/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main quellix_warnings)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  quellix_use_pch(${name} tests)
  if(NOT ARG_ZONES)
    set(ARG_ZONES "Asia/Kathmandu")
  endif()
  if(NOT ARG_SHARDS)
    set(ARG_SHARDS 1)
  endif()
  math(EXPR last_shard "${ARG_SHARDS} - 1")
  set(filter "")
  foreach(zone IN LISTS ARG_ZONES)
    string(REPLACE "/" "_" tag ${zone})
    foreach(shard RANGE ${last_shard})
      set(environment "TZ=${zone};QT_QPA_PLATFORM=offscreen")
      set(test_name ${name}.${tag})
      if(ARG_SHARDS GREATER 1)
        string(APPEND test_name ".${shard}")
        list(APPEND environment "GTEST_TOTAL_SHARDS=${ARG_SHARDS}" "GTEST_SHARD_INDEX=${shard}")
      endif()
      add_test(NAME ${test_name} COMMAND ${name} --gtest_brief=1 ${filter})
      set_tests_properties(${test_name} PROPERTIES ENVIRONMENT "${environment}" TIMEOUT 900)
    endforeach()
    if(ARG_LATER_ZONES_FILTER)
      set(filter "--gtest_filter=${ARG_LATER_ZONES_FILTER}")
    endif()
  endforeach()
endfunction()
