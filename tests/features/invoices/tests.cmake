kavori_test_sources(features_invoices_tests
  SOURCES invoices/document_totals_test.cpp invoices/invoice_model_test.cpp invoices/invoice_notifier_test.cpp
    invoices/invoice_fields_test.cpp
  LIBS kavori_demo_backend kavori_feature_invoices_records kavori_feature_quotations_records)
kavori_test_sources(features_invoices_tests
  SOURCES invoices/invoice_ledger_test.cpp invoices/invoices_screen_test.cpp invoices/invoice_form_test.cpp
    invoices/invoice_return_test.cpp invoices/invoice_history_test.cpp
  LIBS kavori_demo_backend kavori_app_wiring kavori_feature_invoices)
kavori_test_sources(features_invoices_tests
  SOURCES invoices/invoice_preview_test.cpp invoices/invoice_share_test.cpp invoices/invoice_detail_test.cpp
          invoices/invoice_flow_test.cpp
  LIBS kavori_demo_backend kavori_app_wiring kavori_feature_invoices)
