# Helpers that assemble the two plug-ins from the object libraries their areas declare.
#
#   galleyware_objects(<name> [PURE] SOURCES ... [LIBS ...])  an object library of the toolbox
#   glossbank_objects(<name> [PURE] SOURCES ... [LIBS ...])   an object library of the dictionary
#   galley_test(<name> SOURCES ... [LIBS ...])                 a GoogleTest executable registered with ctest
#
# PURE object libraries hold code that needs nothing of the host (geometry, tables, text codecs); they do not
# link the host library, so their unit tests run without it.
#
# Object libraries keep every translation unit (and so every static registration); unit tests of pure
# code link the same object libraries, and the plug-ins are linked from all of them as modules.

define_property(GLOBAL PROPERTY GALLEYWARE_OBJECTS BRIEF_DOCS "toolbox object libraries" FULL_DOCS "x")
define_property(GLOBAL PROPERTY GLOSSBANK_OBJECTS BRIEF_DOCS "dictionary object libraries" FULL_DOCS "x")

function(_galley_objects property name)
  cmake_parse_arguments(ARG "PURE" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} OBJECT ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  if(NOT ARG_PURE)
    target_link_libraries(${name} PUBLIC galleyhost)
  endif()
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  galley_warnings(${name})
  set_property(GLOBAL APPEND PROPERTY ${property} ${name})
endfunction()

function(galleyware_objects name)
  _galley_objects(GALLEYWARE_OBJECTS ${name} ${ARGN})
endfunction()

function(glossbank_objects name)
  _galley_objects(GLOSSBANK_OBJECTS ${name} ${ARGN})
endfunction()

function(_galley_plugin target property)
  get_property(objects GLOBAL PROPERTY ${property})
  add_library(${target} MODULE)
  target_link_libraries(${target} PRIVATE host_pluginframe ${objects})
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${target}
                        LIBRARY_OUTPUT_DIRECTORY ${GALLEY_PLUGIN_DIR})
  # Only GetPlugIn is exported; everything else stays inside the plug-in.
  target_link_options(${target} PRIVATE -Wl,--no-undefined
                      -Wl,--version-script=${PROJECT_SOURCE_DIR}/host/pluginframe/exports.map)
endfunction()

function(galley_assemble_plugins)
  _galley_plugin(Galleyware2020 GALLEYWARE_OBJECTS)
  _galley_plugin(Glossbank2020 GLOSSBANK_OBJECTS)
endfunction()

function(galley_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    GALLEY_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    GALLEY_PLUGIN_DIR="${GALLEY_PLUGIN_DIR}"
    GALLEY_TEST_OUTPUT_DIR="${CMAKE_BINARY_DIR}/test-output")
  galley_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS unit)
endfunction()
