/*
 * Saves the bytes first, then hands the saved path on, either to the default program or to the
 * share sheet. Both routes work from that path, so saving has to succeed before anything else
 * runs. The failureText functions turn what deliver throws into text for the page.
 */
#include "shared/utils/server_made_file.h"

#include "core/errors/app_exception.h"
#include "core/errors/error_text.h"
#include "core/utils/url_launcher.h"
#include "shared/widgets/share_calls.h"

#include <QUrl>

#include <stdexcept>

namespace ServerMadeFile {

QString fileUrl(const QString& path) { return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded); }

QCoro::Task<Outcome> deliver(ProviderContainer& container, Delivery delivery, std::function<void(Stage)> stage) {
  Outcome outcome;
  if (stage) stage(Stage::saving);
  outcome.path = ShareCalls::saveFile(delivery.bytes, delivery.fileName);
  if (delivery.handOn == HandOn::open) {
    if (stage) stage(Stage::opening);
    outcome.opened = UrlLauncher::launch(container, fileUrl(outcome.path));
    if (outcome.opened) co_return outcome;
  }
  // Reached when sharing was asked for, or when the launch returned false; opened then stays false
  // beside the share result.
  SharingApi* sharing = ShareCalls::sharing(container);
  QCoro::Task<SharingApi::Result> shared =
      ShareCalls::shareFile(sharing, outcome.path, delivery.subject, delivery.anchor);
  SharingApi::Result result = co_await std::move(shared);
  if (result.outcome == SharingApi::Outcome::failed) {
    throw std::runtime_error(result.detail.empty() ? std::string("The file could not be shared.") : result.detail);
  }
  outcome.shared = std::move(result);
  co_return outcome;
}

QString failureText(const std::exception& failure) {
  // The cast sees the real type because the failure is passed by reference.
  if (const auto* app = dynamic_cast<const AppException*>(&failure)) return ErrorText::bounded(app->message());
  return QStringLiteral("Exception: ") + ErrorText::of(failure);
}

QString failureText(const std::exception_ptr& failure) {
  try {
    // Rethrowing a null exception_ptr is undefined, so null skips it and, like a throw of a
    // non-standard type, gets the general text below.
    if (failure) std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    return failureText(e);
  } catch (...) {
  }
  return QStringLiteral("Exception: Unknown error");
}

}  // namespace ServerMadeFile
