list(APPEND KAVORI_CORE_SOURCES
  theme/app_fonts.h theme/app_fonts.cpp
  theme/app_text_styles.h theme/app_text_styles.cpp
  theme/app_theme.h theme/app_theme.cpp
  theme/theme_notifier.h theme/theme_notifier.cpp
)
