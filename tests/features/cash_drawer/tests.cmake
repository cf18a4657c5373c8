kavori_add_test(features_cash_drawer_records_tests
  SOURCES cash_drawer/drawer_model_test.cpp
  LIBS kavori_feature_cash_drawer_records)
kavori_add_test(features_cash_drawer_holder_tests
  SOURCES cash_drawer/drawer_notifier_test.cpp cash_drawer/shift_gate_test.cpp
  LIBS kavori_feature_cash_drawer kavori_feature_dashboard kavori_feature_expenses)
kavori_add_test(features_cash_drawer_dialog_tests
  SOURCES cash_drawer/shift_start_dialog_test.cpp cash_drawer/drawer_counting_test.cpp
    cash_drawer/shift_close_dialog_test.cpp cash_drawer/shift_logout_guard_test.cpp
    cash_drawer/drawer_actions_test.cpp
  LIBS kavori_feature_cash_drawer)
kavori_add_test(features_cash_account_tests
  SOURCES cash_drawer/cash_account_test.cpp
  LIBS kavori_feature_cash_drawer_records)
kavori_add_test(features_cash_drawer_page_rules_tests
  SOURCES cash_drawer/drawer_page_rules_test.cpp
  LIBS kavori_feature_cash_drawer)
kavori_add_test(features_cash_drawer_page_tests
  SOURCES cash_drawer/cash_drawer_screen_test.cpp cash_drawer/eod_reconciliation_card_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/dev_backend/demo_store.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/dev_backend/routes_core.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/dev_backend/routes_business.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/dev_backend/routes_locations.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/dev_backend/routes_drawer.cpp
  LIBS kavori_app_wiring kavori_feature_cash_drawer)
kavori_add_test(features_cash_drawer_handover_tests
  SOURCES cash_drawer/handover_test.cpp
  LIBS kavori_feature_cash_drawer)
kavori_add_test(features_cash_drawer_handover_screens_tests
  SOURCES cash_drawer/handover_screens_test.cpp
  LIBS kavori_app_wiring kavori_feature_cash_drawer)
