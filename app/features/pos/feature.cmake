# The point of sale.
set(_pos "${CMAKE_CURRENT_LIST_DIR}")
kavori_add_library(kavori_feature_pos GUI
  SOURCES
    ${_pos}/data/local/pos_hive_service.h ${_pos}/data/local/pos_hive_service.cpp
    ${_pos}/data/local/models/pos_product.h ${_pos}/data/local/models/pos_product.cpp
    ${_pos}/data/local/pos_product_index.h ${_pos}/data/local/pos_product_index.cpp
  LIBS kavori_core kavori_feature_products_records)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_pos)
