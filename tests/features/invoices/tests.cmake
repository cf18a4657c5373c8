kavori_add_test(features_invoices_tests
  SOURCES invoices/document_totals_test.cpp invoices/invoice_model_test.cpp invoices/invoice_notifier_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/dev_backend/demo_store.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/dev_backend/routes_customers.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/dev_backend/routes_invoices.cpp
  LIBS kavori_feature_invoices_records)
kavori_add_test(features_invoices_screens_tests
  SOURCES invoices/invoice_ledger_test.cpp invoices/invoices_screen_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/dev_backend/demo_store.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/dev_backend/routes_core.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/dev_backend/routes_business.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/dev_backend/routes_locations.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/dev_backend/routes_customers.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/dev_backend/routes_invoices.cpp
  LIBS kavori_app_wiring kavori_feature_invoices)
