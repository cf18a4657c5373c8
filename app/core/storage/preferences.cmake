list(APPEND KAVORI_CORE_SOURCES storage/preferences.h storage/preferences.cpp)
