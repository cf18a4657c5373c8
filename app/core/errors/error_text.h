#pragma once

// The texts a state holder keeps for a failed operation. A failure's text form
// (what()) starts with its type's name, "ApiException: Server busy"; holders keep
// one of the variants below.

#include <QString>

#include <exception>

namespace ErrorText {

// The failure's text form; "Unknown error" for a failure that is no std::exception.
QString of(const std::exception& failure);
QString of(const std::exception_ptr& failure);

// Every "ApiException:" removed; nothing else changed (no trimming).
QString withoutApiPrefix(QString text);

// Every type prefix removed ("ApiException:", "NetworkException:", "Exception:",
// any word ending in "Exception:"), then trimmed: "ApiException: Server busy"
// reads "Server busy".
QString withoutTypePrefixes(const QString& text);

// What the user is shown: for the back-end client's error types the message they
// carry, for any other failure its text form without type prefixes. A null or
// non-standard failure gives "Something went wrong".
QString userMessage(const std::exception& failure);
QString userMessage(const std::exception_ptr& failure);

}  // namespace ErrorText
