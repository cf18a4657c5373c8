kavori_test_sources(features_repairs_tests
  SOURCES repairs/repair_model_test.cpp repairs/repair_fields_test.cpp
  LIBS kavori_feature_repairs_records)
kavori_test_sources(features_repairs_tests
  SOURCES repairs/repair_notifier_test.cpp repairs/repair_config_test.cpp
  LIBS kavori_feature_repairs_records)
kavori_test_sources(features_repairs_tests
  SOURCES repairs/repair_intake_rules_test.cpp repairs/repair_detail_rules_test.cpp
  LIBS kavori_feature_repairs)
kavori_test_sources(features_repairs_tests
  SOURCES repairs/repairs_screen_test.cpp repairs/repair_config_screen_test.cpp repairs/repair_report_test.cpp
    repairs/repair_ledger_test.cpp
  LIBS kavori_demo_backend kavori_app_wiring kavori_feature_repairs)
kavori_test_sources(features_repairs_tests
  SOURCES repairs/repair_create_screen_test.cpp repairs/repair_detail_screen_test.cpp
  LIBS kavori_demo_backend kavori_app_wiring kavori_feature_repairs)
kavori_test_sources(features_repairs_tests
  SOURCES repairs/repair_item_cards_test.cpp
  LIBS kavori_feature_repairs)
kavori_test_sources(features_repairs_tests
  SOURCES repairs/repair_outsource_settings_test.cpp
  LIBS kavori_demo_backend kavori_app_wiring kavori_feature_repairs)
