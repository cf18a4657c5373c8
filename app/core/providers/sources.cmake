list(APPEND KAVORI_CORE_SOURCES
  providers/listenable.h
  providers/async_value.h
  providers/provider.h providers/provider.cpp
  providers/detached_task.h providers/detached_task.cpp
  providers/plugin_registry_provider.h providers/plugin_registry_provider.cpp
)
