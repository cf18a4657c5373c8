list(APPEND KAVORI_CORE_SOURCES utils/global_keys.h utils/global_keys.cpp)
