/*
 * Keys edit the current step's text through entry(), and the returned Next tells the caller when
 * to call advance() or compare the two entries.
 */
#include "core/utils/pin_setup_entry.h"

PinSetupEntry::Next PinSetupEntry::pressDigit(int digit) {
  if (digit < 0 || digit > 9) return Next::nothing;
  QString& typed = entry();
  if (typed.size() >= kLength) return Next::nothing;
  typed.append(QChar(u'0' + digit));
  m_error.clear();
  if (typed.size() < kLength) return Next::nothing;
  return m_step == 1 ? Next::advanceLater : Next::compare;
}

void PinSetupEntry::backspace() {
  QString& typed = entry();
  if (!typed.isEmpty()) typed.chop(1);
  m_error.clear();
}

void PinSetupEntry::advance() {
  // A delayed call does nothing if backspace has shortened the PIN meanwhile or step 2 has already
  // begun.
  if (m_step != 1 || m_first.size() != kLength) return;
  m_step = 2;
  m_confirmation.clear();
}

void PinSetupEntry::mismatch() {
  m_error = QString::fromLatin1(kMismatchText);
  ++m_shakeCount;
  ++m_mismatchCount;
  m_step = 1;
  m_first.clear();
  m_confirmation.clear();
}

void PinSetupEntry::saveFailed(const QString& reason) { m_error = QString::fromLatin1(kSaveFailedPrefix) + reason; }
