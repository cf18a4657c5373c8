# Text messages: the quota, template and log records, their repository, the
# segment counter and the holders the screens watch; above them, the SMS
# dashboard, settings and delivery log.
set(_sms "${CMAKE_CURRENT_LIST_DIR}")
kavori_add_library(kavori_feature_sms_records
  SOURCES
    ${_sms}/data/models/sms_fields.h
    ${_sms}/data/models/sms_quota_model.h ${_sms}/data/models/sms_quota_model.cpp
    ${_sms}/data/models/sms_template_model.h ${_sms}/data/models/sms_template_model.cpp
    ${_sms}/data/models/sms_log_model.h ${_sms}/data/models/sms_log_model.cpp
    ${_sms}/domain/sms_repository.h ${_sms}/domain/sms_segments.h ${_sms}/domain/sms_segments.cpp
    ${_sms}/data/repositories/sms_repository_impl.h ${_sms}/data/repositories/sms_repository_impl.cpp
    ${_sms}/presentation/providers/sms_provider.h ${_sms}/presentation/providers/sms_provider.cpp
  LIBS kavori_core)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_sms_records)

kavori_add_library(kavori_feature_sms GUI
  SOURCES
    ${_sms}/presentation/utils/sms_dashboard_figures.h ${_sms}/presentation/utils/sms_dashboard_figures.cpp
    ${_sms}/presentation/widgets/sms_page_parts.h ${_sms}/presentation/widgets/sms_page_parts.cpp
    ${_sms}/presentation/widgets/sms_usage_ring.h ${_sms}/presentation/widgets/sms_usage_ring.cpp
    ${_sms}/presentation/screens/sms_dashboard_screen.h ${_sms}/presentation/screens/sms_dashboard_screen.cpp
    ${_sms}/presentation/utils/sms_settings_rules.h ${_sms}/presentation/utils/sms_settings_rules.cpp
    ${_sms}/presentation/widgets/sms_template_editor.h ${_sms}/presentation/widgets/sms_template_editor.cpp
    ${_sms}/presentation/screens/sms_settings_screen.h ${_sms}/presentation/screens/sms_settings_screen.cpp
    ${_sms}/presentation/widgets/sms_log_list.h ${_sms}/presentation/widgets/sms_log_list.cpp
    ${_sms}/presentation/widgets/sms_dispatch_detail_sheet.h ${_sms}/presentation/widgets/sms_dispatch_detail_sheet.cpp
    ${_sms}/presentation/screens/sms_logs_screen.h ${_sms}/presentation/screens/sms_logs_screen.cpp
  LIBS kavori_core kavori_feature_sms_records)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_sms)
