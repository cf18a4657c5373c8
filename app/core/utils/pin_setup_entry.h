#pragma once

// Choosing a new 4-digit PIN in two steps: the PIN, then the same PIN again. A
// plain value without widgets; the PIN sheets drive it from their keypads and
// show what it holds.
//
//  - Step 1 takes digits up to four; the fourth asks the sheet to move to step 2
//    after kStepDelayMs (advance()), and digits typed meanwhile are ignored.
//  - Step 2 takes digits up to four; the fourth asks for the comparison.
//  - A mismatch goes back to step 1 with both entries empty, the mismatch text
//    and one more shake; the next digit or backspace clears the text.
//  - A PIN that could not be saved stays in step 2 with its four digits and
//    says why; backspace and the last digit again retry.

#include <QString>

class PinSetupEntry {
 public:
  static constexpr int kLength = 4;
  static constexpr int kStepDelayMs = 250;
  static constexpr const char* kMismatchText = "PINs do not match, please start over";
  static constexpr const char* kSaveFailedPrefix = "The PIN could not be saved: ";

  // What the sheet does after a key.
  enum class Next { nothing, advanceLater, compare };

  Next pressDigit(int digit);
  void backspace();
  // Step 1 with four digits → step 2 with an empty confirmation.
  void advance();
  [[nodiscard]] bool matches() const { return m_first.size() == kLength && m_first == m_confirmation; }
  void mismatch();
  void saveFailed(const QString& reason);

  [[nodiscard]] int step() const { return m_step; }
  [[nodiscard]] const QString& first() const { return m_first; }
  [[nodiscard]] const QString& confirmation() const { return m_confirmation; }
  // The entry the dots show: the first in step 1, the confirmation in step 2.
  [[nodiscard]] const QString& current() const { return m_step == 1 ? m_first : m_confirmation; }
  [[nodiscard]] const QString& error() const { return m_error; }
  [[nodiscard]] int shakeCount() const { return m_shakeCount; }
  [[nodiscard]] int mismatchCount() const { return m_mismatchCount; }

 private:
  QString& entry() { return m_step == 1 ? m_first : m_confirmation; }

  int m_step = 1;
  QString m_first;
  QString m_confirmation;
  QString m_error;
  int m_shakeCount = 0;
  int m_mismatchCount = 0;
};
