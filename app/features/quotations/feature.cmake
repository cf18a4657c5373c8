# Quotations: the quotation record, its repository, the shared quotation list
# and the draft the create flow builds (no widgets: the customer page and the
# documents read them).
set(_qt "${CMAKE_CURRENT_LIST_DIR}")
kavori_add_library(kavori_feature_quotations_records
  SOURCES
    ${_qt}/data/models/quotation_model.h ${_qt}/data/models/quotation_model.cpp
    ${_qt}/domain/repositories/quotation_repository.h
    ${_qt}/data/repositories/quotation_repository_impl.h ${_qt}/data/repositories/quotation_repository_impl.cpp
    ${_qt}/presentation/providers/quotation_provider.h ${_qt}/presentation/providers/quotation_provider.cpp
    ${_qt}/presentation/utils/quotation_draft_builder.h ${_qt}/presentation/utils/quotation_draft_builder.cpp
    ${_qt}/presentation/utils/quotation_list_text.h ${_qt}/presentation/utils/quotation_list_text.cpp
  LIBS kavori_core kavori_shared kavori_feature_customers_records kavori_document_kit_records)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_quotations_records)

# Above the records: the quotation kind of the customer page's ledger, the
# quotation list screen (the shared document list, with the documents' table
# look handed in by the wiring) and the quotation kind of the document kit's
# pages with its status card.
kavori_add_library(kavori_feature_quotations GUI
  SOURCES
    ${_qt}/presentation/providers/quotation_ledger_kind.h ${_qt}/presentation/providers/quotation_ledger_kind.cpp
    ${_qt}/presentation/screens/quotation_step2_screen.h
    ${_qt}/presentation/screens/quotation_create_screen.h ${_qt}/presentation/screens/quotation_create_screen.cpp
    ${_qt}/presentation/utils/quotation_share_helper.h ${_qt}/presentation/utils/quotation_share_helper.cpp
    ${_qt}/presentation/screens/quotation_step3_screen.h ${_qt}/presentation/screens/quotation_step3_screen.cpp
    ${_qt}/presentation/screens/quotation_detail_screen.h ${_qt}/presentation/screens/quotation_detail_screen.cpp
    ${_qt}/presentation/screens/quotation_history_screen.h ${_qt}/presentation/screens/quotation_history_screen.cpp
    ${_qt}/presentation/utils/quotation_table_look.h
    ${_qt}/presentation/widgets/quotation_list_model.h ${_qt}/presentation/widgets/quotation_list_model.cpp
    ${_qt}/presentation/screens/quotations_screen.h ${_qt}/presentation/screens/quotations_screen.cpp
  LIBS kavori_core kavori_session kavori_feature_quotations_records kavori_feature_customers kavori_feature_business
       kavori_feature_products kavori_document_kit kavori_feature_appointments_records
       kavori_feature_bookings_records)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_quotations)
