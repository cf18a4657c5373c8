/*
 * Passes pad keys to a PinSetupEntry and acts on its answer: advance to the second step after a
 * pause, or compare the two entries and save. A mismatch shakes the dots; a match starts the
 * detached coroutine store, with m_saving blocking the keys until it ends.
 */
#include "core/widgets/pin_setup_keys.h"

#include "core/providers/detached_task.h"
#include "core/widgets/pin_pad.h"

#include <QDebug>
#include <QTimer>

#include <exception>

PinSetupKeys::PinSetupKeys(PinPad* pad, PinDotsRow* dots, Save save, QObject* parent)
    : QObject(parent), m_pad(pad), m_dots(dots), m_save(std::move(save)) {
  connect(m_pad, &PinPad::digitPressed, this, &PinSetupKeys::onDigit);
  connect(m_pad, &PinPad::backspacePressed, this, &PinSetupKeys::onBackspace);
}

bool PinSetupKeys::handleKey(int qtKey) { return m_pad->handleKey(qtKey); }

void PinSetupKeys::notify() {
  if (changed) changed();
}

void PinSetupKeys::onDigit(int digit) {
  if (m_saving) return;
  const PinSetupEntry::Next next = m_entry.pressDigit(digit);
  notify();
  if (next == PinSetupEntry::Next::advanceLater) {
    // With this object as context, Qt drops the pending call if the object is destroyed during the
    // pause.
    QTimer::singleShot(PinSetupEntry::kStepDelayMs, this, [this] {
      m_entry.advance();
      notify();
    });
  } else if (next == PinSetupEntry::Next::compare) {
    verifyAndSave();
  }
}

void PinSetupKeys::onBackspace() {
  if (m_saving) return;
  m_entry.backspace();
  notify();
}

void PinSetupKeys::verifyAndSave() {
  if (!m_entry.matches()) {
    m_entry.mismatch();
    m_dots->shake();
    notify();
    return;
  }
  // Set before the coroutine starts, since store clears it even when the save ends at once.
  m_saving = true;
  runDetached(store(QPointer<PinSetupKeys>(this), m_save, m_entry.first()), "[PinSetupKeys] save");
}

QCoro::Task<> PinSetupKeys::store(QPointer<PinSetupKeys> self, Save save, QString pin) {
  QString failure;
  bool stored = false;
  try {
    co_await save(pin);
    stored = true;
  } catch (const std::exception& e) {
    failure = QString::fromUtf8(e.what());
    qWarning().noquote() << "[PinSetupKeys] The PIN could not be saved:" << failure;
  }
  // The save runs to its end even if the sheet has closed; only the report is dropped.
  if (!self) co_return;
  self->m_saving = false;
  if (!stored) {
    // Step 2 stays with its digits and says why; the user may try again.
    self->m_entry.saveFailed(failure);
    self->notify();
    co_return;
  }
  if (self->saved) self->saved();
}
