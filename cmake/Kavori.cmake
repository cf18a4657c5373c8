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
# A GoogleTest executable; each test case runs as its own CTest test, in its own
# HOME, XDG folders and TMPDIR (see tests/support/test_main.cpp). The target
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
  # The properties reach each discovered test as one flat list of names and
  # values, so each value is a single word (a list would be cut apart).
  set(_props TIMEOUT ${ARG_TIMEOUT} ENVIRONMENT QT_QPA_PLATFORM=offscreen)
  list(LENGTH ARG_LABELS _label_count)
  if(_label_count GREATER 1)
    message(FATAL_ERROR "kavori_add_test(${name}): one label at most")
  elseif(ARG_LABELS)
    list(APPEND _props LABELS ${ARG_LABELS})
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${_props})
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
