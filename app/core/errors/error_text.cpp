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

QString bounded(QStringView text) {
  if (text.size() <= kMaxShownLength) return text.toString();
  qsizetype keep = kMaxShownLength - 1;
  // A surrogate pair stays whole: cut before its first half.
  if (text.at(keep - 1).isHighSurrogate()) --keep;
  return text.first(keep).toString() + QChar(0x2026);
}

QString of(const std::exception& failure) {
  // Read as UTF-8 only as far as can be shown.
  const char* what = failure.what();
  const qsizetype length = qsizetype(qstrnlen(what, size_t(kMaxShownLength) * 4 + 4));
  return bounded(QString::fromUtf8(what, length));
}

QString of(const std::exception_ptr& failure) {
  return readFailure(
      failure, [](const std::exception& e) { return of(e); }, "Unknown error");
}

QString withoutApiPrefix(QString text) { return bounded(text.remove(QStringLiteral("ApiException:"))); }

QString withoutTypePrefixes(const QString& text) {
  // A whole word ending in "Exception:" (the bare word included), wherever it
  // stands, with the blanks after it: "Error: ApiException: Closed" reads
  // "Error: Closed".
  static const QRegularExpression typePrefix(QStringLiteral(R"(\b\w*Exception:[ \t]*)"));
  // Only what can be shown is searched: on one long word the pattern's cost grows
  // with the square of its length.
  constexpr qsizetype kSearched = kMaxShownLength * 4;
  return bounded(QString(text.left(kSearched)).remove(typePrefix).trimmed());
}

QString userMessage(const std::exception& failure) {
  if (const auto* app = dynamic_cast<const AppException*>(&failure)) return bounded(app->message());
  return withoutTypePrefixes(of(failure));
}

QString userMessage(const std::exception_ptr& failure) {
  return readFailure(
      failure, [](const std::exception& e) { return userMessage(e); }, ErrorMessages::kSomethingWentWrong);
}

}  // namespace ErrorText
