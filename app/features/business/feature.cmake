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
  LIBS kavori_core)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_business)
