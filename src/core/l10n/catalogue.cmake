# The message catalogue: its C++ sources are generated at build time from catalogue/<code>.json by a small
# host program, so the texts are compiled constants and no script language is needed to build.
set(QUELLIX_L10N_LANGUAGES en ne hi bn es)
set(l10n_source_dir ${CMAKE_CURRENT_LIST_DIR})
set(l10n_generated_dir ${CMAKE_CURRENT_BINARY_DIR}/l10n_generated)
set(l10n_generated_test_dir ${CMAKE_CURRENT_BINARY_DIR}/l10n_generated_test)

# The generator is a program of its own; the area's source glob must not put it into the library.
get_target_property(l10n_sources quellix_core_l10n SOURCES)
list(FILTER l10n_sources EXCLUDE REGEX "/l10n/generator/")
set_property(TARGET quellix_core_l10n PROPERTY SOURCES ${l10n_sources})

add_executable(quellix_l10n_generator ${l10n_source_dir}/generator/catalogue_generator.cpp)
target_link_libraries(quellix_l10n_generator PRIVATE nlohmann_json::nlohmann_json quellix_warnings)
if(QUELLIX_QUICK_COMPILE)
  target_compile_options(quellix_l10n_generator PRIVATE ${quellix_quick_flags})
endif()

# A language file added later is picked up by the glob's re-check at the next build.
file(GLOB l10n_json_files CONFIGURE_DEPENDS ${l10n_source_dir}/catalogue/*.json)
set(l10n_outputs ${l10n_generated_dir}/core/l10n/app_localizations.h
                 ${l10n_generated_test_dir}/core/l10n/app_localizations_key_table.h)
set(l10n_generated_sources "")
foreach(code IN LISTS QUELLIX_L10N_LANGUAGES)
  list(APPEND l10n_outputs ${l10n_generated_dir}/core/l10n/app_localizations_${code}.h)
  list(APPEND l10n_generated_sources ${l10n_generated_dir}/core/l10n/app_localizations_${code}.cpp)
  if(NOT EXISTS ${l10n_source_dir}/catalogue/${code}.json)
    message(WARNING "Message catalogue: ${code}.json does not exist yet; that language is built with the English texts.")
  endif()
endforeach()

add_custom_command(
  OUTPUT ${l10n_outputs} ${l10n_generated_sources}
  COMMAND quellix_l10n_generator ${l10n_source_dir}/catalogue ${l10n_generated_dir} ${l10n_generated_test_dir}
  DEPENDS quellix_l10n_generator ${l10n_json_files}
  COMMENT "Generating the message catalogue"
  VERBATIM)

target_sources(quellix_core_l10n PRIVATE ${l10n_generated_sources} ${l10n_outputs})
target_include_directories(quellix_core_l10n PUBLIC ${l10n_generated_dir})

# The key table lets the tests compare every compiled text with the JSON files; only they see it. The tests
# also run the generator on broken catalogues.
function(quellix_l10n_attach_tests)
  if(TARGET quellix_core_l10n_tests)
    target_include_directories(quellix_core_l10n_tests PRIVATE ${PROJECT_BINARY_DIR}/src/core/l10n_generated_test)
    target_compile_definitions(quellix_core_l10n_tests PRIVATE
                               QUELLIX_L10N_CATALOGUE_DIR="${PROJECT_SOURCE_DIR}/src/core/l10n/catalogue"
                               QUELLIX_L10N_GENERATOR="$<TARGET_FILE:quellix_l10n_generator>")
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL quellix_l10n_attach_tests)
