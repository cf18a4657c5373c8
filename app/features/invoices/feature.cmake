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
  LIBS kavori_core kavori_shared kavori_feature_customers_records)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_invoices_records)

# Above the records: the invoice kind of the customer page's ledger and the
# invoice list screen.
kavori_add_library(kavori_feature_invoices GUI
  SOURCES
    ${_inv}/presentation/providers/invoice_ledger_kind.h ${_inv}/presentation/providers/invoice_ledger_kind.cpp
    ${_inv}/presentation/widgets/invoice_list_model.h ${_inv}/presentation/widgets/invoice_list_model.cpp
    ${_inv}/presentation/screens/invoices_screen.h ${_inv}/presentation/screens/invoices_screen.cpp
  LIBS kavori_core kavori_feature_invoices_records kavori_feature_customers kavori_feature_business)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_invoices)
