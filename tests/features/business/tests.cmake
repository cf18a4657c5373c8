kavori_add_test(features_business_model_tests
  SOURCES business/business_model_test.cpp business/pdf_models_test.cpp
  LIBS kavori_feature_business)
kavori_add_test(features_business_tests
  SOURCES business/business_repository_test.cpp business/business_notifier_test.cpp
  LIBS kavori_feature_business)
