list(APPEND KAVORI_CORE_SOURCES utils/ordered_json.h utils/ordered_json.cpp)
