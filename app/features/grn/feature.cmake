# Goods received notes: the note and serial-unit records.
set(_grn "${CMAKE_CURRENT_LIST_DIR}")
kavori_add_library(kavori_feature_grn
  SOURCES
    ${_grn}/data/models/grn_model.h ${_grn}/data/models/grn_model.cpp
    ${_grn}/data/models/grn_serial_entry.h
  LIBS kavori_core)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_grn)
