# Customers: the customer record.
set(_cust "${CMAKE_CURRENT_LIST_DIR}")
kavori_add_library(kavori_feature_customers_records
  SOURCES
    ${_cust}/data/models/customer_model.h ${_cust}/data/models/customer_model.cpp
  LIBS kavori_core)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_customers_records)
