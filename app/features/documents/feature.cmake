# Documents: the hub that holds the invoice and quotation lists under one roof,
# and the card tables the invoice and quotation lists draw their wide forms with.
set(_docs "${CMAKE_CURRENT_LIST_DIR}")
kavori_add_library(kavori_feature_documents GUI
  SOURCES
    ${_docs}/presentation/widgets/document_table_row.h ${_docs}/presentation/widgets/document_table_row.cpp
    ${_docs}/presentation/widgets/invoice_table_row.h ${_docs}/presentation/widgets/invoice_table_row.cpp
    ${_docs}/presentation/widgets/quotation_table_row.h ${_docs}/presentation/widgets/quotation_table_row.cpp
    ${_docs}/presentation/screens/documents_screen.h ${_docs}/presentation/screens/documents_screen.cpp
  LIBS kavori_core kavori_session kavori_shared kavori_feature_invoices_records kavori_feature_quotations_records)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_documents)
