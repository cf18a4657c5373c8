# Business expenses.
set(_exp "${CMAKE_CURRENT_LIST_DIR}")
kavori_add_library(kavori_feature_expenses
  SOURCES
    ${_exp}/presentation/providers/expense_provider.h ${_exp}/presentation/providers/expense_provider.cpp
  LIBS kavori_core)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_expenses)
