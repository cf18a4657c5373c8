/*
 * Keeps the process's Qt log lines in one mutex-guarded list shared by all LogCapture objects. The
 * constructor empties the list, then installs the handler that fills it; the getters copy lines
 * out under the same lock.
 */
#include "support/log_capture.h"

#include <QLoggingCategory>
#include <QtGlobal>

#include <mutex>

namespace {

struct CapturedLine {
  QString category;
  QString message;
};

std::mutex& captureMutex() {
  static std::mutex m;
  return m;
}

std::vector<CapturedLine>& capturedLines() {
  static std::vector<CapturedLine> v;
  return v;
}

// Qt calls this on whichever thread logs, hence the lock. A null category is stored as an empty
// string.
void captureHandler(QtMsgType, const QMessageLogContext& context, const QString& message) {
  std::lock_guard lock(captureMutex());
  capturedLines().push_back({QString::fromUtf8(context.category ? context.category : ""), message});
}

}  // namespace

LogCapture::LogCapture(bool withDebug) : m_withDebug(withDebug) {
  {
    std::lock_guard lock(captureMutex());
    capturedLines().clear();
  }
  if (m_withDebug) QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
  m_previous = reinterpret_cast<void*>(qInstallMessageHandler(&captureHandler));
}

LogCapture::~LogCapture() {
  // Overlapping captures must end in reverse order, since each puts back the handler it found.
  qInstallMessageHandler(reinterpret_cast<QtMessageHandler>(m_previous));
  if (m_withDebug) QLoggingCategory::setFilterRules(QString());
}

std::vector<QString> LogCapture::messages() const {
  std::lock_guard lock(captureMutex());
  std::vector<QString> out;
  for (const CapturedLine& l : capturedLines()) out.push_back(l.message);
  return out;
}

std::vector<QString> LogCapture::withCategories() const {
  std::lock_guard lock(captureMutex());
  std::vector<QString> out;
  for (const CapturedLine& l : capturedLines()) out.push_back(l.category + QLatin1Char(' ') + l.message);
  return out;
}
