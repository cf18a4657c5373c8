# Cheques: the records, their repository and the register's holder with its
# lookups (no widgets: the dashboard, the invoice form and the profit-and-loss
# tab read them); above them, the register, the form and the detail screens.
set(_chq "${CMAKE_CURRENT_LIST_DIR}")
kavori_add_library(kavori_feature_cheques_records
  SOURCES
    ${_chq}/data/models/cheque_summary_model.h ${_chq}/data/models/cheque_summary_model.cpp
    ${_chq}/data/models/cheque_model.h ${_chq}/data/models/cheque_model.cpp
    ${_chq}/domain/repositories/cheque_repository.h
    ${_chq}/data/repositories/cheque_repository_impl.h ${_chq}/data/repositories/cheque_repository_impl.cpp
    ${_chq}/presentation/providers/cheque_provider.h ${_chq}/presentation/providers/cheque_provider.cpp
  LIBS kavori_core)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_cheques_records)

kavori_add_library(kavori_feature_cheques GUI
  SOURCES
    ${_chq}/presentation/utils/cheque_register.h ${_chq}/presentation/utils/cheque_register.cpp
    ${_chq}/presentation/widgets/cheque_list_model.h ${_chq}/presentation/widgets/cheque_list_model.cpp
    ${_chq}/presentation/utils/cheque_actions.h ${_chq}/presentation/utils/cheque_actions.cpp
    ${_chq}/presentation/widgets/cheque_status_dialog.h ${_chq}/presentation/widgets/cheque_status_dialog.cpp
    ${_chq}/presentation/screens/cheques_screen.h ${_chq}/presentation/screens/cheques_screen.cpp
    ${_chq}/presentation/screens/cheque_detail_screen.h ${_chq}/presentation/screens/cheque_detail_screen.cpp
    ${_chq}/presentation/screens/cheque_create_screen.h ${_chq}/presentation/screens/cheque_create_screen.cpp
  LIBS kavori_core kavori_feature_cheques_records kavori_session kavori_feature_business kavori_shared
       kavori_feature_cash_drawer_records kavori_feature_customers_records kavori_feature_vendors_records
       kavori_pickers)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_cheques)
