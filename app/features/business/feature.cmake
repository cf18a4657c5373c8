# Business profile: records, repository and the profile holder.
set(_biz "${CMAKE_CURRENT_LIST_DIR}")
kavori_add_library(kavori_feature_business GUI
  SOURCES
    ${_biz}/data/models/pdf_settings_model.h ${_biz}/data/models/pdf_settings_model.cpp
    ${_biz}/data/models/pdf_template_model.h ${_biz}/data/models/pdf_template_model.cpp
    ${_biz}/data/models/pos_pdf_settings_model.h ${_biz}/data/models/pos_pdf_settings_model.cpp
    ${_biz}/data/models/repair_config_model.h ${_biz}/data/models/repair_config_model.cpp
    ${_biz}/data/models/business_model.h ${_biz}/data/models/business_model.cpp
    ${_biz}/domain/business_repository.h
    ${_biz}/data/repositories/business_repository_impl.h ${_biz}/data/repositories/business_repository_impl.cpp
    ${_biz}/presentation/providers/business_provider.h ${_biz}/presentation/providers/business_provider.cpp
    ${_biz}/presentation/providers/billing_currency_binding.h
    ${_biz}/presentation/providers/billing_currency_binding.cpp
  LIBS kavori_core)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_business)

# The business profile page ("/business-setup"): the four-step wizard, its forms,
# stepper and image uploads. A library of its own: it reads the session (whose
# library links the records above) and shows images through the shared views.
kavori_add_library(kavori_feature_business_setup GUI
  SOURCES
    ${_biz}/presentation/utils/setup_rules.h ${_biz}/presentation/utils/setup_rules.cpp
    ${_biz}/presentation/utils/image_file_picker.h ${_biz}/presentation/utils/image_file_picker.cpp
    ${_biz}/presentation/widgets/setup_step.h ${_biz}/presentation/widgets/setup_step.cpp
    ${_biz}/presentation/widgets/company_info_step_widget.h ${_biz}/presentation/widgets/company_info_step_widget.cpp
    ${_biz}/presentation/widgets/location_step_widget.h ${_biz}/presentation/widgets/location_step_widget.cpp
    ${_biz}/presentation/widgets/billing_step_widget.h ${_biz}/presentation/widgets/billing_step_widget.cpp
    ${_biz}/presentation/widgets/branding_step_widget.h ${_biz}/presentation/widgets/branding_step_widget.cpp
    ${_biz}/presentation/widgets/setup_progress_stepper.h ${_biz}/presentation/widgets/setup_progress_stepper.cpp
    ${_biz}/presentation/screens/business_setup_screen.h ${_biz}/presentation/screens/business_setup_screen.cpp
  LIBS kavori_core kavori_feature_business kavori_feature_auth kavori_shared kavori_plugin_file_open_dialog_api)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_business_setup)
