# Helpers that fix the defaults of each kind of target once, so that a folder's
# CMakeLists.txt is only its source list.

# A tree built with AddressSanitizer and UndefinedBehaviorSanitizer (the "asan"
# preset): scripts/test runs the core tests in it after the main suite.
option(KAVORI_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(KAVORI_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Shared precompiled headers: one for non-GUI code, one for GUI code (tests have a
# third, kavori_pch_test, defined with the test support).
add_library(kavori_pch_core STATIC "${CMAKE_CURRENT_LIST_DIR}/pch_dummy.cpp")
target_link_libraries(kavori_pch_core PUBLIC Qt6::Core Qt6::Network QCoro6::Core QCoro6::Network)
target_precompile_headers(kavori_pch_core PRIVATE "${CMAKE_CURRENT_LIST_DIR}/pch_core.h")

add_library(kavori_pch_gui STATIC "${CMAKE_CURRENT_LIST_DIR}/pch_dummy.cpp")
target_link_libraries(kavori_pch_gui PUBLIC Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Network QCoro6::Core QCoro6::Network)
target_precompile_headers(kavori_pch_gui PRIVATE "${CMAKE_CURRENT_LIST_DIR}/pch_gui.h")

function(_kavori_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()

# The dev tree builds the app's layers as shared libraries, so each test program
# links against them instead of copying every layer into itself; the release and
# benchmark trees keep static layers inside the one app module.
option(KAVORI_SHARED_LAYERS "Build the app's layers as shared libraries (dev tree)" OFF)

# kavori_add_library(<name> [GUI] SOURCES ... [LIBS ...] [PUBLIC_INCLUDE dir])
# A library of the app (static, or shared with KAVORI_SHARED_LAYERS); GUI selects
# the widgets precompiled header.
function(kavori_add_library name)
  cmake_parse_arguments(ARG "GUI" "" "SOURCES;LIBS" ${ARGN})
  if(KAVORI_SHARED_LAYERS)
    add_library(${name} SHARED ${ARG_SOURCES})
    # No "<name>_EXPORTS" macro: the objects keep the flags of the static build, so
    # they share the compile cache and the precompiled headers with it.
    set_target_properties(${name} PROPERTIES DEFINE_SYMBOL "")
    install(TARGETS ${name} LIBRARY DESTINATION .)
  else()
    add_library(${name} STATIC ${ARG_SOURCES})
  endif()
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  if(ARG_GUI)
    target_link_libraries(${name} PUBLIC Qt6::Widgets)
    target_precompile_headers(${name} REUSE_FROM kavori_pch_gui)
  else()
    target_precompile_headers(${name} REUSE_FROM kavori_pch_core)
  endif()
  _kavori_warnings(${name})
endfunction()

# kavori_add_test(<name> SOURCES ... [LIBS ...] [LABELS name] [TIMEOUT s])
# A GoogleTest executable; each of its suites runs as one CTest test, one process,
# and each test case in its own fresh HOME, XDG folders and TMPDIR (see
# tests/support/test_main.cpp). TIMEOUT is per test case; a suite has the sum. The target
# kavori_core_tests builds the programs declared under tests/core (the sanitizer
# tree builds and runs only those).
function(kavori_add_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  if(NOT TARGET kavori_core_tests)
    add_custom_target(kavori_core_tests)
  endif()
  if(CMAKE_CURRENT_SOURCE_DIR STREQUAL "${CMAKE_SOURCE_DIR}/tests/core")
    add_dependencies(kavori_core_tests ${name})
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
  target_link_libraries(${name} PRIVATE kavori_test_support ${ARG_LIBS})
  # GoogleTest and the test back end over the GUI header (tests/support/CMakeLists.txt).
  target_precompile_headers(${name} REUSE_FROM kavori_pch_test)
  _kavori_warnings(${name})
  list(LENGTH ARG_LABELS _label_count)
  if(_label_count GREATER 1)
    message(FATAL_ERROR "kavori_add_test(${name}): one label at most")
  endif()
  # One CTest test per suite: each suite runs in one process (its test cases one
  # after the other, each in fresh folders), listed when CTest starts. One test
  # case alone: run the program with --gtest_filter=<Suite>.<Case>.
  set(_suites_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake")
  file(GENERATE OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/${name}_include-$<CONFIG>.cmake" CONTENT
"set(TEST_EXECUTABLE \"$<TARGET_FILE:${name}>\")
set(CTEST_FILE \"${_suites_file}\")
set(TEST_TARGET ${name})
set(TEST_TIMEOUT ${ARG_TIMEOUT})
set(TEST_LABELS \"${ARG_LABELS}\")
set(TEST_WORKDIR \"${CMAKE_CURRENT_BINARY_DIR}\")
if(NOT EXISTS \"\${CTEST_FILE}\" OR \"\${TEST_EXECUTABLE}\" IS_NEWER_THAN \"\${CTEST_FILE}\")
  include(\"${CMAKE_SOURCE_DIR}/cmake/discover_suites.cmake\")
endif()
include(\"\${CTEST_FILE}\")
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES
               "${CMAKE_CURRENT_BINARY_DIR}/${name}_include-${CMAKE_BUILD_TYPE}.cmake")
endfunction()

# kavori_test_sources(<program> SOURCES ... [LIBS ...] [DEFINITIONS ...] [INCLUDES ...] [DEPENDS ...])
# Adds test files to one of the larger test programs (one per floor, one per
# feature): each file keeps its own test names, and each suite still runs as its
# own CTest test. DEFINITIONS and INCLUDES apply to these
# files only; DEPENDS names targets the program needs built before it runs (the
# helper programs a test starts). kavori_add_test_programs(), called once in the
# same folder after every fragment, makes the programs.
function(kavori_test_sources program)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;DEFINITIONS;INCLUDES;DEPENDS" ${ARGN})
  set(_abs)
  foreach(s ${ARG_SOURCES})
    get_filename_component(s "${s}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    list(APPEND _abs "${s}")
  endforeach()
  if(ARG_DEFINITIONS)
    set_property(SOURCE ${_abs} APPEND PROPERTY COMPILE_DEFINITIONS ${ARG_DEFINITIONS})
  endif()
  # The compiler's own include folders (/usr/include) are left out, as CMake leaves
  # them out of a target's: given again with -I, they break the standard headers'
  # #include_next.
  if(ARG_INCLUDES AND CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
    list(REMOVE_ITEM ARG_INCLUDES ${CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES})
  endif()
  if(ARG_INCLUDES)
    set_property(SOURCE ${_abs} APPEND PROPERTY INCLUDE_DIRECTORIES ${ARG_INCLUDES})
  endif()
  set_property(DIRECTORY APPEND PROPERTY KAVORI_TEST_PROGRAMS ${program})
  set_property(DIRECTORY APPEND PROPERTY KAVORI_TEST_${program}_SOURCES ${_abs})
  set_property(DIRECTORY APPEND PROPERTY KAVORI_TEST_${program}_LIBS ${ARG_LIBS})
  set_property(DIRECTORY APPEND PROPERTY KAVORI_TEST_${program}_DEPENDS ${ARG_DEPENDS})
endfunction()

function(kavori_add_test_programs)
  get_property(_programs DIRECTORY PROPERTY KAVORI_TEST_PROGRAMS)
  list(REMOVE_DUPLICATES _programs)
  foreach(p ${_programs})
    get_property(_srcs DIRECTORY PROPERTY KAVORI_TEST_${p}_SOURCES)
    get_property(_libs DIRECTORY PROPERTY KAVORI_TEST_${p}_LIBS)
    get_property(_deps DIRECTORY PROPERTY KAVORI_TEST_${p}_DEPENDS)
    list(REMOVE_DUPLICATES _srcs)
    if(_libs)
      list(REMOVE_DUPLICATES _libs)
    endif()
    kavori_add_test(${p} SOURCES ${_srcs} LIBS ${_libs})
    if(_deps)
      list(REMOVE_DUPLICATES _deps)
      add_dependencies(${p} ${_deps})
    endif()
  endforeach()
endfunction()

# kavori_add_plugin(<folder> SOURCES ... [LIBS ...])
# A native plug-in: a shared library beside the host program; its public header
# (include/<folder>/) holds its interface and its registration function.
function(kavori_add_plugin folder)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  set(target kavori_plugin_${folder})
  add_library(${target} SHARED ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}/include")
  target_link_libraries(${target} PUBLIC kavori_engine PRIVATE ${ARG_LIBS})
  _kavori_warnings(${target})
  install(TARGETS ${target} LIBRARY DESTINATION .)
  # Header-only view of the interface, for the app module and for tests' fakes.
  add_library(${target}_api INTERFACE)
  target_include_directories(${target}_api INTERFACE "${CMAKE_CURRENT_SOURCE_DIR}/include")
  target_link_libraries(${target}_api INTERFACE kavori_engine)
endfunction()

# kavori_include_fragments(<dir>...)
# Includes every *.cmake fragment of the given folders below the current source
# folder, in sorted order, into the caller's scope (a macro, so the fragments'
# list(APPEND ...) reach the caller).
macro(kavori_include_fragments)
  foreach(_kif_dir ${ARGN})
    file(GLOB _kif_fragments "${CMAKE_CURRENT_SOURCE_DIR}/${_kif_dir}/*.cmake")
    list(SORT _kif_fragments)
    foreach(_kif_f ${_kif_fragments})
      include("${_kif_f}")
    endforeach()
  endforeach()
endmacro()

# moc runs only for the targets that need it. CMAKE_AUTOMOC is on for every target;
# once every folder is read, each target's sources (and the header beside each
# source file, which AUTOMOC reads too) are searched for the meta-object macros,
# and AUTOMOC is turned off where there is none: most test programs and plug-ins
# have no QObject of their own, and each autogen target costs a moc scan of its
# files on every build and one more object to compile. A target whose AUTOMOC was turned off by hand while
# its files declare a QObject fails here. A file that gains one later, before the
# next configure, fails its target's build with a message that says so (instead of
# an "undefined reference to vtable" at the link).
include("${CMAKE_CURRENT_LIST_DIR}/moc_macros.cmake")

function(_kavori_moc_files target out)
  get_target_property(_srcs ${target} SOURCES)
  get_target_property(_dir ${target} SOURCE_DIR)
  set(_files)
  foreach(s ${_srcs})
    if(s MATCHES "\\$<")
      continue()
    endif()
    get_filename_component(s "${s}" ABSOLUTE BASE_DIR "${_dir}")
    get_source_file_property(_generated "${s}" TARGET_DIRECTORY ${target} GENERATED)
    if(_generated OR NOT EXISTS "${s}")
      # Made during the build: unknown here, so moc stays on.
      set(${out} "GENERATED" PARENT_SCOPE)
      return()
    endif()
    list(APPEND _files "${s}")
    if(s MATCHES "\\.(c|cc|cpp|cxx|C)$")
      get_filename_component(_d "${s}" DIRECTORY)
      get_filename_component(_n "${s}" NAME_WE)
      foreach(_ext h hh hpp hxx H)
        if(EXISTS "${_d}/${_n}.${_ext}")
          list(APPEND _files "${_d}/${_n}.${_ext}")
        endif()
      endforeach()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES _files)
  set(${out} "${_files}" PARENT_SCOPE)
endfunction()

function(_kavori_files_declaring_qobjects out)
  set(_found)
  foreach(f ${ARGN})
    file(STRINGS "${f}" _hits REGEX "${KAVORI_MOC_MACROS}" LIMIT_COUNT 1)
    if(_hits)
      list(APPEND _found "${f}")
    endif()
  endforeach()
  set(${out} "${_found}" PARENT_SCOPE)
endfunction()

function(_kavori_targets_below dir out)
  get_property(_targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  get_property(_subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(d ${_subdirs})
    _kavori_targets_below("${d}" _sub)
    list(APPEND _targets ${_sub})
  endforeach()
  set(${out} "${_targets}" PARENT_SCOPE)
endfunction()

function(_kavori_set_automoc)
  _kavori_targets_below("${CMAKE_SOURCE_DIR}" _targets)
  set(_check_script "${CMAKE_SOURCE_DIR}/cmake/moc_off_check.cmake")
  foreach(t ${_targets})
    get_target_property(_type ${t} TYPE)
    if(NOT _type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    _kavori_moc_files(${t} _files)
    if(_files STREQUAL "GENERATED")
      continue()
    endif()
    _kavori_files_declaring_qobjects(_declaring ${_files})
    get_target_property(_automoc ${t} AUTOMOC)
    if(_automoc AND NOT _declaring)
      set_target_properties(${t} PROPERTIES AUTOMOC OFF)
    elseif(NOT _automoc AND _declaring)
      list(JOIN _declaring "\n  " _list)
      message(FATAL_ERROR "${t} has AUTOMOC turned off, but these of its files declare a QObject, "
                          "a gadget or a namespace for moc:\n  ${_list}\nTurn AUTOMOC on for ${t}, "
                          "or move those classes out of it.")
    endif()
    if(_automoc AND NOT _declaring AND _files)
      # The build-time half: checks the files again whenever one of them changes.
      set(_stamp "${CMAKE_BINARY_DIR}/moc_off/${t}.stamp")
      list(JOIN _files "\n" _file_list)
      file(CONFIGURE OUTPUT "${CMAKE_BINARY_DIR}/moc_off/${t}.files" CONTENT "${_file_list}\n" @ONLY)
      add_custom_command(OUTPUT "${_stamp}"
        COMMAND "${CMAKE_COMMAND}" "-DTARGET=${t}" "-DSTAMP=${_stamp}"
                "-DFILES=${CMAKE_BINARY_DIR}/moc_off/${t}.files" -P "${_check_script}"
        DEPENDS ${_files} "${_check_script}"
        VERBATIM)
      add_custom_target(${t}_moc_off_check DEPENDS "${_stamp}")
      add_dependencies(${t} ${t}_moc_off_check)
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL _kavori_set_automoc)
