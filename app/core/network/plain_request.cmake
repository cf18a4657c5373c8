list(APPEND KAVORI_CORE_SOURCES network/plain_request.h network/plain_request.cpp)
