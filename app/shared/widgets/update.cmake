# The self-update client's views: the settings card, the start-up dialog and the
# action that idleness triggers.
list(APPEND KAVORI_SHARED_SOURCES
  widgets/idle_update_action.h widgets/idle_update_action.cpp
  widgets/update_section.h widgets/update_section.cpp
  widgets/startup_update_dialog.h widgets/startup_update_dialog.cpp
  widgets/update_texts.h widgets/update_texts.cpp
  widgets/update_widgets_p.h widgets/update_widgets_p.cpp
)
