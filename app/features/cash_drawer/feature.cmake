# The cash drawer. The records are a library of their own, so the point of sale's
# data layer can read business days without the drawer's screens.
set(_drawer "${CMAKE_CURRENT_LIST_DIR}")
# The audit views: the X report and trial balance records with their service,
# and the history, session detail, X report and trial balance views.
set(_drawer_audit_records
  ${_drawer}/data/models/x_report_model.h ${_drawer}/data/models/x_report_model.cpp
  ${_drawer}/data/models/trial_balance_model.h ${_drawer}/data/models/trial_balance_model.cpp
  ${_drawer}/data/models/report_fields.h
  ${_drawer}/data/services/reports_service.h ${_drawer}/data/services/reports_service.cpp)
set(_drawer_audit_views
  ${_drawer}/presentation/providers/cash_drawer_history_provider.h
  ${_drawer}/presentation/providers/cash_drawer_history_provider.cpp
  ${_drawer}/presentation/providers/session_detail_provider.h
  ${_drawer}/presentation/providers/session_detail_provider.cpp
  ${_drawer}/presentation/utils/audit_texts.h ${_drawer}/presentation/utils/audit_texts.cpp
  ${_drawer}/presentation/widgets/audit_parts.h ${_drawer}/presentation/widgets/audit_parts.cpp
  ${_drawer}/presentation/widgets/audit_figure_tiles.h ${_drawer}/presentation/widgets/audit_figure_tiles.cpp
  ${_drawer}/presentation/widgets/history_trend_chart.h ${_drawer}/presentation/widgets/history_trend_chart.cpp
  ${_drawer}/presentation/widgets/history_record_list.h ${_drawer}/presentation/widgets/history_record_list.cpp
  ${_drawer}/presentation/widgets/x_report_dialog.h ${_drawer}/presentation/widgets/x_report_dialog.cpp
  ${_drawer}/presentation/widgets/drawer_daily_history_card.h
  ${_drawer}/presentation/widgets/drawer_daily_history_card.cpp
  ${_drawer}/presentation/widgets/drawer_weekly_history_chart.h
  ${_drawer}/presentation/widgets/drawer_weekly_history_chart.cpp
  ${_drawer}/presentation/widgets/session_detail/session_line_list.h
  ${_drawer}/presentation/widgets/session_detail/session_line_list.cpp
  ${_drawer}/presentation/widgets/session_detail/session_hero_card.h
  ${_drawer}/presentation/widgets/session_detail/session_hero_card.cpp
  ${_drawer}/presentation/widgets/session_detail/session_cash_flow_waterfall_card.h
  ${_drawer}/presentation/widgets/session_detail/session_cash_flow_waterfall_card.cpp
  ${_drawer}/presentation/widgets/session_detail/session_audit_sign_off_card.h
  ${_drawer}/presentation/widgets/session_detail/session_audit_sign_off_card.cpp
  ${_drawer}/presentation/widgets/session_detail/session_short_reports_card.h
  ${_drawer}/presentation/widgets/session_detail/session_short_reports_card.cpp
  ${_drawer}/presentation/widgets/session_detail/session_cash_in_transactions_card.h
  ${_drawer}/presentation/widgets/session_detail/session_cash_in_transactions_card.cpp
  ${_drawer}/presentation/widgets/session_detail/session_cash_out_transactions_card.h
  ${_drawer}/presentation/widgets/session_detail/session_cash_out_transactions_card.cpp
  ${_drawer}/presentation/widgets/session_detail/session_denominations_card.h
  ${_drawer}/presentation/widgets/session_detail/session_denominations_card.cpp
  ${_drawer}/presentation/widgets/session_detail/session_non_cash_methods_card.h
  ${_drawer}/presentation/widgets/session_detail/session_non_cash_methods_card.cpp
  ${_drawer}/presentation/screens/cash_drawer_history_screen.h
  ${_drawer}/presentation/screens/cash_drawer_history_screen.cpp
  ${_drawer}/presentation/screens/cash_drawer_session_detail_screen.h
  ${_drawer}/presentation/screens/cash_drawer_session_detail_screen.cpp
  ${_drawer}/presentation/screens/trial_balance_screen.h ${_drawer}/presentation/screens/trial_balance_screen.cpp)
