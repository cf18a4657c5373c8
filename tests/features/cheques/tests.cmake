kavori_test_sources(features_cheques_tests
  SOURCES cheques/cheque_records_test.cpp
  LIBS kavori_feature_cheques_records)
kavori_test_sources(features_cheques_tests
  SOURCES cheques/cheque_screens_test.cpp
  LIBS kavori_demo_backend kavori_app_wiring kavori_feature_cheques)
