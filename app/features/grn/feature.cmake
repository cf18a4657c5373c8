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
    ${_grn}/presentation/utils/grn_detail_rules.h ${_grn}/presentation/utils/grn_detail_rules.cpp
    ${_grn}/domain/wizard/grn_line_math.h ${_grn}/domain/wizard/grn_line_math.cpp
    ${_grn}/domain/wizard/grn_add_line.h ${_grn}/domain/wizard/grn_add_line.cpp
    ${_grn}/domain/wizard/grn_item_card_rules.h ${_grn}/domain/wizard/grn_item_card_rules.cpp
    ${_grn}/domain/wizard/grn_wizard_draft.h ${_grn}/domain/wizard/grn_wizard_draft.cpp
  LIBS kavori_core)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_grn)

# The list of notes, the approval queue and one note's detail, with their rows,
# filter bar, rejection sheet, detail cards, banner, dialogs and payment history.
set(_grn_detail ${_grn}/presentation/widgets/grn_detail_screen)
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
    ${_grn_detail}/grn_detail_parts.h ${_grn_detail}/grn_detail_parts.cpp
    ${_grn_detail}/grn_supplier_card.h ${_grn_detail}/grn_supplier_card.cpp
    ${_grn_detail}/grn_received_products_card.h ${_grn_detail}/grn_received_products_card.cpp
    ${_grn_detail}/grn_grand_total_card.h ${_grn_detail}/grn_grand_total_card.cpp
    ${_grn_detail}/grn_payment_card.h ${_grn_detail}/grn_payment_card.cpp
    ${_grn_detail}/grn_notes_card.h ${_grn_detail}/grn_notes_card.cpp
    ${_grn_detail}/grn_approval_log_widget.h ${_grn_detail}/grn_approval_log_widget.cpp
    ${_grn_detail}/grn_approval_banner.h ${_grn_detail}/grn_approval_banner.cpp
    ${_grn_detail}/grn_bank_account_field.h ${_grn_detail}/grn_bank_account_field.cpp
    ${_grn_detail}/grn_submit_dialog.h ${_grn_detail}/grn_submit_dialog.cpp
    ${_grn_detail}/grn_payment_dialog.h ${_grn_detail}/grn_payment_dialog.cpp
    ${_grn_detail}/grn_payment_history_drawer.h ${_grn_detail}/grn_payment_history_drawer.cpp
    ${_grn_detail}/edit_grn_notes_dialog.h ${_grn_detail}/edit_grn_notes_dialog.cpp
    ${_grn}/presentation/screens/grn_detail_screen.h ${_grn}/presentation/screens/grn_detail_screen.cpp
    ${_grn}/presentation/widgets/grn_item_card.h ${_grn}/presentation/widgets/grn_item_card.cpp
    ${_grn}/presentation/widgets/grn_product_search_dropdown.h ${_grn}/presentation/widgets/grn_product_search_dropdown.cpp
    ${_grn}/presentation/screens/grn_step2_screen.h ${_grn}/presentation/screens/grn_step2_screen.cpp
    ${_grn}/presentation/screens/grn_step3_screen.h ${_grn}/presentation/screens/grn_step3_screen.cpp
    ${_grn}/presentation/screens/grn_create_screen.h ${_grn}/presentation/screens/grn_create_screen.cpp
  LIBS kavori_core kavori_shared kavori_session kavori_feature_grn kavori_feature_vendors_records
    kavori_feature_business kavori_document_kit kavori_feature_cash_drawer_records kavori_feature_products
    kavori_feature_locations_data kavori_pickers)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_grn_screens)