kavori_add_library(kavori_feature_cash_drawer_records
  SOURCES
    ${_drawer}/data/models/drawer_model.h ${_drawer}/data/models/drawer_model.cpp
    ${_drawer}/data/models/cash_account_model.h ${_drawer}/data/models/cash_account_model.cpp
    ${_drawer}/domain/cash_account_repository.h
    ${_drawer}/data/repositories/cash_account_repository_impl.h
    ${_drawer}/data/repositories/cash_account_repository_impl.cpp
    ${_drawer}/presentation/providers/cash_account_provider.h
    ${_drawer}/presentation/providers/cash_account_provider.cpp
    ${_drawer}/data/models/handover_model.h ${_drawer}/data/models/handover_model.cpp
    ${_drawer}/domain/handover_repository.h
    ${_drawer}/data/repositories/handover_repository_impl.h
    ${_drawer}/data/repositories/handover_repository_impl.cpp
    ${_drawer}/presentation/providers/handover_provider.h ${_drawer}/presentation/providers/handover_provider.cpp
    ${_drawer_audit_records}
  LIBS kavori_core)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_cash_drawer_records)

kavori_add_library(kavori_feature_cash_drawer GUI
  SOURCES
    ${_drawer}/presentation/providers/drawer_provider.h ${_drawer}/presentation/providers/drawer_provider.cpp
    ${_drawer}/presentation/providers/shift_start_dialog_args.h ${_drawer}/presentation/providers/shift_start_dialog_args.cpp
    ${_drawer}/presentation/providers/shift_gate.h ${_drawer}/presentation/providers/shift_gate.cpp
    ${_drawer}/presentation/widgets/shift_start_dialog.h ${_drawer}/presentation/widgets/shift_start_dialog.cpp
    ${_drawer}/presentation/widgets/variance_indicator_widget.h
    ${_drawer}/presentation/widgets/variance_indicator_widget.cpp
    ${_drawer}/presentation/widgets/denomination_entry_widget.h
    ${_drawer}/presentation/widgets/denomination_entry_widget.cpp
    ${_drawer}/presentation/widgets/shift_close_dialog.h ${_drawer}/presentation/widgets/shift_close_dialog.cpp
    ${_drawer}/presentation/widgets/shift_logout_guard.h ${_drawer}/presentation/widgets/shift_logout_guard.cpp
    ${_drawer}/presentation/widgets/add_event_bottom_sheet.h
    ${_drawer}/presentation/widgets/add_event_bottom_sheet.cpp
    ${_drawer}/presentation/widgets/drawer_events_card.h ${_drawer}/presentation/widgets/drawer_events_card.cpp
    ${_drawer}/presentation/widgets/petty_cash_dialog.h ${_drawer}/presentation/widgets/petty_cash_dialog.cpp
    ${_drawer}/presentation/widgets/active_shift_banner.h ${_drawer}/presentation/widgets/active_shift_banner.cpp
    ${_drawer}/presentation/widgets/drawer_card_frame.h ${_drawer}/presentation/widgets/drawer_card_frame.cpp
    ${_drawer}/presentation/widgets/drawer_list_model.h
    ${_drawer}/presentation/widgets/drawer_transactions_card.h
    ${_drawer}/presentation/widgets/drawer_transactions_card.cpp
    ${_drawer}/presentation/widgets/payment_method_pie_chart.h
    ${_drawer}/presentation/widgets/payment_method_pie_chart.cpp
    ${_drawer}/presentation/widgets/daily_receipt_summary_card.h
    ${_drawer}/presentation/widgets/daily_receipt_summary_card.cpp
    ${_drawer}/presentation/widgets/deferred_transaction_list.h
    ${_drawer}/presentation/widgets/deferred_transaction_list.cpp
    ${_drawer}/presentation/widgets/drawer_pending_cheques_banner.h
    ${_drawer}/presentation/widgets/drawer_pending_cheques_banner.cpp
    ${_drawer}/presentation/widgets/shift_list_card.h ${_drawer}/presentation/widgets/shift_list_card.cpp
    ${_drawer}/presentation/widgets/branch_drawers_overview_card.h
    ${_drawer}/presentation/widgets/branch_drawers_overview_card.cpp
    ${_drawer}/presentation/utils/eod_report.h ${_drawer}/presentation/utils/eod_report.cpp
    ${_drawer}/presentation/widgets/eod_reconciliation_card.h
    ${_drawer}/presentation/widgets/eod_reconciliation_card.cpp
    ${_drawer}/presentation/widgets/cash_drawer_section_switcher.h
    ${_drawer}/presentation/widgets/cash_drawer_section_switcher.cpp
    ${_drawer}/presentation/widgets/cash_drawer_tab.h ${_drawer}/presentation/widgets/cash_drawer_tab.cpp
    ${_drawer}/presentation/screens/cash_drawer_screen.h ${_drawer}/presentation/screens/cash_drawer_screen.cpp
    ${_drawer}/presentation/utils/handover_cash.h ${_drawer}/presentation/utils/handover_cash.cpp
    ${_drawer}/presentation/widgets/handover_parts.h ${_drawer}/presentation/widgets/handover_parts.cpp
    ${_drawer}/presentation/widgets/pending_handover_banner.h
    ${_drawer}/presentation/widgets/pending_handover_banner.cpp
    ${_drawer}/presentation/screens/handover_screen.h ${_drawer}/presentation/screens/handover_screen.cpp
    ${_drawer}/presentation/screens/handover_acknowledge_screen.h
    ${_drawer}/presentation/screens/handover_acknowledge_screen.cpp
    ${_drawer_audit_views}
  LIBS kavori_core kavori_session kavori_feature_cash_drawer_records kavori_feature_auth kavori_feature_business
    kavori_feature_locations kavori_feature_employees kavori_pdf kavori_pdf_documents kavori_plugin_printing_api kavori_charts)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_cash_drawer)

