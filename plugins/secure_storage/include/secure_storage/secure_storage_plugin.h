#pragma once

#include "engine/plugin_registrar.h"

#include <functional>
#include <string>

// Secure credential storage plug-in: small secrets in the OS keychain (Windows
// Credential Manager; the Secret Service on Linux). Each secret lives under a
// service name and a key. Every operation completes through its callback on the
// caller's event loop, possibly before the call returns.
class SecureStorageApi : public PluginApi {
 public:
  static constexpr const char* kRegistrarName = "SecureStoragePlugin";

  enum class Status {
    ok,
    notFound,     // the keychain holds no secret under that key
    unavailable,  // no keychain could be reached
    failed,       // the keychain refused or failed; see error
  };
  struct Result {
    Status status = Status::failed;
    std::string value;  // the secret, for a read that found one
    std::string error;  // the keychain's own description of a failure
  };
  using Callback = std::function<void(Result)>;

  virtual void readSecret(const std::string& service, const std::string& key, Callback done) = 0;
  virtual void writeSecret(const std::string& service, const std::string& key, const std::string& value,
                           Callback done) = 0;
  virtual void deleteSecret(const std::string& service, const std::string& key, Callback done) = 0;
};

extern "C" void SecureStoragePluginRegisterWithRegistrar(PluginRegistrarRef registrar);
