kavori_add_test(features_trash_screens_tests
  SOURCES trash/trash_screen_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/dev_backend/demo_store.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/dev_backend/routes_core.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/dev_backend/routes_business.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/dev_backend/routes_locations.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/dev_backend/routes_trash.cpp
  LIBS kavori_app_wiring kavori_feature_trash)
