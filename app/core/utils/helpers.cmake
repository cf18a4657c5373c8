list(APPEND KAVORI_CORE_SOURCES
  utils/currency_utils.h utils/currency_utils.cpp
  utils/object_id_helper.h utils/object_id_helper.cpp
  utils/responsive_utils.h utils/responsive_utils.cpp
  utils/responsive_layout.h utils/responsive_layout.cpp
  utils/app_toast.h utils/app_toast.cpp
  utils/app_temp_files.h utils/app_temp_files.cpp
  utils/app_date_utils.h utils/app_date_utils.cpp
  utils/form_utils.h utils/form_utils.cpp
)
