kavori_add_test(features_locations_model_tests
  SOURCES locations/location_model_test.cpp
  LIBS kavori_feature_locations)
kavori_add_test(features_locations_tests
  SOURCES locations/location_repository_test.cpp locations/locations_notifier_test.cpp
  LIBS kavori_feature_locations)
