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

# The transfer screens: the list, the new transfer with its cards, the detail
# with its workflow and the receipt.
kavori_add_library(kavori_feature_stock_transfers_screens GUI
  SOURCES
    ${_st}/presentation/utils/transfer_ui.h ${_st}/presentation/utils/transfer_ui.cpp
    ${_st}/presentation/widgets/transfer_list_model.h ${_st}/presentation/widgets/transfer_list_model.cpp
    ${_st}/presentation/widgets/transfer_filter_bar.h ${_st}/presentation/widgets/transfer_filter_bar.cpp
    ${_st}/presentation/screens/transfer_list_screen.h ${_st}/presentation/screens/transfer_list_screen.cpp
    ${_st}/presentation/widgets/transfer_action_dialog.h ${_st}/presentation/widgets/transfer_action_dialog.cpp
    ${_st}/presentation/screens/transfer_detail_screen.h ${_st}/presentation/screens/transfer_detail_screen.cpp
    ${_st}/presentation/widgets/transfer_receive_cards.h ${_st}/presentation/widgets/transfer_receive_cards.cpp
    ${_st}/presentation/screens/transfer_receive_screen.h ${_st}/presentation/screens/transfer_receive_screen.cpp
    ${_st}/presentation/widgets/transfer_item_cards.h ${_st}/presentation/widgets/transfer_item_cards.cpp
    ${_st}/presentation/widgets/transfer_add_product_card.h ${_st}/presentation/widgets/transfer_add_product_card.cpp
    ${_st}/presentation/widgets/transfer_create_cards.h ${_st}/presentation/widgets/transfer_create_cards.cpp
    ${_st}/presentation/screens/transfer_create_screen.h ${_st}/presentation/screens/transfer_create_screen.cpp
  LIBS kavori_core kavori_shared kavori_session kavori_feature_stock_transfers kavori_feature_auth
       kavori_feature_locations_data kavori_feature_products kavori_feature_business kavori_pickers)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_stock_transfers_screens)
