kavori_test_sources(features_sms_tests
  SOURCES sms/sms_data_test.cpp
  LIBS kavori_feature_sms_records)
kavori_test_sources(features_sms_tests
  SOURCES sms/sms_screens_test.cpp
  LIBS kavori_demo_backend kavori_app_wiring kavori_feature_sms kavori_test_clock)
