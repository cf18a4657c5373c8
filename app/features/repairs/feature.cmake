# Repair jobs: the job record with its devices, parts, accessories, audit and
# custody entries, the repair repository, the shared repair list and the repair
# presets (no widgets: the customer page, the repair note and the navigation
# shell read them).
set(_rep "${CMAKE_CURRENT_LIST_DIR}")
kavori_add_library(kavori_feature_repairs_records
  SOURCES
    ${_rep}/data/models/repair_fields.h
    ${_rep}/data/models/repair_item_model.h ${_rep}/data/models/repair_item_model.cpp
    ${_rep}/data/models/repair_model.h ${_rep}/data/models/repair_model.cpp
    ${_rep}/data/models/repair_item_dialog_result.h
    ${_rep}/data/models/repair_history_model.h ${_rep}/data/models/repair_history_model.cpp
    ${_rep}/data/models/item_transfer_log_model.h ${_rep}/data/models/item_transfer_log_model.cpp
    ${_rep}/domain/repositories/repair_repository.h
    ${_rep}/data/repositories/repair_repository_impl.h ${_rep}/data/repositories/repair_repository_impl.cpp
    ${_rep}/presentation/providers/repair_provider.h ${_rep}/presentation/providers/repair_provider.cpp
    ${_rep}/presentation/providers/repair_config_provider.h ${_rep}/presentation/providers/repair_config_provider.cpp
  LIBS kavori_core kavori_shared kavori_feature_business kavori_feature_customers_records
       kavori_feature_products_records kavori_feature_vendors_records)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_repairs_records)

