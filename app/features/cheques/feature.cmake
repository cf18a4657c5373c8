# Cheques: the register's summary, its repository and the register's holder
# (no widgets: the profit-and-loss tab reads the summary).
set(_chq "${CMAKE_CURRENT_LIST_DIR}")
kavori_add_library(kavori_feature_cheques
  SOURCES
    ${_chq}/data/models/cheque_summary_model.h ${_chq}/data/models/cheque_summary_model.cpp
    ${_chq}/domain/repositories/cheque_repository.h
    ${_chq}/data/repositories/cheque_repository_impl.h ${_chq}/data/repositories/cheque_repository_impl.cpp
    ${_chq}/presentation/providers/cheque_provider.h ${_chq}/presentation/providers/cheque_provider.cpp
  LIBS kavori_core)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_cheques)
