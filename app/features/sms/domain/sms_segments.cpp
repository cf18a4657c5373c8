/*
 * Works out how many messages a text takes and words the result for a counter. count asks
 * isUnicodeText which character set applies, picks the limits from that and fills a Count, which
 * counterText then formats.
 */
#include "features/sms/domain/sms_segments.h"

#include <QSet>

const QString& SmsSegments::gsmCharacters() {
  // The basic set in its table's order (the escape code 0x1B left out), then
  // the extension table's printable characters.
  static const QString set = QString::fromUtf8(
      "@£$¥èéùìòÇ\nØø\rÅå"
      "Δ_ΦΓΛΩΠΨΣΘΞÆæßÉ"
      " !\"#¤%&'()*+,-./"
      "0123456789:;<=>?"
      "¡ABCDEFGHIJKLMNO"
      "PQRSTUVWXYZÄÖÑÜ§"
      "¿abcdefghijklmno"
      "pqrstuvwxyzäöñüà"
      "^{}\\[~]|€");
  return set;
}

bool SmsSegments::isUnicodeText(const QString& text) {
  // Built once, on the first call, so that each lookup below is a hash lookup and not a search
  // through the string.
  static const QSet<QChar> gsm = [] {
    QSet<QChar> out;
    for (const QChar c : gsmCharacters()) out.insert(c);
    return out;
  }();
  for (const QChar c : text) {
    if (!gsm.contains(c)) return true;
  }
  return false;
}

SmsSegments::Count SmsSegments::count(const QString& text) {
  Count c;
  c.length = int(text.size());
  c.unicode = isUnicodeText(text);
  c.limit = c.unicode ? 70 : 160;
  const int part = c.unicode ? 67 : 153;
  // An empty text makes no message, though its limit is still 160.
  if (c.length == 0) {
    c.messages = 0;
  } else if (c.length <= c.limit) {
    c.messages = 1;
  } else {
    // Division rounded up: 306 GSM characters give 458 / 153 = 2 parts, and 307 give 459 / 153 =
    // 3.
    c.messages = (c.length + part - 1) / part;
  }
  return c;
}

QString SmsSegments::modeText(bool unicode) {
  return unicode ? QStringLiteral("Unicode (Sinhala/Emoji)") : QStringLiteral("GSM-7 (English)");
}

QString SmsSegments::counterText(const Count& c) {
  const QString messages =
      c.messages == 1 ? QStringLiteral("1 Message") : QString::number(c.messages) + QStringLiteral(" Messages");
  return QString::number(c.length) + QStringLiteral(" / ") + QString::number(c.limit) + QStringLiteral(" (") +
         messages + QStringLiteral(")");
}
