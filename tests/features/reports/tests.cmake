kavori_test_sources(features_reports_tests
  SOURCES reports/report_data_test.cpp reports/report_presentation_test.cpp
  LIBS kavori_feature_reports_records)
