kavori_test_sources(features_pos_tests SOURCES pos/pos_hive_service_test.cpp LIBS kavori_feature_pos kavori_test_clock)
kavori_test_sources(features_pos_tests SOURCES pos/pos_product_test.cpp pos/pos_local_fields_test.cpp
  pos/pos_scan_lookup_test.cpp LIBS kavori_feature_pos)
kavori_test_sources(features_pos_tests
  SOURCES pos/cart_state_test.cpp pos/cart_notifier_test.cpp pos/cart_hold_and_stock_test.cpp
          pos/cart_checkout_test.cpp
  LIBS kavori_feature_pos_cart SQLite::SQLite3)
kavori_test_sources(features_pos_tests
  SOURCES pos/pos_sale_record_test.cpp pos/pos_sale_number_test.cpp
  LIBS kavori_feature_pos)
kavori_test_sources(features_pos_tests
  SOURCES pos/pos_repository_test.cpp pos/pos_sale_queue_test.cpp
  LIBS kavori_feature_pos SQLite::SQLite3)
kavori_test_sources(features_pos_tests SOURCES pos/pos_sale_input_test.cpp LIBS kavori_feature_pos_screen)
kavori_test_sources(features_pos_tests SOURCES pos/product_grid_test.cpp LIBS kavori_feature_pos_screen)
kavori_test_sources(features_pos_tests SOURCES pos/pos_batch_price_dialog_test.cpp
  LIBS kavori_feature_pos_screen)
kavori_test_sources(features_pos_tests
  SOURCES pos/pos_screen_fixture.h pos/pos_screen_test.cpp pos/pos_sale_keys_test.cpp pos/pos_focused_panel_test.cpp
  LIBS kavori_app_wiring kavori_feature_pos_screen)
kavori_test_sources(features_pos_tests
  SOURCES pos/pos_cache_notifier_test.cpp pos/pos_loading_screen_test.cpp
  LIBS kavori_feature_pos_entry kavori_app_wiring SQLite::SQLite3)
kavori_test_sources(features_pos_tests
  SOURCES pos/checkout_tender_test.cpp pos/checkout_receipt_rules_test.cpp
  LIBS kavori_feature_pos_checkout)
kavori_test_sources(features_pos_tests SOURCES pos/checkout_controls_test.cpp
  LIBS kavori_feature_pos_checkout)
kavori_test_sources(features_pos_tests SOURCES pos/checkout_panel_test.cpp
  LIBS kavori_feature_pos_checkout kavori_app_wiring
  INCLUDES "${CMAKE_CURRENT_SOURCE_DIR}/../shared")
kavori_test_sources(features_pos_tests SOURCES pos/checkout_cards_test.cpp
  LIBS kavori_feature_pos_checkout)
kavori_test_sources(features_pos_tests SOURCES pos/sync_notifier_test.cpp LIBS kavori_feature_pos SQLite::SQLite3)
kavori_test_sources(features_pos_tests SOURCES pos/sign_out_guard_test.cpp LIBS kavori_feature_pos SQLite::SQLite3)
add_executable(pos_queue_process pos/pos_queue_process.cpp)
target_link_libraries(pos_queue_process PRIVATE kavori_feature_pos)
set_target_properties(pos_queue_process PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
kavori_test_sources(features_pos_tests SOURCES pos/pos_queue_crash_test.cpp LIBS kavori_feature_pos
  DEFINITIONS KAVORI_POS_QUEUE_PROCESS="$<TARGET_FILE:pos_queue_process>"
  DEPENDS pos_queue_process)
kavori_test_sources(features_pos_tests
  SOURCES pos/pos_customer_candidates_test.cpp pos/pos_customer_field_test.cpp
  LIBS kavori_feature_pos_customer SQLite::SQLite3)
kavori_test_sources(features_pos_tests SOURCES pos/sinhala_fm_converter_test.cpp pos/legacy_sinhala_font_test.cpp
  LIBS kavori_feature_pos_receipts)
kavori_test_sources(features_pos_tests SOURCES pos/cash_drawer_service_test.cpp
  LIBS kavori_feature_pos_receipts kavori_plugin_printing)
kavori_test_sources(features_pos_tests SOURCES pos/thermal_receipt_test.cpp
  LIBS kavori_feature_pos_receipts
  INCLUDES "${CMAKE_CURRENT_SOURCE_DIR}/../shared")
kavori_test_sources(features_pos_tests SOURCES pos/pos_receipt_card_test.cpp
  LIBS kavori_feature_pos_detail kavori_app_wiring SQLite::SQLite3)
kavori_test_sources(features_pos_tests SOURCES pos/pos_history_test.cpp
                    LIBS kavori_feature_pos kavori_feature_dashboard SQLite::SQLite3)
kavori_test_sources(features_pos_tests SOURCES pos/pos_history_screen_test.cpp
  LIBS kavori_feature_pos_history kavori_app_wiring SQLite::SQLite3)
kavori_test_sources(features_pos_tests SOURCES pos/pos_analytics_chart_test.cpp LIBS kavori_feature_pos_history)
