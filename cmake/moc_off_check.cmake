# Run by the build for a target whose AUTOMOC the configure step turned off (its
# files declared no QObject then): fails when one of them declares one now, so the
# next configure turns moc on for it. Arguments: TARGET, STAMP, and FILES (a file
# listing the target's files, one a line).
include("${CMAKE_CURRENT_LIST_DIR}/moc_macros.cmake")
file(STRINGS "${FILES}" _files)
foreach(f ${_files})
  file(STRINGS "${f}" _hits REGEX "${KAVORI_MOC_MACROS}" LIMIT_COUNT 1)
  if(_hits)
    message(FATAL_ERROR "${f} now declares a QObject, a gadget or a namespace for moc, but moc "
                        "is off for ${TARGET} since the last configure: run `cmake --preset dev` "
                        "(scripts/run and scripts/test do) and build again.")
  endif()
endforeach()
file(TOUCH "${STAMP}")
