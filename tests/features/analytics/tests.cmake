kavori_add_test(features_analytics_tests
  SOURCES analytics/analytics_fields_test.cpp
  LIBS kavori_feature_analytics)
