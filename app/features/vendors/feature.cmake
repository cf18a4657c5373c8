# Vendors: the supplier (and repair partner) record, its repository and the
# shared supplier list (no widgets: the goods received notes, repairs, cheques
# and warranties link them); above them, the supplier screens.
set(_vendor "${CMAKE_CURRENT_LIST_DIR}")
kavori_add_library(kavori_feature_vendors_records
  SOURCES
    ${_vendor}/data/models/vendor_model.h ${_vendor}/data/models/vendor_model.cpp
    ${_vendor}/domain/vendor_repository.h
    ${_vendor}/data/repositories/vendor_repository_impl.h ${_vendor}/data/repositories/vendor_repository_impl.cpp
    ${_vendor}/presentation/providers/vendor_provider.h ${_vendor}/presentation/providers/vendor_provider.cpp
  LIBS kavori_core)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_vendors_records)

# One supplier's account: its summary (with the goods received notes and repair
# jobs, whose records link the supplier record, hence a library of its own) and
# its statement.
kavori_add_library(kavori_feature_vendors_account
  SOURCES
    ${_vendor}/data/models/vendor_account_model.h ${_vendor}/data/models/vendor_account_model.cpp
    ${_vendor}/domain/vendor_account_repository.h
    ${_vendor}/data/repositories/vendor_account_repository_impl.h ${_vendor}/data/repositories/vendor_account_repository_impl.cpp
    ${_vendor}/presentation/providers/vendor_account_provider.h ${_vendor}/presentation/providers/vendor_account_provider.cpp
  LIBS kavori_core kavori_feature_vendors_records kavori_feature_grn kavori_feature_repairs_records)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_vendors_account)

kavori_add_library(kavori_feature_vendors GUI
  SOURCES
    ${_vendor}/presentation/utils/vendor_directory.h ${_vendor}/presentation/utils/vendor_directory.cpp
    ${_vendor}/presentation/widgets/vendor_list_model.h ${_vendor}/presentation/widgets/vendor_list_model.cpp
    ${_vendor}/presentation/screens/vendors_screen.h ${_vendor}/presentation/screens/vendors_screen.cpp
    ${_vendor}/presentation/screens/vendor_create_screen.h ${_vendor}/presentation/screens/vendor_create_screen.cpp
    ${_vendor}/presentation/widgets/vendor_account_rows.h ${_vendor}/presentation/widgets/vendor_account_rows.cpp
    ${_vendor}/presentation/widgets/vendor_account_cards.h ${_vendor}/presentation/widgets/vendor_account_cards.cpp
    ${_vendor}/presentation/widgets/vendor_account_tabs.h ${_vendor}/presentation/widgets/vendor_account_tabs.cpp
    ${_vendor}/presentation/widgets/vendor_record_sources.h ${_vendor}/presentation/widgets/vendor_record_sources.cpp
    ${_vendor}/presentation/screens/vendor_detail_screen.h ${_vendor}/presentation/screens/vendor_detail_screen.cpp
  LIBS kavori_core kavori_feature_vendors_records kavori_feature_vendors_account kavori_session
       kavori_feature_business kavori_shared)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_vendors)
