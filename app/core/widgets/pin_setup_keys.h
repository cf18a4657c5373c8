#pragma once

// Drives the two-step choice of a new PIN (PinSetupEntry) from a PIN pad: digits and
// backspace from the pad or the number keys, the short pause before the second
// step, the comparison with its shake, and one save at a time. A sheet keeps its
// own texts: it shows the entry whenever `changed` runs and closes itself in
// `saved`. A save that throws keeps step 2 and says why.

#include "core/utils/pin_setup_entry.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class PinDotsRow;
class PinPad;

class PinSetupKeys : public QObject {
 public:
  // Stores the PIN; throws when it could not be stored.
  using Save = std::function<QCoro::Task<>(QString pin)>;

  PinSetupKeys(PinPad* pad, PinDotsRow* dots, Save save, QObject* parent);

  [[nodiscard]] const PinSetupEntry& entry() const { return m_entry; }
  // A number key or backspace typed on the sheet; false for any other key.
  bool handleKey(int qtKey);

  std::function<void()> changed;
  std::function<void()> saved;

 private:
  void onDigit(int digit);
  void onBackspace();
  void verifyAndSave();
  void notify();
  static QCoro::Task<> store(QPointer<PinSetupKeys> self, Save save, QString pin);

  PinPad* m_pad;
  PinDotsRow* m_dots;
  Save m_save;
  PinSetupEntry m_entry;
  bool m_saving = false;
};
