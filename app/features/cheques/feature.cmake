# Cheques: the cheque status with its look, and the status pill and the bounce
# warning that the payment forms share.
set(_chq "${CMAKE_CURRENT_LIST_DIR}")
kavori_add_library(kavori_feature_cheques GUI
  SOURCES
    ${_chq}/data/models/cheque_status.h ${_chq}/data/models/cheque_status.cpp
    ${_chq}/presentation/widgets/cheque_bounce_warning_dialog.h
    ${_chq}/presentation/widgets/cheque_bounce_warning_dialog.cpp
    ${_chq}/presentation/providers/cheque_widgets.h ${_chq}/presentation/providers/cheque_widgets.cpp
  LIBS kavori_core)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_cheques)
