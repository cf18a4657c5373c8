kavori_test_sources(features_trash_tests
  SOURCES trash/trash_screen_test.cpp trash/trash_fields_test.cpp
  LIBS kavori_demo_backend kavori_app_wiring kavori_feature_trash)
