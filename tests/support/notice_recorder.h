#pragma once

// What the tests read of the notices the app shows: the snack bars, through a
// recording root snack-bar host, and the toast on screen.

#include "core/utils/app_toast.h"
#include "core/utils/global_keys.h"
#include "core/widgets/toast_card.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <vector>

namespace testui {

// What the toast on screen says, empty when none is shown.
inline QString toastText() { return AppToast::current() ? AppToast::current()->message() : QString(); }

// The root view's snack-bar host for tests: every snack bar shown is recorded,
// with the time it was shown. Given a widget, each is also put on it as a label
// for its duration, the way the root view shows them. attachTo() makes it the
// host a messenger key hands out until it is destroyed.
class SnackBarRecorder final : public SnackBarHost {
 public:
  SnackBarRecorder() { m_clock.start(); }
  ~SnackBarRecorder() override {
    if (m_key) m_key->detach(this);
  }
  SnackBarRecorder(const SnackBarRecorder&) = delete;
  SnackBarRecorder& operator=(const SnackBarRecorder&) = delete;

  void attachTo(ScaffoldMessengerKey& key) {
    key.attach(this);
    m_key = &key;
  }
  void detach() {
    if (m_key) m_key->detach(this);
    m_key = nullptr;
  }

  void showSnackBar(const SnackBar& bar) override {
    shown.push_back(bar);
    shownAtMs.push_back(m_clock.elapsed());
    if (!displayOn) return;
    delete m_label.data();
    auto* label = new QLabel(bar.text, displayOn);
    label->setObjectName(QStringLiteral("snackBar"));
    label->show();
    m_label = label;
    QTimer::singleShot(bar.durationMs, label, &QObject::deleteLater);
  }

  // The texts in the order they were shown.
  [[nodiscard]] QStringList texts() const {
    QStringList out;
    for (const SnackBar& s : shown) out << s.text;
    return out;
  }
  // The text on display, empty when none.
  [[nodiscard]] QString showing() const { return m_label ? m_label->text() : QString(); }
  void clear() {
    shown.clear();
    shownAtMs.clear();
  }

  std::vector<SnackBar> shown;
  std::vector<qint64> shownAtMs;  // for each of `shown`, since the recorder was made
  QPointer<QWidget> displayOn;

 private:
  QElapsedTimer m_clock;
  QPointer<QLabel> m_label;
  ScaffoldMessengerKey* m_key = nullptr;
};

}  // namespace testui
