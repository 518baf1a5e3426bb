# Helpers that build each module once and assemble the two plug-ins from them.
#
#   galleyware_objects(<name> [PURE] SOURCES ... [LIBS ...])  a module of the toolbox
#   glossbank_objects(<name> [PURE] SOURCES ... [LIBS ...])   a module of the dictionary
#   galley_test(<name> SOURCES ... [LIBS ...])                 a GoogleTest executable registered with ctest
#   galley_write_test_binaries()                               lists the GoogleTest executables for a whole run
#   galley_unity(<target>...)                                  compiles a target's sources in batches (GALLEY_UNITY)
#   galley_pch(<target>)                                       precompiles the common standard headers (GALLEY_PCH)
#
# Each module is compiled once, into the object library <name>. The plug-in links every object library of its
# modules, so it keeps every translation unit (and so every static registration). The same objects are also
# archived as the static library <name>_lib, which tests and benchmarks link: they take only the objects they
# use, with the modules those need, and compile no module source of their own.
#
# LIBS names what a module's code calls: other modules (by <name>) and outside libraries. <name>_lib links
# the <module>_lib of every module named there, whichever order the areas are added in.
#
# PURE modules hold code that needs nothing of the host (geometry, tables, text codecs); they do not link the
# host library, so their unit tests run without it.

# With GALLEY_UNITY (the sanitize preset sets it), a target's sources are compiled GALLEY_UNITY_BATCH_SIZE at a
# time, each batch one translation unit: the headers they share are read, and the inline code they use compiled,
# once per batch instead of once per source. Sources of one target therefore share a namespace scope: names at file
# scope (in an unnamed namespace too) must differ between them. A source that cannot is left out of its target's
# batches with set_source_files_properties(<file> PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON).
function(galley_unity)
  if(GALLEY_UNITY)
    set_target_properties(${ARGN} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${GALLEY_UNITY_BATCH_SIZE})
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      foreach(target ${ARGN})
        # A source's class may hold a type of the source's unnamed namespace; in a batch the source is an
        # included file, which GCC takes for a header whose class every includer would define differently.
        target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
      endforeach()
    endif()
  endif()
endfunction()

