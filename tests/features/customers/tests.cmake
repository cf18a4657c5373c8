kavori_add_test(features_customers_tests
  SOURCES customers/customer_model_test.cpp customers/customer_notifier_test.cpp
  LIBS kavori_feature_customers_records)
kavori_add_test(features_customers_screens_tests
  SOURCES customers/customers_screen_test.cpp customers/customer_form_test.cpp customers/customer_detail_test.cpp customers/customer_ledger_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/dev_backend/demo_store.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/dev_backend/routes_core.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/dev_backend/routes_business.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/dev_backend/routes_locations.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/dev_backend/routes_customers.cpp
  LIBS kavori_app_wiring kavori_feature_customers)
kavori_add_test(features_customers_console_tests
  SOURCES customers/customer_metrics_test.cpp
  LIBS kavori_feature_customers)
