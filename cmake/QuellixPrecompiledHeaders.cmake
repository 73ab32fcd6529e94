# Precompiled headers for the standard library, the JSON library, GoogleTest and Qt, one per kind of
# target, reused by every target of that kind (-DQUELLIX_PCH=ON).
#
# Off by default, as measured on the shared 8-core machine under the test preset's flags: the
# headers come to 120 to 225 MB with debug information and the sanitizers, and loading them costs
# about as much system time as they save in parsing (a model file 43 -> 39 CPU-seconds, a GoogleTest
# file 30 -> 31, a Qt widget file 8 -> 11). Worth measuring again on another machine. Off, the
# compiler cache shared between checkouts also keeps serving unchanged files from any of them: a
# precompiled header, different in every build folder, makes every file that uses it miss.
#
# Reuse needs the same compiler flags on both sides; GCC rejects a header built with other flags
# (-Winvalid-pch, an error under -Werror), so a mismatch shows at once.
option(QUELLIX_PCH "Use precompiled headers" OFF)

set(quellix_pch_std <algorithm> <array> <chrono> <cmath> <cstdint> <cstdio> <cstdlib> <exception> <filesystem>
    <functional> <map> <memory> <mutex> <optional> <set> <sstream> <stdexcept> <string> <string_view>
    <unordered_map> <utility> <variant> <vector>)
set(quellix_pch_qt <nlohmann/json.hpp> <QApplication> <QColor> <QFont> <QFrame> <QHBoxLayout> <QLabel> <QLineEdit>
    <QObject> <QPainter> <QPointer> <QPushButton> <QString> <QStringList> <QTimer> <QVBoxLayout> <QVariant>
    <QWidget>)
set(quellix_pch_dir ${CMAKE_BINARY_DIR}/pch)
file(MAKE_DIRECTORY ${quellix_pch_dir})

# Adds the target that compiles the headers of one kind. Qt makes libraries position-independent
# (-fPIC) and programs -fPIE, and a header built one way is refused the other, so the target is of
# the same type as the targets that reuse it: EXECUTABLE for programs.
function(quellix_add_pch_target name)
  cmake_parse_arguments(ARG "EXECUTABLE" "" "LIBS;HEADERS" ${ARGN})
  if(ARG_EXECUTABLE)
    file(CONFIGURE OUTPUT ${quellix_pch_dir}/${name}.cpp CONTENT "int main() { return 0; }\n")
    add_executable(${name} EXCLUDE_FROM_ALL ${quellix_pch_dir}/${name}.cpp)
  else()
    file(CONFIGURE OUTPUT ${quellix_pch_dir}/${name}.cpp CONTENT "// Compiles the precompiled headers.\n")
    add_library(${name} STATIC EXCLUDE_FROM_ALL ${quellix_pch_dir}/${name}.cpp)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} quellix_warnings)
  target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
endfunction()

if(QUELLIX_PCH)
  quellix_add_pch_target(quellix_pch_core LIBS nlohmann_json::nlohmann_json
                         HEADERS ${quellix_pch_std} <nlohmann/json.hpp>)
endif()

# Gives `target` the precompiled headers of `kind`: core (the standard library and JSON), tests
# (those and GoogleTest, for test programs), qt (those and the common Qt Widgets headers, for
# libraries) and qt_tests (the same and QtTest, for test programs). The kinds other than core are
# made on first use, so that a build without tests or without Qt does not look for them.
function(quellix_use_pch target kind)
  if(NOT QUELLIX_PCH)
    return()
  endif()
  set(pch quellix_pch_${kind})
  if(NOT TARGET ${pch})
    if(kind STREQUAL "tests")
      quellix_add_pch_target(${pch} EXECUTABLE LIBS nlohmann_json::nlohmann_json GTest::gtest GTest::gmock
                             HEADERS ${quellix_pch_std} <nlohmann/json.hpp> <gtest/gtest.h> <gmock/gmock.h>)
    elseif(kind STREQUAL "qt")
      quellix_add_pch_target(${pch} LIBS nlohmann_json::nlohmann_json Qt6::Widgets
                             HEADERS ${quellix_pch_std} ${quellix_pch_qt})
    elseif(kind STREQUAL "qt_tests")
      quellix_add_pch_target(${pch} EXECUTABLE LIBS nlohmann_json::nlohmann_json Qt6::Widgets Qt6::Test
                             HEADERS ${quellix_pch_std} ${quellix_pch_qt} <QSignalSpy> <QTest>)
    else()
      message(FATAL_ERROR "quellix_use_pch: unknown kind ${kind}")
    endif()
  endif()
  target_precompile_headers(${target} REUSE_FROM ${pch})
endfunction()
