kavori_test_sources(features_auth_tests
  SOURCES auth/user_model_test.cpp auth/feature_gates_test.cpp auth/user_fields_test.cpp
  LIBS kavori_feature_auth kavori_session)
kavori_test_sources(features_auth_tests
  SOURCES auth/auth_repository_test.cpp auth/auth_session_test.cpp
  LIBS kavori_feature_auth kavori_feature_locations kavori_feature_pos)
kavori_test_sources(features_auth_tests
  SOURCES auth/app_lock_screen_test.cpp
  LIBS kavori_feature_auth kavori_feature_settings kavori_feature_locations kavori_feature_pos)
kavori_test_sources(features_auth_tests
  SOURCES auth/auth_screens_test.cpp auth/recovery_language_admin_screens_test.cpp auth/auth_form_keys_test.cpp
  LIBS kavori_app_wiring)
