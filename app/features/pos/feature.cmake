# The point of sale.
kavori_add_library(kavori_feature_pos GUI
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/data/local/pos_hive_service.h
    ${CMAKE_CURRENT_LIST_DIR}/data/local/pos_hive_service.cpp
  LIBS kavori_core)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_pos)
