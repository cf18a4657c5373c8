kavori_add_test(features_locations_model_tests
  SOURCES locations/location_model_test.cpp
  LIBS kavori_feature_locations)
kavori_add_test(features_locations_tests
  SOURCES locations/location_repository_test.cpp locations/locations_notifier_test.cpp
  LIBS kavori_feature_locations)
kavori_add_test(features_locations_screens_tests
  SOURCES locations/locations_list_screen_test.cpp locations/location_form_screen_test.cpp
    locations/location_detail_screen_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/dev_backend/demo_store.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/dev_backend/routes_core.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/dev_backend/routes_business.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/dev_backend/routes_locations.cpp
  LIBS kavori_app_wiring kavori_feature_locations)
kavori_add_test(features_locations_detail_tests
  SOURCES locations/location_detail_notifier_test.cpp
  LIBS kavori_feature_locations)
