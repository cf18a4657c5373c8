# The cash drawer: shift and business-day records.
set(_drawer "${CMAKE_CURRENT_LIST_DIR}")
kavori_add_library(kavori_feature_cash_drawer_records
  SOURCES
    ${_drawer}/data/models/drawer_model.h ${_drawer}/data/models/drawer_model.cpp
  LIBS kavori_core)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_cash_drawer_records)
