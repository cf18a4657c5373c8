# Customers: the customer record, its repository and the shared customer list
# (no widgets: the document generator and the point of sale link them); above
# them, the customer screens.
set(_cust "${CMAKE_CURRENT_LIST_DIR}")
kavori_add_library(kavori_feature_customers_records
  SOURCES
    ${_cust}/data/models/customer_model.h ${_cust}/data/models/customer_model.cpp
    ${_cust}/domain/customer_repository.h
    ${_cust}/data/repositories/customer_repository_impl.h ${_cust}/data/repositories/customer_repository_impl.cpp
    ${_cust}/presentation/providers/customer_provider.h ${_cust}/presentation/providers/customer_provider.cpp
  LIBS kavori_core)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_customers_records)

kavori_add_library(kavori_feature_customers GUI
  SOURCES
    ${_cust}/presentation/widgets/customer_ui.h ${_cust}/presentation/widgets/customer_ui.cpp
    ${_cust}/presentation/widgets/customer_list_model.h ${_cust}/presentation/widgets/customer_list_model.cpp
    ${_cust}/presentation/providers/customer_ledger_provider.h ${_cust}/presentation/providers/customer_ledger_provider.cpp
    ${_cust}/presentation/widgets/ledger/ledger_pages.h ${_cust}/presentation/widgets/ledger/ledger_pages.cpp
    ${_cust}/presentation/widgets/ledger/customer_metrics_console.h
    ${_cust}/presentation/widgets/ledger/customer_metrics_console.cpp
    ${_cust}/presentation/screens/customers_screen.h ${_cust}/presentation/screens/customers_screen.cpp
    ${_cust}/presentation/screens/customer_create_screen.h ${_cust}/presentation/screens/customer_create_screen.cpp
    ${_cust}/presentation/screens/customer_detail_screen.h ${_cust}/presentation/screens/customer_detail_screen.cpp
  LIBS kavori_core kavori_shared kavori_feature_customers_records kavori_session kavori_feature_business kavori_feature_auth)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_customers)
