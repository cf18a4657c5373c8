kavori_add_test(core_country_catalogue_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/country_catalogue_test.cpp
  LIBS kavori_core)
target_include_directories(core_country_catalogue_tests PRIVATE "${KAVORI_PHONENUMBER_INCLUDE}")
target_link_libraries(core_country_catalogue_tests PRIVATE "${KAVORI_PHONENUMBER_LIBRARY}")
target_compile_definitions(core_country_catalogue_tests PRIVATE KAVORI_ISO_3166_JSON="${KAVORI_ISO_3166_JSON}")
