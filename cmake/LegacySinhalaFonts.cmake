# The two legacy Sinhala receipt fonts, built at build time from Noto Sans
# Sinhala (Debian fonts-noto-core, SIL Open Font License) by
# tools/legacy_sinhala_font/build_legacy_sinhala_font.py (python3-fonttools and
# hb-shape from libharfbuzz-bin), never downloaded. The target gets them as Qt
# resources under ":/assets/fonts/", the paths the receipt loads, so the program
# finds them wherever it runs; the install tree carries them with their licence
# in data/app_assets/assets/fonts.
#   kavori_add_legacy_sinhala_fonts(<target>)
set(KAVORI_NOTO_SINHALA_DIR "/usr/share/fonts/truetype/noto" CACHE PATH "Folder of NotoSansSinhala-*.ttf")
foreach(_w Regular Bold)
  if(NOT EXISTS "${KAVORI_NOTO_SINHALA_DIR}/NotoSansSinhala-${_w}.ttf")
    message(FATAL_ERROR "NotoSansSinhala-${_w}.ttf is missing: install fonts-noto-core (scripts/setup)")
  endif()
endforeach()

# The system's python3 carries the Debian fontTools; a python3 earlier on PATH may not.
if(NOT KAVORI_FONT_PYTHON)
  find_program(_kavori_path_python python3)
  foreach(_candidate /usr/bin/python3 "${_kavori_path_python}")
    if(_candidate AND EXISTS "${_candidate}")
      execute_process(COMMAND "${_candidate}" -c "import fontTools.subset, fontTools.pens.ttGlyphPen"
                      RESULT_VARIABLE _kavori_ft OUTPUT_QUIET ERROR_QUIET)
      if(_kavori_ft EQUAL 0)
        set(KAVORI_FONT_PYTHON "${_candidate}" CACHE FILEPATH "python3 with fontTools, for the receipt fonts")
        break()
      endif()
    endif()
  endforeach()
endif()
if(NOT KAVORI_FONT_PYTHON)
  message(FATAL_ERROR "No python3 with fontTools: install python3-fonttools (scripts/setup)")
endif()
find_program(KAVORI_HB_SHAPE hb-shape REQUIRED)

function(kavori_add_legacy_sinhala_fonts target)
  set(tool "${CMAKE_SOURCE_DIR}/tools/legacy_sinhala_font")
  set(converter "${CMAKE_SOURCE_DIR}/app/features/pos/domain/services/sinhala_fm_converter.cpp")
  set(out "${CMAKE_CURRENT_BINARY_DIR}/generated/legacy_sinhala")
  # asset file name | Noto weight | family | style
  set(fonts "0KDNAMAL Regular.ttf|Bold|Kavori Legacy Sinhala Bold|Bold"
            "FM-Abhaya-x.ttf|Regular|Kavori Legacy Sinhala|Regular")
  set(files)
  foreach(font IN LISTS fonts)
    string(REPLACE "|" ";" parts "${font}")
    list(GET parts 0 file)
    list(GET parts 1 weight)
    list(GET parts 2 family)
    list(GET parts 3 style)
    set(path "${out}/assets/fonts/${file}")
    add_custom_command(OUTPUT "${path}"
      COMMAND "${CMAKE_COMMAND}" -E make_directory "${out}/assets/fonts"
      COMMAND "${KAVORI_FONT_PYTHON}" "${tool}/build_legacy_sinhala_font.py"
              --converter "${converter}" --source "${KAVORI_NOTO_SINHALA_DIR}/NotoSansSinhala-${weight}.ttf"
              --family "${family}" --style "${style}" --out "${path}" --hb-shape "${KAVORI_HB_SHAPE}"
      DEPENDS "${tool}/build_legacy_sinhala_font.py" "${converter}"
              "${KAVORI_NOTO_SINHALA_DIR}/NotoSansSinhala-${weight}.ttf"
      COMMENT "Building the receipt font ${file}"
      VERBATIM)
    list(APPEND files "${path}")
  endforeach()
  set(licence "${out}/assets/fonts/OFL.txt")
  configure_file("${tool}/OFL.txt" "${licence}" COPYONLY)
  list(APPEND files "${licence}")
  qt_add_resources(${target} kavori_legacy_sinhala_fonts PREFIX "/" BASE "${out}" FILES ${files})
  install(FILES ${files} DESTINATION data/app_assets/assets/fonts)
endfunction()
