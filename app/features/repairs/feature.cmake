# Repair jobs: the job record with its devices, parts and accessories (the fields
# the repair receipt reads so far).
set(_rep "${CMAKE_CURRENT_LIST_DIR}")
kavori_add_library(kavori_feature_repairs_records
  SOURCES
    ${_rep}/data/models/repair_item_model.h ${_rep}/data/models/repair_item_model.cpp
    ${_rep}/data/models/repair_model.h ${_rep}/data/models/repair_model.cpp
  LIBS kavori_core kavori_feature_customers_records kavori_feature_products_records)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_repairs_records)
