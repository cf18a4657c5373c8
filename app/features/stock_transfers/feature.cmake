# Stock transfers: the transfer record, its repository, the holders (the paged
# list, one transfer, the per-location values) and the deciding logic of the
# screens (rights, the draft of a new transfer, the receipt), without widgets;
# the location page links them. Above them, the transfer screens.
set(_st "${CMAKE_CURRENT_LIST_DIR}")
kavori_add_library(kavori_feature_stock_transfers GUI
  SOURCES
    ${_st}/data/models/stock_transfer_model.h ${_st}/data/models/stock_transfer_model.cpp
    ${_st}/data/models/stock_transfer_fields.h
    ${_st}/domain/stock_transfer_repository.h
    ${_st}/domain/transfer_rights.h ${_st}/domain/transfer_rights.cpp
    ${_st}/domain/transfer_draft.h ${_st}/domain/transfer_draft.cpp
    ${_st}/domain/transfer_receipt.h ${_st}/domain/transfer_receipt.cpp
    ${_st}/data/repositories/stock_transfer_repository_impl.h
    ${_st}/data/repositories/stock_transfer_repository_impl.cpp
    ${_st}/presentation/providers/stock_transfer_providers.h
    ${_st}/presentation/providers/stock_transfer_providers.cpp
    ${_st}/presentation/providers/stock_transfer_list_notifier.h
    ${_st}/presentation/providers/stock_transfer_list_notifier.cpp
  LIBS kavori_core kavori_feature_products_records kavori_feature_locations_data)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_stock_transfers)
