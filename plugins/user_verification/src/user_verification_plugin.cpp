#include "user_verification/user_verification_plugin.h"

#include <memory>

namespace {

// Linux has no platform service for biometric verification that the app could
// rely on: the device reports no support, and a request fails as not available.
class UserVerificationPlugin final : public UserVerificationApi {
 public:
  void canCheckBiometrics(Callback done) override { done(Answer{true, false, {}}); }
  void isDeviceSupported(Callback done) override { done(Answer{true, false, {}}); }
  void authenticate(const Request&, Callback done) override {
    done(Answer{false, false, "NotAvailable: no biometric device on this platform"});
  }
};

}  // namespace

extern "C" void UserVerificationPluginRegisterWithRegistrar(PluginRegistrarRef registrar) {
  registrar->publish(std::make_shared<UserVerificationPlugin>());
}
