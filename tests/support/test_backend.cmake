# The scripted HTTP back end, used by the tests, the demo back end and the
# benches (a bench-only build includes this file without the tests).
include_guard(GLOBAL)
if(NOT TARGET PkgConfig::HTTPLIB)
  pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
endif()
set(_tb "${CMAKE_CURRENT_LIST_DIR}")
add_library(kavori_test_backend STATIC ${_tb}/test_backend.h ${_tb}/test_backend.cpp ${_tb}/reply_gate.h ${_tb}/update_server.h
  ${_tb}/update_server.cpp ${_tb}/pos_sales_server.h ${_tb}/pos_sales_server.cpp)
target_include_directories(kavori_test_backend PUBLIC "${CMAKE_SOURCE_DIR}/tests")
target_link_libraries(kavori_test_backend PUBLIC Qt6::Core PkgConfig::HTTPLIB)
