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
    ${_pos}/data/local/pos_sale_queue.h ${_pos}/data/local/pos_sale_queue.cpp
    ${_pos}/data/models/pos_sale_json.h ${_pos}/data/models/pos_sale_json.cpp
    ${_pos}/data/models/pos_sale_item.h ${_pos}/data/models/pos_sale_item.cpp
    ${_pos}/data/models/pos_sale_model.h ${_pos}/data/models/pos_sale_model.cpp
    ${_pos}/data/repositories/pos_repository.h ${_pos}/data/repositories/pos_repository.cpp
    ${_pos}/domain/services/pos_sale_number_helper.h ${_pos}/domain/services/pos_sale_number_helper.cpp
    ${_pos}/presentation/providers/pos_history_provider.h ${_pos}/presentation/providers/pos_history_provider.cpp
    ${_pos}/presentation/providers/sync_provider.h ${_pos}/presentation/providers/sync_provider.cpp
    ${_pos}/domain/services/cart_stock_update.h ${_pos}/domain/services/cart_stock_update.cpp
  LIBS kavori_core kavori_feature_products_records kavori_feature_customers_records
       kavori_feature_cash_drawer_records kavori_feature_auth)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_pos)

# The cart holder: above the catalogue holders, whose batch lookups a scan uses.
kavori_add_library(kavori_feature_pos_cart GUI
  SOURCES
    ${_pos}/presentation/providers/cart_notifier.h ${_pos}/presentation/providers/cart_notifier.cpp
    ${_pos}/presentation/providers/held_carts_provider.h ${_pos}/presentation/providers/held_carts_provider.cpp
  LIBS kavori_core kavori_feature_pos kavori_feature_products kavori_feature_auth kavori_feature_business)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_pos_cart)
