#include "support/widget_fixture.h"

#include "support/test_env.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QThread>
#include <QWidget>

namespace testui {

QString saveScreenshot(QWidget* widget, const QString& name) {
  const QString path = QDir(testenv::artifactsDir()).filePath(name + QStringLiteral(".png"));
  widget->grab().save(path, "PNG");
  return path;
}

bool waitUntil(const std::function<bool()>& condition, int timeoutMs) {
  QDeadlineTimer deadline(timeoutMs);
  while (!condition()) {
    if (deadline.hasExpired()) return condition();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(2);
  }
  return true;
}

QWidget* shownText(QWidget* page, const QString& text) {
  if (!page) return nullptr;
  for (QLabel* l : page->findChildren<QLabel*>()) {
    if (l->isVisibleTo(page) && l->text() == text) return l;
  }
  for (QAbstractButton* b : page->findChildren<QAbstractButton*>()) {
    if (b->isVisibleTo(page) && b->text() == text) return b;
  }
  return nullptr;
}

}  // namespace testui
