#include "features/pos/domain/services/thermal_receipt_builder.h"

#include "features/pos/domain/services/sinhala_fm_converter.h"

#include <iterator>

namespace {

struct ReceiptLabelText {
  const char16_t* english;
  const char16_t* sinhala;
};

// In the order of ThermalReceiptBuilder::Label. Where a consonant takes the
// rakaransaya, a zero-width joiner follows the virama: the converter's
// combination entries carry it, and without it the letters would be drawn apart.
constexpr ReceiptLabelText kReceiptLabels[] =
    {
        {u"Receipt No: ",
         u"\u0DBB\u0DD2\u0DC3\u0DD2\u0DA7\u0DCA\u0DB4\u0DAD\u0DCA \u0D85\u0D82\u0D9A\u0DBA: "},       // receiptNo
        {u"Cashier:", u"\u0D85\u0DBD\u0DD9\u0DC0\u0DD2 \u0DC3\u0DDA\u0DC0\u0D9A:"},                   // cashierRow
        {u"Customer:", u"\u0D9C\u0DB1\u0DD4\u0DAF\u0DD9\u0DB1\u0DD4\u0D9A\u0DBB\u0DD4:"},             // customerRow
        {u"Cashier: ", u"\u0D85\u0DBD\u0DD9\u0DC0\u0DD2 \u0DC3\u0DDA\u0DC0\u0D9A: "},                 // cashierPair
        {u"Customer: ", u"\u0D9C\u0DB1\u0DD4\u0DAF\u0DD9\u0DB1\u0DD4\u0D9A\u0DBB\u0DD4: "},           // customerPair
        {u"ITEM", u"\u0D85\u0DBA\u0DD2\u0DAD\u0DB8"},                                                 // column1
        {u"ORIGINAL", u"\u0DC0\u0DD9\u0DC5\u0DB3 \u0DB8\u0DD2\u0DBD"},                                // column2
        {u"OUR PRICE", u"\u0D85\u0DB4\u0DDA \u0DB8\u0DD2\u0DBD"},                                     // column3
        {u"QTY", u"\u0DB4\u0DCA\u200D\u0DBB\u0DB8\u0DCF\u0DAB\u0DBA"},                                // column4
        {u"TOTAL", u"\u0D91\u0D9A\u0DAD\u0DD4\u0DC0"},                                                // column5
        {u"Gross Subtotal", u"\u0DB8\u0DD4\u0DBD\u0DD4 \u0D91\u0D9A\u0DAD\u0DD4\u0DC0"},              // grossSubtotal
        {u"Subtotal", u"\u0DB8\u0DD4\u0DBD\u0DD4 \u0D91\u0D9A\u0DAD\u0DD4\u0DC0"},                    // subtotal
        {u"Item Discounts", u"\u0D85\u0DBA\u0DD2\u0DAD\u0DB8 \u0DC0\u0DA7\u0DCA\u0DA7\u0DB8\u0DCA"},  // itemDiscounts
        {u"Order Discount", u"\u0D87\u0DAB\u0DC0\u0DD4\u0DB8\u0DCA \u0DC0\u0DA7\u0DCA\u0DA7\u0DB8"},  // orderDiscount
        {u"Total Discounts",
         u"\u0D94\u0DB6\u0DA7 \u0DBD\u0DD0\u0DB6\u0DD4\u0DAB\u0DD4 \u0DBD\u0DCF\u0DB7\u0DBA :"},  // totalDiscounts
        {u"Tax (", u"\u0DB6\u0DAF\u0DD4 ("},                                                      // taxPrefix
        {u"Service Charge", u"\u0DC3\u0DDA\u0DC0\u0DCF \u0D9C\u0DCF\u0DC3\u0DCA\u0DAD\u0DD4"},    // serviceCharge
        {u"GRAND TOTAL:",
         u"\u0D9C\u0DD9\u0DC0\u0DD2\u0DBA \u0DBA\u0DD4\u0DAD\u0DD4 \u0DB8\u0DD4\u0DAF\u0DBD:"},  // grandTotal
        {u"Payment Method:",
         u"\u0D9C\u0DD9\u0DC0\u0DD3\u0DB8\u0DDA \u0D9A\u0DCA\u200D\u0DBB\u0DB8\u0DBA:"},   // paymentMethod
        {u"Amount Tendered:", u"\u0D9C\u0DD9\u0DC0\u0DD3\u0DB8\u0DCA:"},                   // amountTendered
        {u"Change Return:", u"\u0D89\u0DAD\u0DD2\u0DBB\u0DD2 \u0DB8\u0DD4\u0DAF\u0DBD:"},  // change
        {
            u"Printed Date/Time: ",
            u"\u0DB8\u0DD4\u0DAF\u0DCA\u200D\u0DBB\u0DD2\u0DAD "
            u"\u0DAF\u0DD2\u0DB1\u0DBA/\u0DC0\u0DDA\u0DBD\u0DCF\u0DC0: "},  // printedAt
};

constexpr const char16_t* kSinhalaMonths[] = {u"\u0DA2\u0DB1",
                                              u"\u0DB4\u0DD9\u0DB6",
                                              u"\u0DB8\u0DCF\u0DBB\u0DCA\u0DAD\u0DD4",
                                              u"\u0D85\u0DB4\u0DCA\u200D\u0DBB\u0DDA\u0DBD\u0DCA",
                                              u"\u0DB8\u0DD0\u0DBA\u0DD2",
                                              u"\u0DA2\u0DD6\u0DB1\u0DD2",
                                              u"\u0DA2\u0DD6\u0DBD\u0DD2",
                                              u"\u0D85\u0D9C\u0DDD",
                                              u"\u0DC3\u0DD0\u0DB4\u0DCA",
                                              u"\u0D94\u0D9A\u0DCA",
                                              u"\u0DB1\u0DDD\u0DC0\u0DD0",
                                              u"\u0DAF\u0DD9\u0DC3\u0DD0"};

}  // namespace

QString ThermalReceiptBuilder::toFm(const QString& text) {
  if (text.isEmpty() || !containsSinhala(text)) return text;
  SinhalaUnicode::initialize();
  QString converted = SinhalaUnicode::legacyToUnicode(text);
  converted.replace(QChar(0x2022), QLatin1Char('('));
  return converted;
}

bool ThermalReceiptBuilder::containsSinhala(const QString& text) {
  for (const QChar c : text) {
    if (c.unicode() >= 0x0D80 && c.unicode() <= 0x0DFF) return true;
  }
  return false;
}

QString ThermalReceiptBuilder::label(Label which, bool sinhala) {
  const auto index = static_cast<std::size_t>(which);
  if (index >= std::size(kReceiptLabels)) return {};
  const ReceiptLabelText& text = kReceiptLabels[index];
  return QString::fromUtf16(sinhala ? text.sinhala : text.english);
}

QString ThermalReceiptBuilder::sinhalaMonth(int month) {
  if (month < 1 || month > 12) return {};
  return QString::fromUtf16(kSinhalaMonths[month - 1]);
}
