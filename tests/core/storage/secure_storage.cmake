kavori_test_sources(core_tests
  SOURCES storage/secure_storage_service_test.cpp
  LIBS kavori_core)
find_package(Qt6 REQUIRED COMPONENTS DBus)
kavori_test_sources(core_tests
  SOURCES storage/secure_storage_keychain_test.cpp
  LIBS kavori_core kavori_plugin_secure_storage Qt6::DBus)
