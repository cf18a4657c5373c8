# The reports centre: the report client, records and repository, the catalogue
# and per-report holders, and the screens: the catalogue and a report's
# workspace with its filters, rows, pager and exports.
set(_reports "${CMAKE_CURRENT_LIST_DIR}")
kavori_add_library(kavori_feature_reports_records GUI
  SOURCES
    ${_reports}/domain/entities/report_entities.h
    ${_reports}/data/models/report_fields.h
    ${_reports}/data/models/report_models.h ${_reports}/data/models/report_models.cpp
    ${_reports}/data/datasources/report_api.h ${_reports}/data/datasources/report_api.cpp
    ${_reports}/domain/reports_repository.h
    ${_reports}/data/repositories/reports_repository_impl.h ${_reports}/data/repositories/reports_repository_impl.cpp
    ${_reports}/presentation/providers/report_providers.h ${_reports}/presentation/providers/report_providers.cpp
    ${_reports}/presentation/utils/report_presentation.h ${_reports}/presentation/utils/report_presentation.cpp
  LIBS kavori_core kavori_feature_auth)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_reports_records)

kavori_add_library(kavori_feature_reports GUI
  SOURCES
    ${_reports}/presentation/utils/save_report_file.h ${_reports}/presentation/utils/save_report_file.cpp
    ${_reports}/presentation/widgets/report_message.h ${_reports}/presentation/widgets/report_message.cpp
    ${_reports}/presentation/widgets/report_card.h ${_reports}/presentation/widgets/report_card.cpp
    ${_reports}/presentation/widgets/report_filters.h ${_reports}/presentation/widgets/report_filters.cpp
    ${_reports}/presentation/widgets/report_export_actions.h ${_reports}/presentation/widgets/report_export_actions.cpp
    ${_reports}/presentation/widgets/report_summary.h ${_reports}/presentation/widgets/report_summary.cpp
    ${_reports}/presentation/widgets/report_data_view.h ${_reports}/presentation/widgets/report_data_view.cpp
    ${_reports}/presentation/widgets/report_workspace.h ${_reports}/presentation/widgets/report_workspace.cpp
    ${_reports}/presentation/screens/reports_screen.h ${_reports}/presentation/screens/reports_screen.cpp
    ${_reports}/presentation/screens/report_detail_screen.h ${_reports}/presentation/screens/report_detail_screen.cpp
  LIBS kavori_core kavori_feature_reports_records kavori_session kavori_feature_business kavori_feature_auth
       kavori_plugin_file_open_dialog_api)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_reports)
