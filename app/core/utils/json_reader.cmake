list(APPEND KAVORI_CORE_SOURCES utils/json_reader.h utils/json_reader.cpp)
