list(APPEND KAVORI_CORE_SOURCES errors/error_text.h errors/error_text.cpp)
