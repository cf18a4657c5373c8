# The point of sale.
set(_pos "${CMAKE_CURRENT_LIST_DIR}")
kavori_add_library(kavori_feature_pos GUI
  SOURCES
    ${_pos}/data/local/pos_hive_service.h ${_pos}/data/local/pos_hive_service.cpp
    ${_pos}/data/local/models/pos_product.h ${_pos}/data/local/models/pos_product.cpp
    ${_pos}/data/local/models/pos_queue_entry.h ${_pos}/data/local/models/pos_queue_entry.cpp
    ${_pos}/data/local/pos_product_index.h ${_pos}/data/local/pos_product_index.cpp
    ${_pos}/data/local/models/pos_customer.h ${_pos}/data/local/models/pos_customer.cpp
    ${_pos}/data/local/models/pos_category.h ${_pos}/data/local/models/pos_category.cpp
    ${_pos}/data/local/models/pos_sync_meta.h ${_pos}/data/local/models/pos_sync_meta.cpp
    ${_pos}/data/local/pos_pin_notifier.h ${_pos}/data/local/pos_pin_notifier.cpp
    ${_pos}/data/local/pos_scan_lookup.h ${_pos}/data/local/pos_scan_lookup.cpp
    ${_pos}/domain/models/cart_item.h ${_pos}/domain/models/cart_item.cpp
    ${_pos}/domain/models/cart_state.h ${_pos}/domain/models/cart_state.cpp
    ${_pos}/domain/models/checkout_result.h
    ${_pos}/data/local/pos_sale_queue.h ${_pos}/data/local/pos_sale_queue.cpp
    ${_pos}/data/models/pos_sale_json.h ${_pos}/data/models/pos_sale_json.cpp
    ${_pos}/data/models/pos_sale_item.h ${_pos}/data/models/pos_sale_item.cpp
    ${_pos}/data/models/pos_sale_model.h ${_pos}/data/models/pos_sale_model.cpp
    ${_pos}/data/repositories/pos_repository.h ${_pos}/data/repositories/pos_repository.cpp
    ${_pos}/domain/services/pos_sale_number_helper.h ${_pos}/domain/services/pos_sale_number_helper.cpp
    ${_pos}/presentation/providers/pos_history_provider.h ${_pos}/presentation/providers/pos_history_provider.cpp
    ${_pos}/presentation/providers/pos_analytics_provider.h ${_pos}/presentation/providers/pos_analytics_provider.cpp
    ${_pos}/presentation/providers/sync_provider.h ${_pos}/presentation/providers/sync_provider.cpp
    ${_pos}/domain/services/cart_stock_update.h ${_pos}/domain/services/cart_stock_update.cpp
    ${_pos}/domain/services/pos_customer_candidates.h ${_pos}/domain/services/pos_customer_candidates.cpp
  LIBS kavori_core kavori_session kavori_feature_products_records kavori_feature_customers_records
       kavori_feature_cash_drawer_records kavori_feature_auth)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_pos)

# The cart holder (above the catalogue holders, whose batch lookups a scan uses),
# the held carts, and the sale flow's focus ring and layout choice, which the sale
# screen and the payment panel share.
kavori_add_library(kavori_feature_pos_cart GUI
  SOURCES
    ${_pos}/presentation/providers/cart_notifier.h ${_pos}/presentation/providers/cart_notifier.cpp
    ${_pos}/presentation/providers/pos_batch_refresh.h ${_pos}/presentation/providers/pos_batch_refresh.cpp
    ${_pos}/presentation/providers/held_carts_provider.h ${_pos}/presentation/providers/held_carts_provider.cpp
    ${_pos}/presentation/providers/pos_focus_controller.h ${_pos}/presentation/providers/pos_focus_controller.cpp
    ${_pos}/presentation/providers/pos_layout_provider.h ${_pos}/presentation/providers/pos_layout_provider.cpp
    ${_pos}/presentation/utils/pos_rate_text.h ${_pos}/presentation/utils/pos_rate_text.cpp
    ${_pos}/presentation/utils/pos_key_dispatcher.h ${_pos}/presentation/utils/pos_key_dispatcher.cpp
    ${_pos}/presentation/utils/pos_payment_keys.h ${_pos}/presentation/utils/pos_payment_keys.cpp
  LIBS kavori_core kavori_session kavori_feature_pos kavori_feature_products kavori_feature_auth
       kavori_feature_business)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_pos_cart)

