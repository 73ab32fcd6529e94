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
  target_compile_options(quellix_warnings INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                         -fno-sanitize-recover=undefined)
  target_link_options(quellix_warnings INTERFACE -fsanitize=address,undefined)
endif()

# The test build compiles the tests and the desktop program without optimisation: their files
# are the heaviest (GoogleTest's and Qt's templates under the sanitizers) and compile about a
# quarter faster at -O0, while the core's engine areas, where the tests spend their time, keep the
# preset's -O1 (see QUELLIX_CORE_ENGINE_AREAS in src/core). Called at the top of those folders'
# CMakeLists.
macro(quellix_quick_compile)
  if(QUELLIX_QUICK_COMPILE)
    add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-O0>)
  endif()
endmacro()

# Adds one GoogleTest executable from all *_test.cpp files of a folder and registers it
# once per time zone given, so that code depending on the local zone is exercised twice.
function(quellix_add_test_folder name folder)
  cmake_parse_arguments(ARG "" "" "LIBS;ZONES" ${ARGN})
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
  foreach(zone IN LISTS ARG_ZONES)
    string(REPLACE "/" "_" tag ${zone})
    add_test(NAME ${name}.${tag} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${name}.${tag} PROPERTIES ENVIRONMENT "TZ=${zone};QT_QPA_PLATFORM=offscreen"
                         TIMEOUT 900)
  endforeach()
endfunction()
