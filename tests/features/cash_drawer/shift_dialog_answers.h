#pragma once

// The shift start dialog as a test meets it: each dialog that opens over the
// host is counted, what it offers is noted, and the case's answer is given by
// the dialog's own buttons ("Cancel", or the start with the float it shows), or
// held until the test gives it.

#include "features/cash_drawer/presentation/widgets/shift_start_dialog.h"

#include "core/widgets/overlay_host.h"

#include <QEvent>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace drawer_test {

class ShiftDialogAnswers : public QObject {
 public:
  enum class Answer { cancel, start, hold };

  ShiftDialogAnswers(OverlayHost* host, Answer answer) : answer(answer), m_host(host) {
    host->installEventFilter(this);
    m_look.setInterval(5);
    QObject::connect(&m_look, &QTimer::timeout, this, [this] { look(); });
    m_look.start();
  }

  // The dialog on top of the host, or none.
  [[nodiscard]] ShiftStartDialogState* dialog() const {
    return m_host ? dynamic_cast<ShiftStartDialogState*>(m_host->topContent()) : nullptr;
  }

  // Presses the open dialog's button for the answer.
  void give(Answer given) const {
    ShiftStartDialogState* open = dialog();
    if (!open || given == Answer::hold) return;
    QTest::mouseClick(given == Answer::start ? open->confirmButton() : open->cancelButton(), Qt::LeftButton);
  }

  Answer answer;
  int opened = 0;
  double suggestedFloat = 0;
  QString currencySymbol;
  // Read as each overlay opens over the host, before a dialog's own first refresh
  // (what the back end was asked by then); the reading of the last dialog opened.
  std::function<int()> probe;
  int probedWhenOpened = -1;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == m_host && event->type() == QEvent::ChildAdded && probe) m_probedAtPush = probe();
    return false;
  }

 private:
  void look() {
    ShiftStartDialogState* open = dialog();
    if (!open || open == m_seen) return;
    m_seen = open;
    ++opened;
    suggestedFloat = open->effectiveSuggestedFloat();
    currencySymbol = open->effectiveCurrencySymbol();
    probedWhenOpened = m_probedAtPush;
    give(answer);
  }

  QPointer<OverlayHost> m_host;
  QPointer<ShiftStartDialogState> m_seen;
  int m_probedAtPush = -1;
  QTimer m_look;
};

}  // namespace drawer_test