# The cart's customer: the cached customers as the sale screen reads them, the
# customer field with its suggestion list, the picker sheet and quick add (the
# sale screen's cart panel and the checkout panel place the field).
set(_customer "${_pos}/presentation/widgets/customer")
kavori_add_library(kavori_feature_pos_customer GUI
  SOURCES
    ${_pos}/presentation/providers/pos_customer_source.h ${_pos}/presentation/providers/pos_customer_source.cpp
    ${_pos}/presentation/providers/quick_add_customer_flow.h ${_pos}/presentation/providers/quick_add_customer_flow.cpp
    ${_customer}/pos_customer_candidate_model.h ${_customer}/pos_customer_candidate_model.cpp
    ${_customer}/pos_customer_row_delegate.h ${_customer}/pos_customer_row_delegate.cpp
    ${_customer}/quick_add_customer_dialog.h ${_customer}/quick_add_customer_dialog.cpp
    ${_customer}/pos_customer_picker_modal.h ${_customer}/pos_customer_picker_modal.cpp
    ${_customer}/pos_customer_dropdown_field.h ${_customer}/pos_customer_dropdown_field.cpp
  LIBS kavori_core kavori_feature_pos kavori_feature_pos_cart kavori_feature_customers_records)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_pos_customer)

# The sale screen: its frame, keyboard entry, product grid, cart panel and picker.
set(_sale "${_pos}/presentation")
kavori_add_library(kavori_feature_pos_screen GUI
  SOURCES
    ${_sale}/providers/product_grid_providers.h ${_sale}/providers/product_grid_providers.cpp
    ${_sale}/widgets/pos_screen/pos_sale_actions.h
    ${_sale}/widgets/pos_screen/pos_screen_parts.h ${_sale}/widgets/pos_screen/pos_screen_parts.cpp
    ${_sale}/widgets/pos_screen/pos_key_map.h ${_sale}/widgets/pos_screen/pos_key_map.cpp
    ${_sale}/widgets/pos_screen/pos_shortcuts_dialog.h ${_sale}/widgets/pos_screen/pos_shortcuts_dialog.cpp
    ${_sale}/widgets/pos_screen/held_carts_panel.h ${_sale}/widgets/pos_screen/held_carts_panel.cpp
    ${_sale}/widgets/pos_screen/cross_branch_stock_panel.h ${_sale}/widgets/pos_screen/cross_branch_stock_panel.cpp
    ${_sale}/widgets/pos_screen/pos_product_list_view.h ${_sale}/widgets/pos_screen/pos_product_list_view.cpp
    ${_sale}/widgets/pos_screen/focused_cart_panel.h ${_sale}/widgets/pos_screen/focused_cart_panel.cpp
    ${_sale}/widgets/pos_screen/barcode_scanner_wrapper.h ${_sale}/widgets/pos_screen/barcode_scanner_wrapper.cpp
    ${_sale}/widgets/pos_screen/product_tile.h ${_sale}/widgets/pos_screen/product_tile.cpp
    ${_sale}/widgets/pos_screen/product_grid_model.h ${_sale}/widgets/pos_screen/product_grid_model.cpp
    ${_sale}/widgets/pos_screen/product_grid.h ${_sale}/widgets/pos_screen/product_grid.cpp
    ${_sale}/widgets/pos_screen/pos_batch_price_dialog.h ${_sale}/widgets/pos_screen/pos_batch_price_dialog.cpp
    ${_sale}/widgets/pos_screen/cart_added_notification.h ${_sale}/widgets/pos_screen/cart_added_notification.cpp
    ${_sale}/widgets/pos_screen/cart_item_tile.h ${_sale}/widgets/pos_screen/cart_item_tile.cpp
    ${_sale}/widgets/pos_screen/cart_panel.h ${_sale}/widgets/pos_screen/cart_panel.cpp
    ${_sale}/screens/pos_screen.h ${_sale}/screens/pos_screen.cpp
    ${_sale}/screens/pos_held_orders_screen.h ${_sale}/screens/pos_held_orders_screen.cpp
  LIBS kavori_core kavori_session kavori_feature_pos kavori_feature_pos_cart kavori_feature_products kavori_feature_business
    kavori_feature_auth kavori_feature_cash_drawer kavori_feature_pos_entry kavori_feature_pos_customer
    kavori_feature_pos_checkout kavori_feature_products_screens kavori_feature_stock_transfers kavori_pickers)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_pos_screen)

# The point of sale's entry: the catalogue warm-up and the loading screen at "/pos",
# which checks the cashier's drawer shift.
kavori_add_library(kavori_feature_pos_entry GUI
  SOURCES
    ${_pos}/presentation/providers/pos_cache_notifier.h ${_pos}/presentation/providers/pos_cache_notifier.cpp
    ${_pos}/presentation/screens/pos_loading_screen.h ${_pos}/presentation/screens/pos_loading_screen.cpp
  LIBS kavori_core kavori_session kavori_feature_pos kavori_feature_cash_drawer kavori_feature_business
    Qt6::Concurrent)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_pos_entry)

