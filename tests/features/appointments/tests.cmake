kavori_test_sources(features_appointments_tests
  SOURCES appointments/appointment_records_test.cpp appointments/appointment_notifier_test.cpp
          appointments/appointment_form_input_test.cpp
  LIBS kavori_feature_appointments_records)
kavori_test_sources(features_appointments_tests
  SOURCES appointments/appointments_screen_test.cpp appointments/appointment_form_test.cpp
          appointments/appointment_detail_test.cpp appointments/appointment_share_test.cpp
  LIBS kavori_demo_backend kavori_app_wiring kavori_feature_appointments kavori_feature_navigation)
