# The local key-value store keeps its collections in SQLite.
find_package(SQLite3 REQUIRED)
set_target_properties(SQLite::SQLite3 PROPERTIES IMPORTED_GLOBAL TRUE)
list(APPEND KAVORI_CORE_SOURCES storage/local_store.h storage/local_store.cpp)
list(APPEND KAVORI_CORE_LIBS SQLite::SQLite3)