# Precompiled headers (GALLEY_PCH, which the sanitize and default presets set): the standard headers most units
# include, and GoogleTest in the tests, are parsed once per target instead of once per unit; the tests share one. A
# build through ccache goes without them, since ccache would pass every unit that uses one on to the compiler. A GCC
# build at -O2 goes without them too: with the headers read first, GCC 12 reports bounds faults in string copies
# that cannot happen.
set(GALLEY_PCH_HEADERS <algorithm> <cmath> <filesystem> <functional> <map> <memory> <string> <vector>)
set(GALLEY_TEST_PCH_HEADERS ${GALLEY_PCH_HEADERS} <fstream> <gtest/gtest.h>)
if(GALLEY_PCH AND CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
  message(STATUS "Precompiled headers are off: the build runs through ccache")
  set(GALLEY_PCH OFF)
endif()

# Gives a target with many units the precompiled standard headers.
function(galley_pch target)
  if(GALLEY_PCH)
    target_precompile_headers(${target} PRIVATE ${GALLEY_PCH_HEADERS})
    target_compile_options(${target} PRIVATE -Wno-error=invalid-pch)
  endif()
endfunction()

define_property(GLOBAL PROPERTY GALLEYWARE_OBJECTS BRIEF_DOCS "toolbox object libraries" FULL_DOCS "x")
define_property(GLOBAL PROPERTY GLOSSBANK_OBJECTS BRIEF_DOCS "dictionary object libraries" FULL_DOCS "x")
define_property(GLOBAL PROPERTY GALLEY_MODULES BRIEF_DOCS "every module of both plug-ins" FULL_DOCS "x")
define_property(TARGET PROPERTY GALLEY_MODULE_LIBS BRIEF_DOCS "what a module's code calls" FULL_DOCS "x")

function(_galley_objects property name)
  cmake_parse_arguments(ARG "PURE" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} OBJECT ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  if(NOT ARG_PURE)
    target_link_libraries(${name} PUBLIC galleyhost)
  endif()
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  galley_warnings(${name})
  galley_unity(${name})
  set_property(GLOBAL APPEND PROPERTY ${property} ${name})

  # The archive of the same objects: nothing is compiled again.
  add_library(${name}_lib STATIC)
  target_link_libraries(${name}_lib PUBLIC ${name})
  if(NOT ARG_PURE)
    # An archive member may be taken for any symbol it defines (a template instance too), and with it the
    # registrations it makes: they need the frame's registration list.
    target_link_libraries(${name}_lib PUBLIC host_pluginframe_lib)
  endif()
  set_property(TARGET ${name}_lib PROPERTY GALLEY_MODULE_LIBS ${ARG_LIBS})
  set_property(GLOBAL APPEND PROPERTY GALLEY_MODULES ${name})
endfunction()

function(galleyware_objects name)
  _galley_objects(GALLEYWARE_OBJECTS ${name} ${ARGN})
endfunction()

function(glossbank_objects name)
  _galley_objects(GLOSSBANK_OBJECTS ${name} ${ARGN})
endfunction()

# Links each module's archive to the archives of the modules it calls, once every module is declared.
function(_galley_link_module_archives)
  get_property(modules GLOBAL PROPERTY GALLEY_MODULES)
  foreach(module ${modules})
    get_property(libs TARGET ${module}_lib PROPERTY GALLEY_MODULE_LIBS)
    foreach(lib ${libs})
      if(lib IN_LIST modules)
        target_link_libraries(${module}_lib PUBLIC ${lib}_lib)
      endif()
    endforeach()
  endforeach()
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
  _galley_link_module_archives()
  _galley_plugin(Galleyware2020 GALLEYWARE_OBJECTS)
  _galley_plugin(Glossbank2020 GLOSSBANK_OBJECTS)
endfunction()

# Options added to what the tests' own sources are compiled with, after the build type's (the default preset sets
# -O0: what it optimises is the code under test, in the host library, the modules and the plug-ins, while the
# tests' sources, most of its compile time, gain little from the optimiser).
set(GALLEY_TEST_COMPILE_OPTIONS "" CACHE STRING "Compile options of the tests' own sources, after the build type's")

# What every test executable is compiled with (and the precompiled headers the tests share).
function(_galley_test_settings name)
  target_compile_options(${name} PRIVATE ${GALLEY_TEST_COMPILE_OPTIONS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE
    GALLEY_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    GALLEY_PLUGIN_DIR="${GALLEY_PLUGIN_DIR}"
    GALLEY_TEST_OUTPUT_DIR="${CMAKE_BINARY_DIR}/test-output")
  galley_warnings(${name})
  galley_unity(${name})
endfunction()

# GALLEY_TEST_SHARDS (0 unless set): 0 registers every GoogleTest case as a ctest test of its own, run in a
# process of its own (what a developer picks with ctest -R); a number N registers each test binary as N ctest tests
# instead, each running a share of its cases in one process (what scripts/test.sh runs under the sanitizers).
set(GALLEY_TEST_SHARDS 0 CACHE STRING "ctest tests per GoogleTest binary (0: one per test case)")

function(galley_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  _galley_test_settings(${name})
  if(GALLEY_PCH)
    # The tests' headers are precompiled once, by a program compiled as every test is and defining nothing more
    # (a header precompiled with a macro a test lacks is refused); a test whose flags still differ compiles
    # without it, with a warning.
    if(NOT TARGET galley_test_headers)
      file(WRITE ${CMAKE_BINARY_DIR}/galley_test_headers.cpp "int main() { return 0; }\n")
      add_executable(galley_test_headers EXCLUDE_FROM_ALL ${CMAKE_BINARY_DIR}/galley_test_headers.cpp)
      target_link_libraries(galley_test_headers PRIVATE GTest::gtest GTest::gmock GTest::gtest_main)
      _galley_test_settings(galley_test_headers)
      target_precompile_headers(galley_test_headers PRIVATE ${GALLEY_TEST_PCH_HEADERS})
      target_compile_options(galley_test_headers PRIVATE -Wno-error=invalid-pch)
    endif()
    target_precompile_headers(${name} REUSE_FROM galley_test_headers)
    target_compile_options(${name} PRIVATE -Wno-error=invalid-pch)
  endif()
  if(GALLEY_TEST_SHARDS GREATER 0)
    # The binary runs whole in GALLEY_TEST_SHARDS processes, each taking its share of the tests (GoogleTest's
    # sharding): a sanitizer starts, and the plug-ins load, once per shard instead of once per test. A failing
    # test is named in its shard's output ("[  FAILED  ]", or the "[ RUN      ]" line before a sanitizer's report).
    math(EXPR last "${GALLEY_TEST_SHARDS} - 1")
    foreach(shard RANGE ${last})
      add_test(NAME ${name}.shard${shard} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
      set_tests_properties(${name}.shard${shard} PROPERTIES LABELS unit
        ENVIRONMENT "GTEST_TOTAL_SHARDS=${GALLEY_TEST_SHARDS};GTEST_SHARD_INDEX=${shard}")
    endforeach()
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS unit)
  endif()
  # Listed for scripts/test-binaries.sh, which runs each binary whole: "folder<TAB>binary", the folder the
  # tests of ctest run in.
  set_property(GLOBAL APPEND PROPERTY GALLEY_TEST_BINARIES "${CMAKE_CURRENT_BINARY_DIR}	$<TARGET_FILE:${name}>")
endfunction()

# Writes BUILD/test-binaries.txt, one line per GoogleTest binary, once every test is declared.
function(galley_write_test_binaries)
  get_property(binaries GLOBAL PROPERTY GALLEY_TEST_BINARIES)
  list(JOIN binaries "\n" lines)
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/test-binaries.txt CONTENT "${lines}\n")
endfunction()

# Writes BUILD/link-lists.json, what every target of the project links, for the layering check
# (tests/check_layers.py): one JSON object a line with the target's name, the folder that made it (relative to
# the source tree), the plug-in it is part of (a module of either plug-in, its archive, or the plug-in itself;
# empty for the rest) and the link items it names, as CMake holds them (generator expressions unexpanded).
function(_galley_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    _galley_targets_below(${sub} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(_galley_json_string value out)
  string(REPLACE "\\" "\\\\" value "${value}")
  string(REPLACE "\"" "\\\"" value "${value}")
  set(${out} "\"${value}\"" PARENT_SCOPE)
endfunction()

function(galley_write_link_lists)
  _galley_targets_below(${PROJECT_SOURCE_DIR} targets)
  set(plugin_of_Galleyware2020 Galleyware2020)
  set(plugin_of_Glossbank2020 Glossbank2020)
  get_property(toolbox GLOBAL PROPERTY GALLEYWARE_OBJECTS)
  get_property(dictionary GLOBAL PROPERTY GLOSSBANK_OBJECTS)
  foreach(module ${toolbox})
    set(plugin_of_${module} Galleyware2020)
    set(plugin_of_${module}_lib Galleyware2020)
  endforeach()
  foreach(module ${dictionary})
    set(plugin_of_${module} Glossbank2020)
    set(plugin_of_${module}_lib Glossbank2020)
  endforeach()
  set(lines "")
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "UTILITY")
      continue()
    endif()
    set(links "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(own ${target} LINK_LIBRARIES)
      if(own)
        list(APPEND links ${own})
      endif()
    endif()
    get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND links ${interface})
    endif()
    get_target_property(dir ${target} SOURCE_DIR)
    file(RELATIVE_PATH dir ${PROJECT_SOURCE_DIR} ${dir})
    set(items "")
    foreach(link ${links})
      if(link MATCHES "^::@")
        continue()  # CMake's mark of links named from another folder
      endif()
      _galley_json_string("${link}" item)
      list(APPEND items "${item}")
    endforeach()
    list(JOIN items ", " items)
    _galley_json_string("${target}" name)
    _galley_json_string("${dir}" folder)
    _galley_json_string("${plugin_of_${target}}" plugin)
    string(APPEND lines "{\"target\": ${name}, \"folder\": ${folder}, \"plugin\": ${plugin}, \"links\": [${items}]}\n")
  endforeach()
  file(WRITE ${CMAKE_BINARY_DIR}/link-lists.json "${lines}")
endfunction()
