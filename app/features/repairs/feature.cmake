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
    ${_rep}/presentation/utils/repair_pdf_report_generator.h
    ${_rep}/presentation/utils/repair_pdf_report_generator.cpp
    ${_rep}/presentation/widgets/repairs_screen/repair_list_model.h
    ${_rep}/presentation/widgets/repairs_screen/repair_list_model.cpp
    ${_rep}/presentation/widgets/repairs_screen/repair_job_list.h
    ${_rep}/presentation/widgets/repairs_screen/repair_job_list.cpp
    ${_rep}/presentation/widgets/repairs_screen/repair_export_sheet.h
    ${_rep}/presentation/widgets/repairs_screen/repair_export_sheet.cpp
    ${_rep}/presentation/screens/repairs_screen.h ${_rep}/presentation/screens/repairs_screen.cpp
    ${_rep}/presentation/screens/repair_config_settings_screen.h
    ${_rep}/presentation/screens/repair_config_settings_screen.cpp
    ${_rep}/presentation/providers/repair_ledger_kind.h ${_rep}/presentation/providers/repair_ledger_kind.cpp
  LIBS kavori_core kavori_session kavori_shared kavori_feature_repairs_records kavori_feature_business
       kavori_feature_auth kavori_feature_customers kavori_pdf kavori_pdf_documents
       kavori_feature_appointments_records)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_repairs)
