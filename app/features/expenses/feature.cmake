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
