#pragma once

// A session holder that starts in the state a test gives it, without a back
// end or a stored session; set() moves it to another state.

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/auth/presentation/providers/auth_state.h"

class TestAuth : public AuthNotifier {
 public:
  TestAuth(Ref ref, AuthState state) : AuthNotifier(nullptr, ref) { setState(std::move(state)); }
  void set(AuthState state) { setState(std::move(state)); }
};
