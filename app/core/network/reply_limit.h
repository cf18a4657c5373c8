#pragma once

// Bounds what is read of one reply. watch() checks the announced length
// ("Content-Length") as soon as the headers are in, and the bytes received and
// buffered as they arrive; past the limit it aborts the reply at once, so an
// oversized body is never held whole, never parsed and never stored.
//
// A reply is complete when it is neither aborted here nor cut off: a connection
// that ended (or failed) after the headers but before the whole body is a failure
// too, never a shorter reply.

#include <QString>
#include <QtGlobal>

#include <optional>

class QNetworkReply;
class QNetworkRequest;

namespace ReplyLimit {

// Readies a request for the watch; call it before the request is sent. The
// watch bounds the unpacked body itself, so the network layer's own guess at a
// compression bomb (a ratio test that ends the reply as "Decompression failed"
// at a moment that depends on how the bytes arrive) is left to it.
void prepare(QNetworkRequest& request);

// Starts the watch; call it right after the request is sent. limit in bytes.
void watch(QNetworkReply* reply, qint64 limit);

// Whether the watch aborted the reply.
[[nodiscard]] bool exceeded(const QNetworkReply& reply);
// Whether the reply had its headers and then ended early (reset, closed, failed)
// without a time-out; an aborted oversized reply counts as exceeded, not cut off.
[[nodiscard]] bool cutOff(const QNetworkReply& reply);
// Whether the transfer timed out (before or after the headers).
[[nodiscard]] bool timedOut(const QNetworkReply& reply);

// Why the reply cannot be used, in the words the user is shown: too large or cut
// off; none for a complete reply and for failures without headers.
[[nodiscard]] std::optional<QString> failureText(const QNetworkReply& reply);

// "The server's reply is too large (over 1 MB)."
[[nodiscard]] QString tooLargeText(qint64 limit);
[[nodiscard]] QString cutOffText();

}  // namespace ReplyLimit
