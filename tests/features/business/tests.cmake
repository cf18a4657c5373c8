kavori_test_sources(features_business_tests
  SOURCES business/business_model_test.cpp business/pdf_models_test.cpp business/business_fields_test.cpp
  LIBS kavori_feature_business)
kavori_test_sources(features_business_tests
  SOURCES business/business_repository_test.cpp business/business_notifier_test.cpp
  LIBS kavori_feature_business)
kavori_test_sources(features_business_tests
  SOURCES business/business_setup_rules_test.cpp business/business_setup_screen_test.cpp
    business/image_file_picker_test.cpp
  LIBS kavori_feature_business_setup kavori_plugin_file_open_dialog)
kavori_test_sources(features_business_tests
  SOURCES business/business_setup_demo_test.cpp
  LIBS kavori_demo_backend kavori_app_static)
