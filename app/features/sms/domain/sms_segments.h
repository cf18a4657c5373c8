#pragma once

// How many text messages a template makes. A text written only in the GSM
// character set (its basic set without the escape code, plus the nine printable
// characters of its extension table: ^ { } \ [ ~ ] | €; 136 in all, each counted
// as one) is sent in GSM-7: up to 160 characters in one message, else parts of
// 153. One character outside it (a Sinhala letter, an emoji) makes the whole
// text Unicode: up to 70 in one message, else parts of 67. Lengths are UTF-16
// code units of the text as typed (an emoji outside the basic plane counts 2).

#include <QString>

struct SmsSegments {
  // The 136 characters, written out once.
  static const QString& gsmCharacters();
  // False for the empty text; true as soon as one code unit is outside the set.
  [[nodiscard]] static bool isUnicodeText(const QString& text);

  struct Count {
    int length = 0;
    int limit = 160;
    int messages = 0;
    bool unicode = false;
  };
  [[nodiscard]] static Count count(const QString& text);

  // "Unicode (Sinhala/Emoji)" or "GSM-7 (English)".
  [[nodiscard]] static QString modeText(bool unicode);
  // The length, " / ", the limit and the messages in brackets: "161 / 160 (2
  // Messages)", "160 / 160 (1 Message)".
  [[nodiscard]] static QString counterText(const Count& count);
};