# The safe, the bank accounts and the owner's handovers: their records and holder
# beside the bank-account record, their screens and sheets beside the drawer's.
target_sources(kavori_feature_cash_drawer_records PRIVATE
  ${_drawer}/data/models/cash_account_fields.h
  ${_drawer}/data/models/safe_balance_model.h ${_drawer}/data/models/safe_balance_model.cpp
  ${_drawer}/data/models/safe_transaction_model.h ${_drawer}/data/models/safe_transaction_model.cpp
  ${_drawer}/data/models/safe_transactions_response_model.h
  ${_drawer}/data/models/safe_transactions_response_model.cpp
  ${_drawer}/data/models/bank_transactions_response_model.h
  ${_drawer}/data/models/bank_transactions_response_model.cpp
  ${_drawer}/data/models/transfer_result_model.h ${_drawer}/data/models/transfer_result_model.cpp
  ${_drawer}/data/models/owner_handover_model.h ${_drawer}/data/models/owner_handover_model.cpp)
target_sources(kavori_feature_cash_drawer PRIVATE
  ${_drawer}/presentation/providers/owner_handover_provider.h
  ${_drawer}/presentation/providers/owner_handover_provider.cpp
  ${_drawer}/presentation/utils/cash_account_texts.h ${_drawer}/presentation/utils/cash_account_texts.cpp
  ${_drawer}/presentation/widgets/cash_account_parts.h ${_drawer}/presentation/widgets/cash_account_parts.cpp
  ${_drawer}/presentation/widgets/ledger_entry_list.h ${_drawer}/presentation/widgets/ledger_entry_list.cpp
  ${_drawer}/presentation/widgets/safe_sheet.h ${_drawer}/presentation/widgets/safe_sheet.cpp
  ${_drawer}/presentation/widgets/safe_deposit_dialog.h ${_drawer}/presentation/widgets/safe_deposit_dialog.cpp
  ${_drawer}/presentation/widgets/safe_to_bank_transfer_dialog.h
  ${_drawer}/presentation/widgets/safe_to_bank_transfer_dialog.cpp
  ${_drawer}/presentation/widgets/safe_balance_card.h ${_drawer}/presentation/widgets/safe_balance_card.cpp
  ${_drawer}/presentation/widgets/bank_accounts_card.h ${_drawer}/presentation/widgets/bank_accounts_card.cpp
  ${_drawer}/presentation/screens/safe_account_screen.h ${_drawer}/presentation/screens/safe_account_screen.cpp
  ${_drawer}/presentation/widgets/bank_account_form_dialog.h
  ${_drawer}/presentation/widgets/bank_account_form_dialog.cpp
  ${_drawer}/presentation/screens/bank_accounts_screen.h ${_drawer}/presentation/screens/bank_accounts_screen.cpp
  ${_drawer}/presentation/screens/bank_transactions_screen.h
  ${_drawer}/presentation/screens/bank_transactions_screen.cpp
  ${_drawer}/presentation/widgets/owner_handover_card.h ${_drawer}/presentation/widgets/owner_handover_card.cpp
  ${_drawer}/presentation/widgets/owner_acknowledge_dialog.h
  ${_drawer}/presentation/widgets/owner_acknowledge_dialog.cpp
  ${_drawer}/presentation/screens/owner_handover_list_screen.h
  ${_drawer}/presentation/screens/owner_handover_list_screen.cpp)
