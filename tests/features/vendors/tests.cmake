kavori_test_sources(features_vendors_tests
  SOURCES vendors/vendor_notifier_test.cpp
  LIBS kavori_feature_vendors_records)
