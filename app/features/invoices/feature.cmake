# Invoices: the invoice record, its repository and the shared invoice list (no
# widgets: the customer page, the point of sale and the documents read them).
set(_inv "${CMAKE_CURRENT_LIST_DIR}")
kavori_add_library(kavori_feature_invoices_records
  SOURCES
    ${_inv}/data/models/invoice_model.h ${_inv}/data/models/invoice_model.cpp
    ${_inv}/domain/repositories/invoice_repository.h
    ${_inv}/data/repositories/invoice_repository_impl.h ${_inv}/data/repositories/invoice_repository_impl.cpp
    ${_inv}/presentation/providers/invoice_provider.h ${_inv}/presentation/providers/invoice_provider.cpp
    ${_inv}/presentation/utils/invoice_record_builder.h ${_inv}/presentation/utils/invoice_record_builder.cpp
  LIBS kavori_core kavori_shared kavori_feature_customers_records kavori_document_kit_records)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_invoices_records)

# Above the records: the invoice kind of the customer page's ledger, the invoice
# list screen, and the invoice kind of the document kit's pages with what only
# an invoice has (the payment card, the linked repair, payments and returns).
set(_w2 "${_inv}/presentation/widgets/invoice_step2_screen")
set(_w3 "${_inv}/presentation/widgets/invoice_step3_screen")
set(_wd "${_inv}/presentation/widgets/invoice_detail_screen")
kavori_add_library(kavori_feature_invoices GUI
  SOURCES
    ${_inv}/presentation/providers/invoice_ledger_kind.h ${_inv}/presentation/providers/invoice_ledger_kind.cpp
    ${_inv}/presentation/widgets/invoice_list_model.h ${_inv}/presentation/widgets/invoice_list_model.cpp
    ${_inv}/presentation/screens/invoices_screen.h ${_inv}/presentation/screens/invoices_screen.cpp
    ${_inv}/presentation/utils/invoice_table_look.h
    ${_w2}/payment_info_card.h ${_w2}/payment_info_card.cpp
    ${_inv}/presentation/screens/invoice_step2_screen.h ${_inv}/presentation/screens/invoice_step2_screen.cpp
    ${_inv}/presentation/utils/invoice_share_helper.h ${_inv}/presentation/utils/invoice_share_helper.cpp
    ${_w3}/payment_details_card.h ${_w3}/payment_details_card.cpp
    ${_w3}/linked_repair_card.h ${_w3}/linked_repair_card.cpp
    ${_inv}/presentation/screens/invoice_step3_screen.h ${_inv}/presentation/screens/invoice_step3_screen.cpp
    ${_inv}/presentation/screens/invoice_create_screen.h ${_inv}/presentation/screens/invoice_create_screen.cpp
    ${_inv}/presentation/widgets/labelled_dropdown.h
    ${_wd}/record_payment_dialog.h ${_wd}/record_payment_dialog.cpp
    ${_inv}/presentation/screens/invoice_detail_screen.h ${_inv}/presentation/screens/invoice_detail_screen.cpp
    ${_inv}/presentation/screens/invoice_history_screen.h ${_inv}/presentation/screens/invoice_history_screen.cpp
    ${_inv}/presentation/screens/invoice_return_screen.h ${_inv}/presentation/screens/invoice_return_screen.cpp
    ${_inv}/presentation/widgets/return_serial_bottom_sheet.h
    ${_inv}/presentation/widgets/return_serial_bottom_sheet.cpp
  LIBS kavori_core kavori_session kavori_feature_invoices_records kavori_document_kit kavori_feature_customers
       kavori_feature_business
       kavori_feature_products kavori_feature_cash_drawer_records kavori_feature_cheques_records
       kavori_shared kavori_pdf_documents kavori_feature_appointments_records
       kavori_feature_bookings_records)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_invoices)
