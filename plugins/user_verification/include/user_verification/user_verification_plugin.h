#pragma once

#include "engine/plugin_registrar.h"

#include <functional>
#include <string>

// Local user verification plug-in (biometric unlock). Every operation completes
// through its callback on the caller's event loop, possibly before the call
// returns. On Linux no biometric device is reached: both questions answer false
// and a verification request fails with "NotAvailable".
class UserVerificationApi : public PluginApi {
 public:
  static constexpr const char* kRegistrarName = "UserVerificationPlugin";

  struct Answer {
    bool ok = false;     // false: the platform failed; see error
    bool value = false;  // the answer, when ok
    std::string error;   // the platform's code and description of a failure
  };
  using Callback = std::function<void(Answer)>;

  struct Request {
    std::string reason;                // shown by the platform's prompt
    bool biometricOnly = true;         // no fall-back to the device password or PIN
    bool useErrorDialogs = false;      // the platform's own error dialogs
    bool stickyAuth = true;            // the request survives the app leaving the foreground
    bool sensitiveTransaction = true;  // the platform may ask for an explicit confirmation
  };

  // Whether biometrics can be checked on this device now.
  virtual void canCheckBiometrics(Callback done) = 0;
  // Whether the device supports local user verification at all.
  virtual void isDeviceSupported(Callback done) = 0;
  // Asks the user to verify; value true when verified, false when refused or cancelled.
  virtual void authenticate(const Request& request, Callback done) = 0;
};

extern "C" void UserVerificationPluginRegisterWithRegistrar(PluginRegistrarRef registrar);
