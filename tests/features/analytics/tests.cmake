kavori_test_sources(features_analytics_tests
  SOURCES analytics/analytics_fields_test.cpp analytics/analytics_rules_test.cpp analytics/analytics_clients_test.cpp
          analytics/analytics_statement_test.cpp
  LIBS kavori_feature_analytics kavori_feature_cheques_records)
kavori_test_sources(features_analytics_tests
  SOURCES analytics/analytics_hub_test.cpp analytics/analytics_rankings_test.cpp analytics/analytics_pages_test.cpp
  LIBS kavori_demo_backend kavori_app_wiring kavori_feature_analytics_screens kavori_test_clock)
