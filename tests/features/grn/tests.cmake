kavori_test_sources(features_grn_tests
  SOURCES grn/grn_fields_test.cpp grn/grn_notifier_test.cpp grn/grn_detail_rules_test.cpp
    grn/grn_wizard_rules_test.cpp grn/grn_card_rules_test.cpp
  LIBS kavori_feature_grn kavori_feature_products_records)
kavori_test_sources(features_grn_tests
  SOURCES grn/grns_screen_test.cpp grn/grn_approval_screen_test.cpp grn/grn_detail_screen_test.cpp
    grn/grn_create_screen_test.cpp
  LIBS kavori_demo_backend kavori_app_wiring kavori_feature_grn_screens kavori_test_clock
    kavori_feature_vendors)
