# Goods received notes: the note's records (also read by the catalogue, whose
# serial records carry a note), the back-end client and the shared holders of
# the note list and the approval queue; above them, the list and approval screens.
set(_grn "${CMAKE_CURRENT_LIST_DIR}")
kavori_add_library(kavori_feature_grn
  SOURCES
    ${_grn}/data/models/grn_fields.h
    ${_grn}/data/models/grn_model.h ${_grn}/data/models/grn_model.cpp
    ${_grn}/data/models/grn_item_model.h ${_grn}/data/models/grn_item_model.cpp
    ${_grn}/data/models/grn_approval_model.h ${_grn}/data/models/grn_approval_model.cpp
    ${_grn}/data/models/vendor_payment_model.h ${_grn}/data/models/vendor_payment_model.cpp
    ${_grn}/data/models/grn_pagination_result.h ${_grn}/data/models/grn_pagination_result.cpp
    ${_grn}/data/models/grn_serial_entry.h
    ${_grn}/domain/repositories/grn_repository.h
    ${_grn}/data/repositories/grn_repository_impl.h ${_grn}/data/repositories/grn_repository_impl.cpp
    ${_grn}/presentation/providers/grn_provider.h ${_grn}/presentation/providers/grn_provider.cpp
    ${_grn}/presentation/providers/grn_approval_provider.h ${_grn}/presentation/providers/grn_approval_provider.cpp
  LIBS kavori_core)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_grn)

# The list of notes and the approval queue, with their rows, filter bar and the
# rejection sheet the note's detail shares.
kavori_add_library(kavori_feature_grn_screens GUI
  SOURCES
    ${_grn}/presentation/utils/grn_list_texts.h ${_grn}/presentation/utils/grn_list_texts.cpp
    ${_grn}/presentation/widgets/grn_card.h ${_grn}/presentation/widgets/grn_card.cpp
    ${_grn}/presentation/widgets/grn_table_row.h ${_grn}/presentation/widgets/grn_table_row.cpp
    ${_grn}/presentation/widgets/grn_list_model.h ${_grn}/presentation/widgets/grn_list_model.cpp
    ${_grn}/presentation/widgets/grn_filter_bar.h ${_grn}/presentation/widgets/grn_filter_bar.cpp
    ${_grn}/presentation/widgets/reject_grn_sheet.h ${_grn}/presentation/widgets/reject_grn_sheet.cpp
    ${_grn}/presentation/screens/grns_screen.h ${_grn}/presentation/screens/grns_screen.cpp
    ${_grn}/presentation/screens/grn_approval_screen.h ${_grn}/presentation/screens/grn_approval_screen.cpp
  LIBS kavori_core kavori_shared kavori_session kavori_feature_grn kavori_feature_vendors_records
    kavori_feature_business kavori_document_kit)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_grn_screens)
