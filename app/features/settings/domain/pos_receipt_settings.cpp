/*
 * Works out the texts, amounts and sizes of the sample receipt and tells whether the settings form
 * differs from what is stored. The policy text takes the longest path: it gets an opening value,
 * list tools append to it, policyLinesOf cuts it into receipt lines, and isModified compares it
 * with the stored text. Functions take their input by value or const reference and return new
 * values, so no call changes the caller's form. The label sets, policy templates and size chips
 * are constant tables built on first use.
 */
#include "features/settings/domain/pos_receipt_settings.h"

#include <algorithm>
#include <cmath>

namespace posreceipt {

QString receiptNumberOf(const QString& prefixText, const QString& startNumberText) {
  QString prefix = prefixText.trimmed();
  if (prefix.isEmpty()) prefix = QStringLiteral("POS");
  const QString number = startNumberText.trimmed();
  // The number is padded as text and not parsed: "42" becomes "00042", and "x7" becomes "000x7".
  return prefix + QLatin1Char('-') +
         (number.isEmpty() ? QStringLiteral("00001") : number.rightJustified(5, QLatin1Char('0')));
}

SampleTotals sampleTotalsOf(const PosPdfSettingsModel& o) {
  SampleTotals t;
  t.discount = o.showDiscount ? 50 : 0;
  t.tax = o.showTax ? 18 : 0;
  // Needs the discount and tax set above; subtotal and tendered keep their defaults of 1000. With
  // both shown the total is 1000 - 50 + 18 = 968 and the change 32; with tax alone they are 1018
  // and -18.
  t.grandTotal = t.subtotal - t.discount + t.tax;
  t.change = t.tendered - t.grandTotal;
  return t;
}

QString amountText(double amount) { return QStringLiteral("Rs.") + QString::number(amount, 'f', 2); }

// Both sets are filled by position, so their texts must follow the member order of ReceiptLabels.
// All members are QString, so a swapped pair would still compile and print under the wrong
// heading.
const ReceiptLabels& labelsOf(bool sinhala) {
  static const ReceiptLabels english{QStringLiteral("Receipt No:"),
                                     QStringLiteral("Date/Time:"),
                                     QStringLiteral("Cashier:"),
                                     QStringLiteral("Customer:"),
                                     QStringLiteral("ITEM DESCRIPTION"),
                                     QStringLiteral("TOTAL"),
                                     QStringLiteral("Subtotal"),
                                     QStringLiteral("Discount:"),
                                     QStringLiteral("Tax"),
                                     QStringLiteral("GRAND TOTAL:"),
                                     QStringLiteral("Payment Method:"),
                                     QStringLiteral("Amount Tendered:"),
                                     QStringLiteral("Change Return:"),
                                     QStringLiteral("24 Jul 2026, 09:30 PM")};
  // "Payment Method:" carries the joiner after the virama, as the printed
  // receipt spells it.
  static const ReceiptLabels sinhala_{
      QString::fromUtf8("රිසිට්පත් අංකය:"),
      QString::fromUtf8("දිනය/වේලාව:"),
      QString::fromUtf8("අලෙවි සේවක:"),
      QString::fromUtf8("ගනුදෙනුකරු:"),
      QString::fromUtf8("භාණ්ඩ විස්තරය"),
      QString::fromUtf8("එකතුව"),
      QString::fromUtf8("උප එකතුව"),
      QString::fromUtf8("ඔබට ලැබුණු ලාභය :"),
      QString::fromUtf8("බදු"),
      QString::fromUtf8("මුළු එකතුව:"),
      QString::fromUtf8("ගෙවීමේ ක") + QChar(0x0DCA) + QChar(0x200D) + QString::fromUtf8("රමය:"),
      QString::fromUtf8("ලැබුණු මුදල:"),
      QString::fromUtf8("ආපසු දෙන මුදල:"),
      QString::fromUtf8("24 ජූලි 2026, 09:30 ප.ව.")};
  return sinhala ? sinhala_ : english;
}

QStringList policyLinesOf(const QString& policyText) {
  QString policy = policyText.trimmed();
  // Text made only of blanks is empty after trimming and takes the default as well.
  if (policy.isEmpty()) policy = PosPdfSettingsModel::kDefaultReturnPolicy;
  QStringList lines;
  for (const QString& line : policy.split(QLatin1Char('\n'))) {
    // Trimming each line also removes the carriage return that text with Windows line ends leaves
    // behind after the split.
    const QString trimmed = line.trimmed();
    if (!trimmed.isEmpty()) lines << trimmed;
  }
  return lines;
}

QString withListItem(const QString& text, ListTool tool) {
  QString marker;
  switch (tool) {
    case ListTool::bullet:
      marker = QString(QChar(0x2022)) + QLatin1Char(' ');
      break;
    case ListTool::checkbox:
      marker = QStringLiteral("[ ] ");
      break;
    case ListTool::numbered: {
      // The lines before the new item; a trailing line break starts no line.
      qsizetype lines = 0;
      if (!text.isEmpty()) {
        // Counts all lines, numbered or not: "a" and "a\n" both hold one line and get "2. ", an
        // empty text gets "1. ".
        lines = text.count(QLatin1Char('\n')) + 1;
        if (text.endsWith(QLatin1Char('\n'))) --lines;
      }
      marker = QString::number(lines + 1) + QStringLiteral(". ");
      break;
    }
  }
  if (text.isEmpty() || text.endsWith(QLatin1Char('\n'))) return text + marker;
  return text + QLatin1Char('\n') + marker;
}

const std::vector<PolicyTemplate>& policyTemplates() {
  // The same marker that withListItem appends for a bullet; change both together, or template
  // lines and added items will look different.
  const QString bullet = QString(QChar(0x2022)) + QLatin1Char(' ');
  static const std::vector<PolicyTemplate> templates{
      {QStringLiteral("All Sales Final & No Refunds"),
       bullet + QStringLiteral("All transactions and sales are final.\n") + bullet +
           QStringLiteral("Goods once delivered cannot be returned, exchanged, or refunded.\n") + bullet +
           QStringLiteral("Damaged items must be reported within 24 hours of delivery for evaluation.")},
      {QStringLiteral("7-Day Exchange Policy"),
       bullet + QStringLiteral("Exchange allowed within 7 days with original sales receipt.\n") + bullet +
           QStringLiteral("Returned items must be unused and in original packaging.\n") + bullet +
           QStringLiteral("Cash refunds are not provided; store credit only.")},
      {QStringLiteral("Standard Service & Warranty Policy"),
       bullet + QStringLiteral("Warranty valid for 6 months from date of purchase with receipt.\n") + bullet +
           QStringLiteral("Physical or water damage voids warranty.\n") + bullet +
           QStringLiteral("Service repairs require 3-5 working days.")},
  };
  return templates;
}

QString openingPolicyText(const PosPdfSettingsModel& stored, const std::optional<QString>& terms) {
  // A text returned by termsInPlaceOfPolicy wins; otherwise the stored policy opens untrimmed, as
  // it was saved.
  return termsInPlaceOfPolicy(stored, terms).value_or(stored.returnPolicyText);
}

// The limits keep the logo usable at extreme sizes. Size 70 gives a box of 112 by 45.5 and an icon
// of 42; at 120 the width would be 192 and stops at 180, and at 45 the height would be 29.25 and
// is raised to 30.
double logoBoxWidth(double logoSize) { return std::clamp(1.6 * logoSize, 60.0, 180.0); }
double logoBoxHeight(double logoSize) { return std::clamp(0.65 * logoSize, 30.0, 90.0); }
double printerIconSize(double logoSize) { return std::clamp(0.6 * logoSize, 24.0, 90.0); }

QString logoSizeText(double logoSize) {
  // Cuts the fraction instead of rounding, so 70.9 reads "70 px".
  return QString::number(static_cast<long long>(std::trunc(logoSize))) + QStringLiteral(" px");
}

const std::vector<LogoChip>& logoChips() {
  static const std::vector<LogoChip> chips{{QStringLiteral("Small (45px)"), 45},
                                           {QStringLiteral("Medium (70px)"), 70},
                                           {QStringLiteral("Large (95px)"), 95},
                                           {QStringLiteral("X-Large (120px)"), 120}};
  return chips;
}

// The tolerance lets a fractional size such as 69.5 select the 70 chip. The chip values lie 25
// apart, so at most one can be selected.
bool chipSelected(double logoSize, double chipValue) { return std::abs(logoSize - chipValue) < 1; }

bool isModified(const FormState& s) {
  if (s.prefixText != s.storedPrefix) return true;
  bool parsed = false;
  const int start = s.startNumberText.toInt(&parsed);
  // Text that is no whole number counts as a change, because it cannot match the stored number.
  if (!parsed || start != s.storedStartNumber) return true;
  // The footer and the policy are trimmed on both sides, so outer blanks alone are no change; the
  // prefix above is compared as typed.
  if (s.footerText.trimmed() != s.stored.footerNoteText.trimmed()) return true;
  if (s.policyText.trimmed() != s.stored.returnPolicyText.trimmed()) return true;
  // The texts are checked before this point, so they count even when no option has been touched
  // and there is no draft.
  if (!s.draft) return false;
  // Every option but the powered-by line, which only the back end changes.
  PosPdfSettingsModel draft = *s.draft;
  // Overwrites the flag in a local copy, which leaves the caller's draft as it was.
  draft.showPoweredBy = s.stored.showPoweredBy;
  return draft != s.stored;
}

}  // namespace posreceipt
