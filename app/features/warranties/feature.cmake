# Warranty claims: the claim record, its repository and the shared claim list
# (no widgets: the product page reads the list); above them, the display
# helpers, the hub with its two lists and the creation wizard.
set(_warr "${CMAKE_CURRENT_LIST_DIR}")
kavori_add_library(kavori_feature_warranties_records
  SOURCES
    ${_warr}/data/models/warranty_claim_model.h ${_warr}/data/models/warranty_claim_model.cpp
    ${_warr}/domain/warranty_repository.h
    ${_warr}/data/repositories/warranty_repository_impl.h ${_warr}/data/repositories/warranty_repository_impl.cpp
    ${_warr}/presentation/providers/warranty_provider.h ${_warr}/presentation/providers/warranty_provider.cpp
  LIBS kavori_core kavori_shared kavori_feature_customers_records kavori_feature_invoices_records
       kavori_feature_products_records kavori_feature_vendors_records kavori_feature_repairs_records)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_warranties_records)

kavori_add_library(kavori_feature_warranties GUI
  SOURCES
    ${_warr}/presentation/utils/warranty_ui_helpers.h ${_warr}/presentation/utils/warranty_ui_helpers.cpp
    ${_warr}/presentation/widgets/hub/warranty_claim_rows.h ${_warr}/presentation/widgets/hub/warranty_claim_rows.cpp
    ${_warr}/presentation/widgets/hub/warranty_hub_lists.h ${_warr}/presentation/widgets/hub/warranty_hub_lists.cpp
    ${_warr}/presentation/widgets/hub/warranty_hub_card.h ${_warr}/presentation/widgets/hub/warranty_hub_card.cpp
    ${_warr}/presentation/screens/warranties_screen.h ${_warr}/presentation/screens/warranties_screen.cpp
    ${_warr}/presentation/utils/warranty_claim_terms.h ${_warr}/presentation/utils/warranty_claim_terms.cpp
    ${_warr}/presentation/screens/warranty_create_screen.h
    ${_warr}/presentation/screens/warranty_create_screen.cpp
    ${_warr}/presentation/utils/warranty_supplier_list.h ${_warr}/presentation/utils/warranty_supplier_list.cpp
    ${_warr}/presentation/utils/warranty_resolve_rules.h ${_warr}/presentation/utils/warranty_resolve_rules.cpp
    ${_warr}/presentation/widgets/warranty_detail_screen/warranty_detail_cards.h
    ${_warr}/presentation/widgets/warranty_detail_screen/warranty_detail_cards.cpp
    ${_warr}/presentation/widgets/warranty_claim_dialogs.h ${_warr}/presentation/widgets/warranty_claim_dialogs.cpp
    ${_warr}/presentation/screens/warranty_detail_screen.h ${_warr}/presentation/screens/warranty_detail_screen.cpp
    ${_warr}/presentation/screens/warranty_resolve_screen.h ${_warr}/presentation/screens/warranty_resolve_screen.cpp
    ${_warr}/presentation/utils/warranty_edit_rules.h ${_warr}/presentation/utils/warranty_edit_rules.cpp
    ${_warr}/presentation/widgets/warranty_edit_screen/warranty_edit_selectors.h
    ${_warr}/presentation/widgets/warranty_edit_screen/warranty_edit_selectors.cpp
    ${_warr}/presentation/screens/warranty_edit_screen.h ${_warr}/presentation/screens/warranty_edit_screen.cpp
  LIBS kavori_core kavori_session kavori_shared kavori_feature_warranties_records kavori_feature_auth
       kavori_feature_business kavori_feature_customers kavori_feature_invoices_records kavori_feature_products
       kavori_document_kit)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_warranties)
