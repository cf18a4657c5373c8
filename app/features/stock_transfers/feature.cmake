# Stock transfers: the transfer record, its repository and the per-location list.
set(_st "${CMAKE_CURRENT_LIST_DIR}")
kavori_add_library(kavori_feature_stock_transfers GUI
  SOURCES
    ${_st}/data/models/stock_transfer_model.h ${_st}/data/models/stock_transfer_model.cpp
    ${_st}/domain/stock_transfer_repository.h
    ${_st}/data/repositories/stock_transfer_repository_impl.h
    ${_st}/data/repositories/stock_transfer_repository_impl.cpp
    ${_st}/presentation/providers/stock_transfer_providers.h
    ${_st}/presentation/providers/stock_transfer_providers.cpp
  LIBS kavori_core)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_stock_transfers)
