# The document kit: the pages every kind of priced document (invoices,
# quotations and the kinds still to come) is shown and edited with, each kind
# giving its DocumentKindSpec (app/shared/models). It sits above the customers,
# the products and the business, and below the document features; it includes
# no other feature's screens.
set(_dk "${CMAKE_CURRENT_LIST_DIR}")
kavori_add_library(kavori_document_kit_records
  SOURCES
    ${_dk}/data/models/document_draft.h ${_dk}/data/models/document_draft.cpp
  LIBS kavori_core kavori_shared kavori_feature_customers_records)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_document_kit_records)

# The widgets and pages: the line-entry card, the customer picker, the status
# card and sheet, the form
# page, the create flow, the preview and its share actions, the detail page, the
# history, the list screen and the customer ledger's tab (the client, product
# and serial pickers are the pickers library's).
kavori_add_library(kavori_document_kit GUI
  SOURCES
    ${_dk}/presentation/utils/document_catalogue.h ${_dk}/presentation/utils/document_catalogue.cpp
    ${_dk}/presentation/widgets/customer_dropdown_selector.h
    ${_dk}/presentation/widgets/customer_dropdown_selector.cpp
    ${_dk}/presentation/widgets/add_item_card.h ${_dk}/presentation/widgets/add_item_card.cpp
    ${_dk}/presentation/widgets/document_status_sheet.h
    ${_dk}/presentation/widgets/document_status_sheet.cpp
    ${_dk}/presentation/screens/document_form_page.h ${_dk}/presentation/screens/document_form_page.cpp
    ${_dk}/presentation/screens/document_form_flow.h ${_dk}/presentation/screens/document_form_flow.cpp
    ${_dk}/presentation/utils/document_share_helper.h ${_dk}/presentation/utils/document_share_helper.cpp
    ${_dk}/presentation/screens/document_preview_screen.h ${_dk}/presentation/screens/document_preview_screen.cpp
    ${_dk}/presentation/screens/document_detail_screen.h ${_dk}/presentation/screens/document_detail_screen.cpp
    ${_dk}/presentation/screens/document_history_screen.h ${_dk}/presentation/screens/document_history_screen.cpp
    ${_dk}/presentation/screens/document_kind_list_screen.h
    ${_dk}/presentation/screens/document_kind_list_screen.cpp
    ${_dk}/presentation/utils/document_ledger.h ${_dk}/presentation/utils/document_ledger.cpp
  LIBS kavori_core kavori_session kavori_shared kavori_pdf_documents kavori_document_kit_records
       kavori_feature_customers kavori_feature_products kavori_pickers kavori_feature_business)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_document_kit)
