# Business expenses: the records, their repository and the expense holder
# (no widgets: the cash drawer invalidates the holder); above them, the
# expense screens.
set(_exp "${CMAKE_CURRENT_LIST_DIR}")
kavori_add_library(kavori_feature_expenses_records
  SOURCES
    ${_exp}/data/models/expense_model.h ${_exp}/data/models/expense_fields.h ${_exp}/data/models/expense_model.cpp
    ${_exp}/domain/expense_repository.h
    ${_exp}/data/repositories/expense_repository_impl.h ${_exp}/data/repositories/expense_repository_impl.cpp
    ${_exp}/presentation/providers/expense_provider.h ${_exp}/presentation/providers/expense_provider.cpp
  LIBS kavori_core)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_expenses_records)

kavori_add_library(kavori_feature_expenses GUI
  SOURCES
    ${_exp}/presentation/utils/expense_texts.h ${_exp}/presentation/utils/expense_texts.cpp
    ${_exp}/presentation/widgets/expense_list_model.h ${_exp}/presentation/widgets/expense_list_model.cpp
    ${_exp}/presentation/widgets/expense_sheets.h ${_exp}/presentation/widgets/expense_sheets.cpp
    ${_exp}/presentation/widgets/expense_analytics_tab.h ${_exp}/presentation/widgets/expense_analytics_tab.cpp
    ${_exp}/presentation/screens/expense_create_screen.h ${_exp}/presentation/screens/expense_create_screen.cpp
    ${_exp}/presentation/screens/expenses_screen.h ${_exp}/presentation/screens/expenses_screen.cpp
  LIBS kavori_core kavori_shared kavori_feature_expenses_records kavori_session kavori_feature_cash_drawer_records
    kavori_feature_business kavori_charts)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_expenses)
