kavori_test_sources(shared_tests
  SOURCES widgets/currency_selector_card_test.cpp
  LIBS kavori_shared kavori_feature_business)
