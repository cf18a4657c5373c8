find_package(OpenSSL REQUIRED)
list(APPEND KAVORI_CORE_SOURCES
  storage/secure_storage_service.h storage/secure_storage_service.cpp
  storage/secure_store_file.h storage/secure_store_file.cpp
  storage/secure_store_cipher.h storage/secure_store_cipher.cpp
  storage/keychain_key_source.h storage/keychain_key_source.cpp)
list(APPEND KAVORI_CORE_LIBS OpenSSL::Crypto kavori_plugin_secure_storage_api)
