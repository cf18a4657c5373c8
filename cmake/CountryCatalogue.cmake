# The country catalogue's table, generated at build time from the system's
# ISO 3166-1 table (Debian iso-codes) and the telephone numbering metadata
# (Debian libphonenumber-dev), never downloaded.
#   kavori_add_country_catalogue(<target>)
set(KAVORI_ISO_3166_JSON "/usr/share/iso-codes/json/iso_3166-1.json" CACHE FILEPATH
    "ISO 3166-1 table of the iso-codes package")
if(NOT EXISTS "${KAVORI_ISO_3166_JSON}")
  message(FATAL_ERROR "${KAVORI_ISO_3166_JSON} is missing: install iso-codes (scripts/setup)")
endif()
find_path(KAVORI_PHONENUMBER_INCLUDE phonenumbers/phonenumberutil.h REQUIRED)
find_library(KAVORI_PHONENUMBER_LIBRARY phonenumber REQUIRED)

function(kavori_add_country_catalogue target)
  if(NOT TARGET kavori_country_catalogue_gen)
    add_executable(kavori_country_catalogue_gen "${CMAKE_SOURCE_DIR}/tools/country_catalogue/country_catalogue_gen.cpp")
    target_include_directories(kavori_country_catalogue_gen PRIVATE "${KAVORI_PHONENUMBER_INCLUDE}")
    target_link_libraries(kavori_country_catalogue_gen PRIVATE Qt6::Core "${KAVORI_PHONENUMBER_LIBRARY}")
    set_target_properties(kavori_country_catalogue_gen PROPERTIES AUTOMOC OFF)
  endif()
  set(generated "${CMAKE_CURRENT_BINARY_DIR}/generated/country_catalogue_data.cpp")
  add_custom_command(OUTPUT "${generated}"
    COMMAND kavori_country_catalogue_gen "${KAVORI_ISO_3166_JSON}" "${generated}"
    DEPENDS kavori_country_catalogue_gen "${KAVORI_ISO_3166_JSON}"
    COMMENT "Generating the country catalogue"
    VERBATIM)
  target_sources(${target} PRIVATE "${generated}")
endfunction()
