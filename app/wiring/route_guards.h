#pragma once

// The global redirect: for every location the router is about to show, where the
// signed-in (or signed-out) user must go instead, if anywhere. It sends users to
// the verification, forced-password, suspended and review screens as their
// session requires, keeps signed-out users on the authentication screens, and
// keeps users away from what their business has switched off or their role may
// not open. A denial is never an error: it is a move to "/" (or "/bookings").

#include <QString>

#include <optional>

struct AuthState;
struct BusinessState;
struct LocalizationState;
struct RouteState;
class Ref;

// The nine authentication paths ("/splash" is not one of them).
bool isAuthPath(const QString& location);

// The decision over the current session, language and business profile states
// for a location's path (without query). Returns the location to go to instead,
// or none to let it through. Pure: reads its arguments only (and writes the
// debug lines).
std::optional<QString> handleAppRedirect(const AuthState& auth, const LocalizationState& language,
                                         const BusinessState& business, const QString& location);

// The form the router runs: reads the three states through the router's provider
// reference at the moment it runs (reads only; it starts no listening).
std::optional<QString> handleAppRedirect(const RouteState& state, const Ref& ref);