# The receipt printer: the thermal receipt and its Sinhala font codes, and the
# cash drawer kick through the printing plug-in.
kavori_add_library(kavori_feature_pos_receipts GUI
  SOURCES
    ${_pos}/domain/services/sinhala_fm_converter.h ${_pos}/domain/services/sinhala_fm_converter.cpp
    ${_pos}/domain/services/thermal_receipt_builder.h ${_pos}/domain/services/thermal_receipt_builder.cpp
    ${_pos}/domain/services/cash_drawer_service.h ${_pos}/domain/services/cash_drawer_service.cpp
  LIBS kavori_core kavori_feature_pos kavori_feature_business kavori_pdf kavori_plugin_printing_api Qt6::Concurrent)
include("${CMAKE_SOURCE_DIR}/cmake/LegacySinhalaFonts.cmake")
kavori_add_legacy_sinhala_fonts(kavori_feature_pos_receipts)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_pos_receipts)

# The checkout: the checkout page, the payment panel with its controls and the
# checkout itself, the bill cards and the receipt printer's place.
set(_checkout "${_pos}/presentation/widgets/checkout_screen")
kavori_add_library(kavori_feature_pos_checkout GUI
  SOURCES
    ${_pos}/domain/services/pos_receipt_output.h ${_pos}/domain/services/pos_receipt_output.cpp
    ${_pos}/domain/services/checkout_rules.h ${_pos}/domain/services/checkout_rules.cpp
    ${_checkout}/money_formatter.h
    ${_checkout}/currency_input_formatter.h ${_checkout}/currency_input_formatter.cpp
    ${_checkout}/pos_change_breakdown_card.h ${_checkout}/pos_change_breakdown_card.cpp
    ${_checkout}/compact_height_watch.h ${_checkout}/compact_height_watch.cpp
    ${_checkout}/pos_payment_method_button.h ${_checkout}/pos_payment_method_button.cpp
    ${_checkout}/pos_cash_received_text_field.h ${_checkout}/pos_cash_received_text_field.cpp
    ${_checkout}/pos_cash_note_chip.h ${_checkout}/pos_cash_note_chip.cpp
    ${_checkout}/pos_number_pad.h ${_checkout}/pos_number_pad.cpp
    ${_checkout}/pos_calculations_card.h ${_checkout}/pos_calculations_card.cpp
    ${_pos}/presentation/providers/checkout_flow.h ${_pos}/presentation/providers/checkout_flow.cpp
    ${_pos}/presentation/screens/checkout_summary_panel.h ${_pos}/presentation/screens/checkout_summary_panel.cpp
    ${_pos}/presentation/screens/checkout_screen.h ${_pos}/presentation/screens/checkout_screen.cpp
    ${_checkout}/checkout_card_parts.h ${_checkout}/checkout_card_parts.cpp
    ${_checkout}/pos_bill_preview_card.h ${_checkout}/pos_bill_preview_card.cpp
    ${_checkout}/pos_bill_discount_card.h ${_checkout}/pos_bill_discount_card.cpp
  LIBS kavori_core kavori_session kavori_feature_pos kavori_feature_pos_cart kavori_feature_cash_drawer_records
    kavori_feature_cash_drawer kavori_feature_business kavori_feature_auth kavori_feature_locations_data
    kavori_feature_pos_receipts kavori_plugin_printing_api)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_pos_checkout)

# The on-screen receipt of a stored sale, the body of the sale's detail page.
kavori_add_library(kavori_feature_pos_detail GUI
  SOURCES
    ${_pos}/presentation/widgets/pos_detail_screen/pos_receipt_card.h
    ${_pos}/presentation/widgets/pos_detail_screen/pos_receipt_card.cpp
  LIBS kavori_core kavori_feature_pos kavori_feature_auth)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_pos_detail)

# The sales history with its day groups and sale cards, one sale's page (upload,
# edit, void, reprint) and the analytics of a period or business day.
set(_history "${_pos}/presentation/widgets/pos_history_screen")
kavori_add_library(kavori_feature_pos_history GUI
  SOURCES
    ${_history}/day_sales_group.h ${_history}/day_sales_group.cpp
    ${_history}/pos_history_list.h ${_history}/pos_history_list.cpp
    ${_history}/pos_choice_dialog.h ${_history}/pos_choice_dialog.cpp
    ${_history}/pos_page_parts.h ${_history}/pos_page_parts.cpp
    ${_history}/pos_history_sale_card.h ${_history}/pos_history_sale_card.cpp
    ${_pos}/presentation/screens/pos_history_screen.h ${_pos}/presentation/screens/pos_history_screen.cpp
    ${_pos}/presentation/screens/pos_detail_screen.h ${_pos}/presentation/screens/pos_detail_screen.cpp
    ${_pos}/presentation/screens/pos_analytics_screen.h ${_pos}/presentation/screens/pos_analytics_screen.cpp
  LIBS kavori_core kavori_session kavori_feature_pos kavori_feature_pos_cart kavori_feature_pos_detail
    kavori_feature_pos_checkout kavori_feature_business kavori_feature_auth kavori_feature_locations kavori_charts)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_pos_history)
