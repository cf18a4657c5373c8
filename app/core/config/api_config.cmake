list(APPEND KAVORI_CORE_SOURCES config/api_config.h config/api_config.cpp)
