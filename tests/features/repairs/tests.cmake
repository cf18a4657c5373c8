kavori_test_sources(features_repairs_tests
  SOURCES repairs/repair_model_test.cpp repairs/repair_fields_test.cpp
  LIBS kavori_feature_repairs_records)
