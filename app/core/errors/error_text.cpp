#include "core/errors/error_text.h"

#include <QRegularExpression>

#include "core/errors/app_exception.h"

namespace ErrorText {

QString of(const std::exception& failure) { return QString::fromUtf8(failure.what()); }

QString of(const std::exception_ptr& failure) {
  try {
    if (failure) std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    return of(e);
  } catch (...) {
  }
  return QStringLiteral("Unknown error");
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
  try {
    if (failure) std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    return userMessage(e);
  } catch (...) {
  }
  return QString::fromUtf8(ErrorMessages::kSomethingWentWrong);
}

}  // namespace ErrorText
