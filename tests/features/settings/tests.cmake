kavori_add_test(features_settings_security_tests
  SOURCES settings/security_notifier_test.cpp
  LIBS kavori_feature_settings kavori_plugin_user_verification)
kavori_add_test(features_settings_screens_tests
  SOURCES settings/settings_screen_test.cpp settings/currency_settings_test.cpp settings/support_tickets_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/dev_backend/demo_store.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/dev_backend/routes_support.cpp
  LIBS kavori_feature_settings_screens kavori_feature_navigation)
