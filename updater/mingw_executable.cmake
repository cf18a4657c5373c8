# Windows builds with the mingw-w64 cross compiler beside the Linux build.
# Debian has no Qt for mingw; what is built this way is plain C++ and Win32.

find_program(KAVORI_MINGW_CXX x86_64-w64-mingw32-g++-posix)
find_program(KAVORI_MINGW_WINDRES x86_64-w64-mingw32-windres)

# kavori_mingw_executable(<target> OUTPUT <file.exe> SOURCES ...
#                         [INCLUDES dir...] [COMPILE_FLAGS ...] [LINK_FLAGS ...]
#                         [RESOURCES file.rc...] [RESOURCE_DEPENDS file...])
# Compiles each source into its own object (so ccache keeps them) and links
# them into OUTPUT; <target> is part of the default build.
function(kavori_mingw_executable target)
  cmake_parse_arguments(ARG "" "OUTPUT"
    "SOURCES;INCLUDES;COMPILE_FLAGS;LINK_FLAGS;RESOURCES;RESOURCE_DEPENDS" ${ARGN})
  set(object_dir "${CMAKE_CURRENT_BINARY_DIR}/${target}.objs")
  file(MAKE_DIRECTORY "${object_dir}")
  get_filename_component(output_dir "${ARG_OUTPUT}" DIRECTORY)
  file(MAKE_DIRECTORY "${output_dir}")

  set(include_flags)
  foreach(dir IN LISTS ARG_INCLUDES)
    list(APPEND include_flags "-I${dir}")
  endforeach()

  set(objects)
  foreach(source IN LISTS ARG_SOURCES)
    get_filename_component(source "${source}" ABSOLUTE)
    file(RELATIVE_PATH name "${CMAKE_SOURCE_DIR}" "${source}")
    string(MAKE_C_IDENTIFIER "${name}" stem)
    set(object "${object_dir}/${stem}.o")
    add_custom_command(OUTPUT "${object}"
      COMMAND ${KAVORI_CCACHE} "${KAVORI_MINGW_CXX}" -std=c++20 -O2 -Wall -Wextra -Wno-unused-parameter
              ${include_flags} ${ARG_COMPILE_FLAGS} -MD -MF "${object}.d" -c "${source}" -o "${object}"
      DEPENDS "${source}"
      DEPFILE "${object}.d"
      COMMENT "Compiling ${name} for Windows"
      VERBATIM)
    list(APPEND objects "${object}")
  endforeach()

  foreach(resource IN LISTS ARG_RESOURCES)
    get_filename_component(resource "${resource}" ABSOLUTE)
    get_filename_component(resource_dir "${resource}" DIRECTORY)
    get_filename_component(stem "${resource}" NAME_WE)
    set(object "${object_dir}/${stem}_rc.o")
    add_custom_command(OUTPUT "${object}"
      COMMAND "${KAVORI_MINGW_WINDRES}" -I "${resource_dir}" -O coff -i "${resource}" -o "${object}"
      DEPENDS "${resource}" ${ARG_RESOURCE_DEPENDS}
      COMMENT "Compiling ${stem}.rc for Windows"
      VERBATIM)
    list(APPEND objects "${object}")
  endforeach()

  add_custom_command(OUTPUT "${ARG_OUTPUT}"
    COMMAND "${KAVORI_MINGW_CXX}" ${objects} -o "${ARG_OUTPUT}" ${ARG_LINK_FLAGS}
    DEPENDS ${objects}
    COMMENT "Linking ${ARG_OUTPUT}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS "${ARG_OUTPUT}")
  set_target_properties(${target} PROPERTIES KAVORI_OUTPUT "${ARG_OUTPUT}")
endfunction()
