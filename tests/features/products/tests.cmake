kavori_test_sources(features_products_tests
  SOURCES products/catalogue_records_test.cpp products/product_fields_test.cpp
  LIBS kavori_feature_products_records kavori_feature_pos)
kavori_test_sources(features_products_tests
  SOURCES products/product_repository_test.cpp
  LIBS kavori_feature_products SQLite::SQLite3)
kavori_test_sources(features_products_tests
  SOURCES products/product_notifier_test.cpp products/category_notifier_test.cpp products/product_form_record_test.cpp
    products/batch_pricing_test.cpp products/product_export_rules_test.cpp
  LIBS kavori_feature_products SQLite::SQLite3)
kavori_test_sources(features_products_tests
  SOURCES products/category_screens_test.cpp products/products_screen_test.cpp
    products/product_form_test.cpp products/commercial_settings_screen_test.cpp
    products/product_batches_card_test.cpp
  LIBS kavori_demo_backend kavori_app_wiring kavori_feature_products_screens)
kavori_test_sources(features_products_tests
  SOURCES products/product_detail_figures_test.cpp
  LIBS kavori_feature_product_detail)
kavori_test_sources(features_products_tests
  SOURCES products/product_detail_screen_test.cpp
  LIBS kavori_demo_backend kavori_app_wiring kavori_feature_product_detail)
kavori_test_sources(features_products_tests
  SOURCES products/product_export_screen_test.cpp products/scale_plu_export_sheet_test.cpp
  LIBS kavori_demo_backend kavori_app_wiring kavori_feature_catalogue_exports)
