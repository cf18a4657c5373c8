kavori_add_test(core_secure_storage_tests
  SOURCES storage/secure_storage_service_test.cpp
  LIBS kavori_core)
find_package(Qt6 REQUIRED COMPONENTS DBus)
kavori_add_test(core_secure_storage_keychain_tests
  SOURCES storage/secure_storage_keychain_test.cpp
  LIBS kavori_core kavori_plugin_secure_storage Qt6::DBus)
