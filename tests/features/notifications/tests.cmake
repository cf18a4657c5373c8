kavori_add_test(features_notifications_tests
  SOURCES notifications/notification_provider_test.cpp
  LIBS kavori_feature_notifications)
kavori_add_test(features_notifications_screens_tests
  SOURCES notifications/notifications_screen_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/dev_backend/demo_store.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/dev_backend/routes_core.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/dev_backend/routes_business.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/dev_backend/routes_locations.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/dev_backend/routes_support.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/dev_backend/routes_notifications.cpp
  LIBS kavori_app_wiring kavori_feature_notifications)
