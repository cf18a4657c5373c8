# The overlay host and the shared dialogs, sheets and small components built on it.
list(APPEND KAVORI_CORE_SOURCES
  widgets/overlay_host.h widgets/overlay_host.cpp
)
