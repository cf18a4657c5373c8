/*
 * Gives dialog tests a themed window whose overlay host is registered under the application's
 * global keys, so code that looks up those keys finds it. A test calls open first, then finds the
 * overlay's content by type, types or clicks, and calls close at the end. The free functions enter
 * text and read what is shown.
 */
#pragma once

// A themed window with the overlay host the drawer's dialogs and sheets open
// on, and the small steps their tests share.

#include "core/theme/app_theme.h"
#include "core/utils/app_toast.h"
#include "core/utils/global_keys.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/toast_card.h"
#include "support/notice_recorder.h"
#include "support/widget_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <memory>

namespace drawer_test {

struct DialogWindow {
  std::unique_ptr<QWidget> root;
  OverlayHost* host = nullptr;

  void open(bool dark = false, QSize size = {1440, 900}) {
    root = std::make_unique<QWidget>();
    root->resize(size);
    AppTheme::apply(root.get(), dark ? AppTheme::darkTheme(root.get()) : AppTheme::lightTheme(root.get()));
    host = new OverlayHost(root.get());
    appNavigatorKey.attach(root.get());
    appOverlayHostKey.attach(host);
    root->show();
  }
  // The keys are cleared before the window goes, so they never point at deleted widgets; the host
  // is deleted with the window.
  void close() {
    appOverlayHostKey.attach(nullptr);
    appNavigatorKey.attach(nullptr);
    root.reset();
    host = nullptr;
    QApplication::processEvents();
  }

  template <class T>
  [[nodiscard]] T* top() const {
    // Null when nothing is open or the top content is of another type.
    return host ? dynamic_cast<T*>(host->topContent()) : nullptr;
  }
  template <class T>
  [[nodiscard]] T* waitFor(int timeoutMs = 5000) const {
    T* found = nullptr;
    testui::waitUntil([&] { return (found = top<T>()) != nullptr; }, timeoutMs);
    // Still null if the time runs out, so callers need to check it.
    return found;
  }
  // A click on the dimmed area, away from the overlay.
  void clickOutside() const {
    QWidget* layer = host->childAt(QPoint(4, 4));
    QTest::mouseClick(layer ? layer : host, Qt::LeftButton, {},
                      layer ? layer->mapFrom(host, QPoint(4, 4)) : QPoint(4, 4));
  }
  static void settle(int ms = 120) { testui::runFor(ms); }
  void shot(const QString& name) const { testui::saveRestingScreenshot(root.get(), name); }
};

inline QString toast() { return testui::toastText(); }

// The Backspace makes an empty text clear the field.
inline void type(QLineEdit* field, const QString& text) {
  field->setFocus();
  field->selectAll();
  QTest::keyClick(field, Qt::Key_Backspace);
  QTest::keyClicks(field, text);
}

// Without a Backspace, an empty text leaves the old content in place.
inline void type(QPlainTextEdit* field, const QString& text) {
  field->setFocus();
  field->selectAll();
  QTest::keyClicks(field, text);
}

// Whether any label shown inside `widget` has this text.
inline bool showsText(const QWidget* widget, const QString& text) {
  // Matches part of a label's text too.
  for (const QLabel* label : widget->findChildren<QLabel*>()) {
    if (label->isVisibleTo(widget) && label->text().contains(text)) return true;
  }
  return false;
}

}  // namespace drawer_test
