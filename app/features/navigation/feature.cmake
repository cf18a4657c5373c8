# Navigation shell: the menu state, the sectioned menu, the desktop sidebar, the
# mobile drawer and bottom bar, the quick-create sheet and the shell frame.
set(_nav "${CMAKE_CURRENT_LIST_DIR}")
file(GLOB_RECURSE _nav_sources CONFIGURE_DEPENDS "${_nav}/*.h" "${_nav}/*.cpp")
list(SORT _nav_sources)
kavori_add_library(kavori_feature_navigation GUI
  SOURCES ${_nav_sources}
  LIBS kavori_core kavori_session kavori_feature_auth kavori_feature_business kavori_feature_locations_data
       kavori_feature_appointments_records kavori_feature_repairs_records kavori_feature_bookings_records)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_navigation)
