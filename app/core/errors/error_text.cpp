#include "core/errors/error_text.h"

#include "core/errors/app_exception.h"

#include <QRegularExpression>

namespace ErrorText {

namespace {

// `read` of the failure when it is a std::exception; `fallback` for a null or
// non-standard one.
template <class Read>
QString readFailure(const std::exception_ptr& failure, Read read, const char* fallback) {
  try {
    if (failure) std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    return read(e);
  } catch (...) {
  }
  return QString::fromUtf8(fallback);
}

}  // namespace

QString of(const std::exception& failure) { return QString::fromUtf8(failure.what()); }

QString of(const std::exception_ptr& failure) {
  return readFailure(
      failure, [](const std::exception& e) { return of(e); }, "Unknown error");
}

QString withoutApiPrefix(QString text) { return text.remove(QStringLiteral("ApiException:")); }

QString withoutTypePrefixes(const QString& text) {
  // A whole word ending in "Exception:" (the bare word included), wherever it stands.
  static const QRegularExpression typePrefix(QStringLiteral(R"(\b\w*Exception:)"));
  return QString(text).remove(typePrefix).trimmed();
}

QString userMessage(const std::exception& failure) {
  if (const auto* app = dynamic_cast<const AppException*>(&failure)) return app->message();
  return withoutTypePrefixes(of(failure));
}

QString userMessage(const std::exception_ptr& failure) {
  return readFailure(
      failure, [](const std::exception& e) { return userMessage(e); }, ErrorMessages::kSomethingWentWrong);
}

}  // namespace ErrorText
