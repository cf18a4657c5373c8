list(APPEND KAVORI_CORE_SOURCES network/picked_file.h network/picked_file.cpp)
