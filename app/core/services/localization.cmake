list(APPEND KAVORI_CORE_SOURCES
  services/fallback_translations.h services/fallback_translations.cpp
  services/localization_notifier.h services/localization_notifier.cpp
)
