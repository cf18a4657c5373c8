#pragma once

// The texts a state holder keeps for a failed operation. A failure's text form
// (what()) starts with its type's name, "ApiException: Server busy"; holders keep
// one of the variants below. Every text given out here is bounded(): a server
// may put megabytes into a message, and no screen or log shows more than a line
// or two of it.

#include <QString>
#include <QStringView>

#include <exception>

namespace ErrorText {

// The most characters of a message that are shown or logged.
inline constexpr qsizetype kMaxShownLength = 300;

// The text when it has at most kMaxShownLength characters; else its first
// characters and "…", kMaxShownLength in all (a character pair is never split).
QString bounded(QStringView text);

// The failure's text form; "Unknown error" for a failure that is no std::exception.
QString of(const std::exception& failure);
QString of(const std::exception_ptr& failure);

// Every "ApiException:" removed; nothing else changed (no trimming) but the bound.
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
