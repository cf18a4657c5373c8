kavori_test_sources(features_grn_tests
  SOURCES grn/grn_fields_test.cpp
  LIBS kavori_feature_grn)