# Above the records: the job list page with its cards, rows and list report,
# the repair presets page, the status labels and colours, and the repair kind
# of the customer page's ledger.
kavori_add_library(kavori_feature_repairs GUI
  SOURCES
    ${_rep}/presentation/utils/repair_status_utils.h ${_rep}/presentation/utils/repair_status_utils.cpp
    ${_rep}/presentation/utils/repair_list_text.h ${_rep}/presentation/utils/repair_list_text.cpp
    ${_rep}/presentation/utils/repair_intake_totals.h ${_rep}/presentation/utils/repair_intake_totals.cpp
    ${_rep}/presentation/utils/repair_intake_lists.h ${_rep}/presentation/utils/repair_intake_lists.cpp
    ${_rep}/presentation/utils/repair_intake_submission.h ${_rep}/presentation/utils/repair_intake_submission.cpp
    ${_rep}/presentation/utils/repair_unsaved_changes_helper.h
    ${_rep}/presentation/utils/repair_unsaved_changes_helper.cpp
    ${_rep}/presentation/utils/part_row_editing.h ${_rep}/presentation/utils/part_row_editing.cpp
    ${_rep}/presentation/utils/repair_item_dialog_rules.h ${_rep}/presentation/utils/repair_item_dialog_rules.cpp
    ${_rep}/presentation/utils/repair_device_status.h ${_rep}/presentation/utils/repair_device_status.cpp
    ${_rep}/presentation/utils/repair_journey.h ${_rep}/presentation/utils/repair_journey.cpp
    ${_rep}/presentation/utils/repair_pdf_report_generator.h
    ${_rep}/presentation/utils/repair_pdf_report_generator.cpp
    ${_rep}/presentation/widgets/repairs_screen/repair_list_model.h
    ${_rep}/presentation/widgets/repairs_screen/repair_list_model.cpp
    ${_rep}/presentation/widgets/repairs_screen/repair_job_list.h
    ${_rep}/presentation/widgets/repairs_screen/repair_job_list.cpp
    ${_rep}/presentation/widgets/repairs_screen/repair_export_sheet.h
    ${_rep}/presentation/widgets/repairs_screen/repair_export_sheet.cpp
    ${_rep}/presentation/widgets/repair_create_screen/repair_item_card/repair_device_callbacks.h
    ${_rep}/presentation/widgets/repair_create_screen/repair_item_card/part_row_editor.h
    ${_rep}/presentation/widgets/repair_create_screen/repair_item_card/part_row_editor.cpp
    ${_rep}/presentation/widgets/repair_create_screen/repair_item_card/repair_item_parts_table.h
    ${_rep}/presentation/widgets/repair_create_screen/repair_item_card/repair_item_parts_table.cpp
    ${_rep}/presentation/widgets/repair_create_screen/repair_item_card/preview_used_parts_list.h
    ${_rep}/presentation/widgets/repair_create_screen/repair_item_card/preview_used_parts_list.cpp
    ${_rep}/presentation/widgets/repair_create_screen/repair_item_card/repair_item_badges.h
    ${_rep}/presentation/widgets/repair_create_screen/repair_item_card/repair_item_badges.cpp
    ${_rep}/presentation/widgets/repair_create_screen/repair_item_card/device_empty_icon_painter.h
    ${_rep}/presentation/widgets/repair_create_screen/repair_item_card/device_empty_icon_painter.cpp
    ${_rep}/presentation/widgets/repair_create_screen/repair_item_card/repair_item_journey_stepper.h
    ${_rep}/presentation/widgets/repair_create_screen/repair_item_card/repair_item_journey_stepper.cpp
    ${_rep}/presentation/widgets/repair_create_screen/repair_item_card/edit_notes_dialog.h
    ${_rep}/presentation/widgets/repair_create_screen/repair_item_card/edit_notes_dialog.cpp
    ${_rep}/presentation/widgets/repair_create_screen/repair_item_card/repair_item_details_section.h
    ${_rep}/presentation/widgets/repair_create_screen/repair_item_card/repair_item_details_section.cpp
    ${_rep}/presentation/widgets/repair_create_screen/repair_item_card/repair_item_header.h
    ${_rep}/presentation/widgets/repair_create_screen/repair_item_card/repair_item_header.cpp
    ${_rep}/presentation/widgets/repair_create_screen/repair_item_card/repair_item_card.h
    ${_rep}/presentation/widgets/repair_create_screen/repair_item_card/repair_item_card.cpp
    ${_rep}/presentation/widgets/repair_create_screen/repair_item_card/repair_items_card.h
    ${_rep}/presentation/widgets/repair_create_screen/repair_item_card/repair_items_card.cpp
    ${_rep}/presentation/widgets/repair_create_screen/repair_item_dialog/repair_item_stepper.h
    ${_rep}/presentation/widgets/repair_create_screen/repair_item_dialog/repair_item_stepper.cpp
    ${_rep}/presentation/widgets/repair_create_screen/repair_item_dialog/repair_item_dialog.h
    ${_rep}/presentation/widgets/repair_create_screen/repair_item_dialog/repair_item_dialog.cpp
    ${_rep}/presentation/widgets/repair_create_screen/repair_item_dialog/steps/repair_item_step1_details.h
    ${_rep}/presentation/widgets/repair_create_screen/repair_item_dialog/steps/repair_item_step1_details.cpp
    ${_rep}/presentation/widgets/repair_create_screen/repair_item_dialog/steps/repair_item_step2_parts.h
    ${_rep}/presentation/widgets/repair_create_screen/repair_item_dialog/steps/repair_item_step2_parts.cpp
    ${_rep}/presentation/widgets/repair_create_screen/repair_item_dialog/steps/repair_item_step3_notes.h
    ${_rep}/presentation/widgets/repair_create_screen/repair_item_dialog/steps/repair_item_step3_notes.cpp
    ${_rep}/presentation/widgets/repair_create_screen/repair_item_dialog/widgets/upper_case_text_formatter.h
    ${_rep}/presentation/widgets/repair_create_screen/repair_item_dialog/widgets/upper_case_text_formatter.cpp
    ${_rep}/presentation/widgets/repair_create_screen/repair_item_dialog/widgets/repair_scanner_suffix.h
    ${_rep}/presentation/widgets/repair_create_screen/repair_item_dialog/widgets/repair_scanner_suffix.cpp
    ${_rep}/presentation/widgets/repair_create_screen/repair_item_dialog/widgets/repair_preset_dropdown.h
    ${_rep}/presentation/widgets/repair_create_screen/repair_item_dialog/widgets/repair_preset_dropdown.cpp
    ${_rep}/presentation/widgets/repair_create_screen/repair_item_dialog/widgets/repair_item_input_field.h
    ${_rep}/presentation/widgets/repair_create_screen/repair_item_dialog/widgets/repair_item_input_field.cpp
    ${_rep}/presentation/widgets/repair_create_screen/repair_item_dialog/widgets/repair_part_dropdown.h
    ${_rep}/presentation/widgets/repair_create_screen/repair_item_dialog/widgets/repair_part_dropdown.cpp
    ${_rep}/presentation/widgets/repair_create_screen/repair_item_dialog/widgets/step2_part_tile.h
    ${_rep}/presentation/widgets/repair_create_screen/repair_item_dialog/widgets/step2_part_tile.cpp
    ${_rep}/presentation/widgets/repair_create_screen/repair_totals_rows.h ${_rep}/presentation/widgets/repair_create_screen/repair_totals_rows.cpp
    ${_rep}/presentation/widgets/repair_create_screen/repair_intake_branch_card.h ${_rep}/presentation/widgets/repair_create_screen/repair_intake_branch_card.cpp
    ${_rep}/presentation/widgets/repair_create_screen/pricing_card.h ${_rep}/presentation/widgets/repair_create_screen/pricing_card.cpp
    ${_rep}/presentation/widgets/repair_create_screen/repair_live_totals_card.h ${_rep}/presentation/widgets/repair_create_screen/repair_live_totals_card.cpp
    ${_rep}/presentation/widgets/repair_create_screen/repair_payment_info_card.h ${_rep}/presentation/widgets/repair_create_screen/repair_payment_info_card.cpp
    ${_rep}/presentation/widgets/repair_create_screen/repair_create_form_view.h ${_rep}/presentation/widgets/repair_create_screen/repair_create_form_view.cpp
    ${_rep}/presentation/widgets/repair_create_screen/preview_details_card.h ${_rep}/presentation/widgets/repair_create_screen/preview_details_card.cpp
    ${_rep}/presentation/widgets/repair_create_screen/preview_totals_summary_card.h ${_rep}/presentation/widgets/repair_create_screen/preview_totals_summary_card.cpp
    ${_rep}/presentation/widgets/repair_create_screen/repair_create_preview_view.h ${_rep}/presentation/widgets/repair_create_screen/repair_create_preview_view.cpp
    ${_rep}/presentation/widgets/repair_create_screen/warranty_sale_sheet.h ${_rep}/presentation/widgets/repair_create_screen/warranty_sale_sheet.cpp
    ${_rep}/presentation/screens/repair_create_screen.h ${_rep}/presentation/screens/repair_create_screen.cpp
    ${_rep}/presentation/screens/repairs_screen.h ${_rep}/presentation/screens/repairs_screen.cpp
    ${_rep}/presentation/screens/repair_config_settings_screen.h
    ${_rep}/presentation/screens/repair_config_settings_screen.cpp
    ${_rep}/presentation/providers/repair_ledger_kind.h ${_rep}/presentation/providers/repair_ledger_kind.cpp
    ${_rep}/presentation/utils/repair_detail_rules.h ${_rep}/presentation/utils/repair_detail_rules.cpp
    ${_rep}/presentation/widgets/repair_detail_screen/repair_conversion_helper.h
    ${_rep}/presentation/widgets/repair_detail_screen/repair_conversion_helper.cpp
    ${_rep}/presentation/utils/repair_slip_print.h ${_rep}/presentation/utils/repair_slip_print.cpp
    ${_rep}/presentation/widgets/repair_detail_screen/repair_payment_dialogs.h
    ${_rep}/presentation/widgets/repair_detail_screen/repair_payment_dialogs.cpp
    ${_rep}/presentation/widgets/repair_detail_screen/repair_detail_cards.h
    ${_rep}/presentation/widgets/repair_detail_screen/repair_detail_cards.cpp
    ${_rep}/presentation/widgets/repair_detail_screen/repair_notes_cards.h
    ${_rep}/presentation/widgets/repair_detail_screen/repair_notes_cards.cpp
    ${_rep}/presentation/widgets/repair_detail_screen/repair_detail_views.h
    ${_rep}/presentation/widgets/repair_detail_screen/repair_detail_views.cpp
    ${_rep}/presentation/screens/repair_detail_screen.h ${_rep}/presentation/screens/repair_detail_screen.cpp
    ${_rep}/presentation/utils/repair_outsource_form.h ${_rep}/presentation/utils/repair_outsource_form.cpp
    ${_rep}/presentation/utils/repair_transfer_rules.h ${_rep}/presentation/utils/repair_transfer_rules.cpp
    ${_rep}/presentation/widgets/repair_detail_screen/device_dialog_panel.h
    ${_rep}/presentation/widgets/repair_detail_screen/device_dialog_panel.cpp
    ${_rep}/presentation/widgets/repair_detail_screen/item_transfer_sheet.h
    ${_rep}/presentation/widgets/repair_detail_screen/item_transfer_sheet.cpp
    ${_rep}/presentation/utils/repair_custody_rules.h ${_rep}/presentation/utils/repair_custody_rules.cpp
    ${_rep}/presentation/widgets/repair_detail_screen/item_transfer_history_sheet.h
    ${_rep}/presentation/widgets/repair_detail_screen/item_transfer_history_sheet.cpp
    ${_rep}/presentation/utils/repair_location_picks.h ${_rep}/presentation/utils/repair_location_picks.cpp
    ${_rep}/presentation/widgets/repair_location_pickers.h ${_rep}/presentation/widgets/repair_location_pickers.cpp
    ${_rep}/presentation/utils/repair_device_outsource_rules.h
    ${_rep}/presentation/utils/repair_device_outsource_rules.cpp
    ${_rep}/presentation/widgets/repair_detail_screen/item_outsource_dialogs.h
    ${_rep}/presentation/widgets/repair_detail_screen/item_outsource_dialogs.cpp
    ${_rep}/presentation/widgets/repair_outsource_settings_screen/outsource_settings_cards.h
    ${_rep}/presentation/widgets/repair_outsource_settings_screen/outsource_settings_cards.cpp
    ${_rep}/presentation/screens/repair_outsource_settings_screen.h
    ${_rep}/presentation/screens/repair_outsource_settings_screen.cpp
    ${_rep}/presentation/utils/workshop_queue_rules.h ${_rep}/presentation/utils/workshop_queue_rules.cpp
    ${_rep}/presentation/providers/workshop_queue_notifier.h ${_rep}/presentation/providers/workshop_queue_notifier.cpp
    ${_rep}/presentation/widgets/workshop_inbox_screen/workshop_queue_list.h
    ${_rep}/presentation/widgets/workshop_inbox_screen/workshop_queue_list.cpp
    ${_rep}/presentation/screens/workshop_inbox_screen.h ${_rep}/presentation/screens/workshop_inbox_screen.cpp
  LIBS kavori_core kavori_session kavori_shared kavori_feature_repairs_records kavori_feature_business
       kavori_feature_auth kavori_feature_customers kavori_pdf kavori_pdf_documents kavori_feature_products
       kavori_pickers kavori_document_kit kavori_feature_locations_data kavori_feature_appointments_records
       kavori_feature_invoices_records kavori_feature_quotations_records kavori_feature_cash_drawer_records)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_repairs)
