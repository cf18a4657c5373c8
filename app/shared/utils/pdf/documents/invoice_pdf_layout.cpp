// The invoice and quotation pages: their registry entries and their layout
// over the document's view (on the worker thread).

#include "core/services/time_sync_service.h"
#include "core/theme/theme_colors.h"
#include "core/utils/currency_utils.h"
#include "shared/utils/pdf/documents/document_pdf_view.h"
#include "shared/utils/pdf/documents/pdf_kind.h"
#include "shared/utils/pdf/documents/pdf_section_kit.h"
#include "shared/utils/pdf/pdf_document.h"

#include <cmath>

// The layout's parts, in a namespace of the file's own.
namespace invoicepdf {

using namespace pdfdoc;
using pdf::Cross;
using pdf::Main;
using pdf::NodePtr;

// What the section builders share for one page run. invoicePdfLayout fills it completely, and the
// builders then take it by const reference, so none of them depends on what another has done.
struct Invoice {
  Page p;
  BusinessModel business;
  PdfTemplateModel tpl;
  PdfSettingsModel settings;
  // Its amounts must be in the currency p.symbol stands for; convert changes them in place,
  // leaving the caller's view as it was.
  DocumentPdfView doc;  // converted copy
  bool isInvoice = true;
  QString number;
  QString issueDate;
  std::optional<QDateTime> dueDate;
  // Sums over the lines before and of their item discounts, taken after any conversion so that
  // they match the printed prices.
  double grossSum = 0, itemDiscountSum = 0;
  Socials social;
  QImage logo;
};

// ---- header

NodePtr buildPdfHeader(const Invoice& d) {
  const Page& p = d.p;
  const QString layout = d.tpl.headerLayout;
  // The title block is aligned to the start in the "right" layout and to the end in the others;
  // the barcode below it gets the same alignment.
  const bool right = layout == QLatin1String("right");
  // With the barcode switched off, a node of zero size takes its place, so the column below can be
  // built the same way in both cases.
  const NodePtr number = d.settings.showDocBarcode
                             ? buildBarcodeBlock(p, d.number, d.number.isEmpty() ? QStringLiteral("N/A") : d.number,
                                                 right ? Cross::start : Cross::end)
                             : pdf::sized(0, 0);
  const Cross titleAlign = right ? Cross::start : Cross::end;
  const NodePtr title = pdf::column(
      {p.txt(d.isInvoice ? QStringLiteral("INVOICE") : QStringLiteral("QUOTATION"), 20, true, p.primary, true),
       p.gap(6), number},
      titleAlign);
  return buildPdfHeaderFrame(p, d.business, d.settings, d.social, d.logo, layout, title);
}

// ---- client and payment

QString returnText(const DocumentPdfView& doc) {
  // Any status other than "fully_returned" reads as partial, even "none" or a missing one, so
  // callers must ask hasReturn first. Case does not matter: "FULLY_RETURNED" gives "Fully
  // Returned".
  return doc.returnStatus.value_or(QString()).toLower() == QLatin1String("fully_returned")
             ? QStringLiteral("Fully Returned")
             : QStringLiteral("Partially Returned");
}

bool hasReturn(const DocumentPdfView& doc) {
  // A missing status and "none" in any case mean no return; other texts count as one.
  return doc.returnStatus && doc.returnStatus->toLower() != QLatin1String("none");
}

NodePtr buildPdfClientSection(const Invoice& d) {
  const Page& p = d.p;
  // The default stands in for a missing name only; a name that is present but empty is printed as
  // it is.
  const QString name = d.doc.customerName.value_or(QStringLiteral("Valued Client"));
  std::vector<NodePtr> left{p.txt(QStringLiteral("BILLED TO:"), 9, true, p.primary, true), p.gap(3),
                            p.txt(name, 10, true, p.text)};
  // Blank contact fields are skipped together with their gap, so they leave no hole in the address
  // block.
  for (const QString& value : {d.doc.customerEmail, d.doc.customerPhone, d.doc.customerAddress}) {
    if (value.trimmed().isEmpty()) continue;
    left.push_back(p.gap(2));
    left.push_back(p.txt(value, 8, false, p.text));
  }
  std::vector<NodePtr> labels, values;
  // Labels and values go into two separate columns, so each call must add exactly one node to
  // both, with the same bottom margin. Otherwise a value would end up beside the wrong label.
  auto tableRow = [&](const QString& label, const NodePtr& value) {
    labels.push_back(pdf::box(p.txt(label, 8.5, true, p.text, true), QMarginsF(0, 0, 15 * p.s, 4 * p.s)));
    values.push_back(pdf::box(value, QMarginsF(0, 0, 0, 4 * p.s)));
  };
  tableRow(d.isInvoice ? QStringLiteral("Invoice No:") : QStringLiteral("Quotation No:"),
           p.txt(d.number.isEmpty() ? QStringLiteral("N/A") : d.number, 8.5, false, p.text));
  tableRow(QStringLiteral("Issue Date:"), p.txt(d.issueDate, 8.5, false, p.text));
  if (d.dueDate) {
    tableRow(d.isInvoice ? QStringLiteral("Due Date:") : QStringLiteral("Expiry Date:"),
             p.txt(sriLankaDate(*d.dueDate, "MMM dd, yyyy"), 8.5, false, p.text));
  }
  // Quotations never show a return status, even when their map carries one.
  if (d.isInvoice && hasReturn(d.doc)) {
    tableRow(QStringLiteral("Return Status:"),
             p.txt(returnText(d.doc), 8.5, true, p.ink(ThemeColors::Palette::Vivid::kOrange600)));
  }
  const NodePtr table = pdf::row({pdf::column(labels), pdf::column(values)});
  return pdf::row({pdf::column(left), table}, Main::spaceBetween, Cross::start);
}

NodePtr buildPdfPaymentDetailsColumn(const Invoice& d) {
  // Stacks two independent blocks: the payment figures, for invoices only, and the business's
  // payment instructions, which a quotation can show too. Each has its own setting and ends with
  // its own gap, so either can be left out without disturbing the other.
  const Page& p = d.p;
  std::vector<NodePtr> col;
  auto line = [&](const QString& label, const QString& value, bool bold, QColor labelColour, QColor valueColour) {
    col.push_back(pdf::row({p.txt(label, 7, bold, labelColour, true), p.txt(value, 7, bold, valueColour)}, Main::start,
                           Cross::center));
  };
  auto money = [&](double v) { return p.symbol + QStringLiteral(" ") + grouped(v); };
  if (d.isInvoice && d.settings.showPaymentInfo) {
    col.push_back(p.txt(QStringLiteral("PAYMENT DETAILS"), 8, true, p.primary, true));
    col.push_back(p.gap(3));
    const QString method = d.doc.paymentMethod.value_or(QStringLiteral("N/A"));
    line(QStringLiteral("Method: "), method, false, p.text, p.text);
    col.push_back(p.gap(2));
    line(QStringLiteral("Amount Paid: "), money(d.doc.paidAmount), false, p.text, p.text);
    // A refund that is missing and one of zero are treated alike: no line and no gap.
    if (const auto refunded = d.doc.totalRefunded; refunded && *refunded > 0) {
      col.push_back(p.gap(2));
      line(QStringLiteral("Total Refunded: "), money(*refunded), false, ThemeColors::Palette::Vivid::kRed600,
           p.ink(ThemeColors::Palette::Vivid::kRed600));
    }
    if (hasReturn(d.doc)) {
      col.push_back(p.gap(2));
      line(QStringLiteral("Return Status: "), returnText(d.doc), true, ThemeColors::Palette::Vivid::kOrange600,
           p.ink(ThemeColors::Palette::Vivid::kOrange600));
    }
    // Tested against zero rather than for being positive, so a negative balance is printed as
    // well.
    if (const double balance = d.doc.balanceAmount; balance != 0) {
      col.push_back(p.gap(2));
      line(QStringLiteral("Balance Due: "), money(balance), true, p.primary, p.primary);
    }
    col.push_back(p.gap(10));
  }
  if (d.settings.showPaymentDetails && d.business.paymentDetails && !d.business.paymentDetails->isEmpty()) {
    col.push_back(p.txt(QStringLiteral("PAYMENT INSTRUCTIONS"), 8, true, p.primary, true));
    col.push_back(p.gap(3));
    pdf::TextStyle st = p.style(7, false, p.text, true);
    st.lineSpacing = 1.3;
    col.push_back(pdf::text(*d.business.paymentDetails, st));
    col.push_back(p.gap(10));
  }
  // The flex of 6 pairs with the 5 of the totals column: after the fixed gap the two share the
  // width 6 to 5. The column is returned even when empty, which keeps the totals in their place on
  // the right.
  return pdf::withFlex(pdf::column(col), 6);
}

// ---- items

NodePtr buildPdfItemsTable(const Invoice& d) {
  const Page& p = d.p;
  // Relative widths of the five columns; of 14 shares in total the description gets 5. A new
  // column needs its entry here, because cells indexes this array by position without a bounds
  // check.
  const double shares[] = {1, 5, 2, 3, 3};
  // The heading and the item rows both go through this helper, which is what keeps their columns
  // in line.
  auto cells = [&](std::vector<NodePtr> c) {
    for (size_t i = 0; i < c.size(); ++i) c[i] = pdf::withFlex(c[i], shares[i]);
    return pdf::row(c, Main::start, Cross::center);
  };
  auto head = [&](const QString& t, pdf::TextAlign a) { return p.txt(t, 9, true, p.tableHeaderText, true, a); };
  std::vector<NodePtr> rows;
  rows.push_back(pdf::box(cells({head(QStringLiteral("#"), pdf::TextAlign::left),
                                 head(QStringLiteral("Item Description"), pdf::TextAlign::left),
                                 head(QStringLiteral("Qty"), pdf::TextAlign::right),
                                 head(QStringLiteral("Unit Price"), pdf::TextAlign::right),
                                 head(QStringLiteral("Total Price"), pdf::TextAlign::right)}),
                          QMarginsF(8 * p.s, 6 * p.s, 8 * p.s, 6 * p.s), p.tableHeaderBg, {}, 0, 2));
  rows.push_back(pdf::rule(1 * p.s, p.fill(p.primary)));
  const QColor& red = ThemeColors::Palette::Vivid::kRed600;
  int index = 0;
  for (const DocumentPdfLine& item : d.doc.lines) {
    ++index;
    const double qty = item.quantity;
    const double unit = item.unitPrice;
    const double total = item.total.value_or(0);
    std::vector<NodePtr> desc{p.txt(item.title, 9, true, p.text)};
    // The setting and the presence of the description decide, not its content, so an empty
    // description still takes up a line.
    if (d.settings.showDescription && item.description) {
      desc.push_back(p.txt(*item.description, 8, false, ThemeColors::Palette::Vivid::kGrey600));
    }
    const QString& warranty = item.warrantyDuration;
    if (!warranty.trimmed().isEmpty()) {
      desc.push_back(p.txt(QStringLiteral("Warranty: ") + warranty, 8, true, p.primary, true));
    }
    // Serials of one unit are joined with " / " and the units with ", ": the entries {A1, A2} and
    // {B1} print as "Serials: A1 / A2, B1".
    if (d.isInvoice && d.settings.showSerialNumbers) {
      QStringList entries;
      for (const QStringList& serials : item.serialNumbers) entries << serials.join(QStringLiteral(" / "));
      if (!entries.isEmpty()) {
        desc.push_back(
            p.txt(QStringLiteral("Serials: ") + entries.join(QStringLiteral(", ")), 8, true, p.primary, true));
      }
    }
    // The returned quantity is shown as a whole number, cut toward zero.
    if (const auto returned = item.returnedQuantity; returned && *returned > 0) {
      desc.push_back(
          p.txt(QStringLiteral("Returned Qty: ") + QString::number(static_cast<qint64>(std::trunc(*returned))), 8, true,
                red));
    }
    if (!item.returnedSerials.isEmpty()) {
      desc.push_back(
          p.txt(QStringLiteral("Returned Serials: ") + item.returnedSerials.join(QStringLiteral(" / ")), 8, true, red));
    }
    if (const auto discount = item.discount; discount && *discount > 0) {
      // A type other than "fixed", or none at all, is taken as a percentage, as in convert. The
      // amount in brackets is worked out from the line: 2 at 500 with 10% off and a total of 900
      // gives "10.0%" followed by 1000 - 900 = 100.
      const bool fixed = item.discountType.value_or(QString()) == QLatin1String("fixed");
      const QString line = fixed ? QStringLiteral("Discount: -") + p.symbol + grouped(*discount)
                                 : QStringLiteral("Discount: -") + QString::number(*discount, 'f', 1) +
                                       QStringLiteral("% (-") + p.symbol + grouped(qty * unit - total) +
                                       QStringLiteral(")");
      desc.push_back(p.txt(line, 8, true, red));
    }
    // The text from the map is printed rather than the double used for the sums, which keeps the
    // quantity in the form it was given.
    const QString& qtyText = item.quantityText;
    rows.push_back(pdf::box(
        cells({p.txt(QString::number(index), 9, false, p.text), pdf::column(desc),
               p.txt(qtyText, 9, false, p.text, false, pdf::TextAlign::right),
               p.txt(p.symbol + QStringLiteral(" ") + grouped(unit), 9, false, p.text, false, pdf::TextAlign::right),
               p.txt(p.symbol + QStringLiteral(" ") + grouped(total), 9, false, p.text, false, pdf::TextAlign::right)}),
        QMarginsF(8, 5, 8, 5)));
    rows.push_back(pdf::rule(0.5 * p.s, p.fill(ThemeColors::Palette::Vivid::kGrey200)));
  }
  return pdf::flowColumn(rows);
}

// ---- totals

NodePtr buildPdfTotalsColumn(const Invoice& d) {
  // Builds the sums from top to bottom in the order they are reckoned: gross, item discounts,
  // subtotal, document discount, charges, grand total, then what was refunded and what is still
  // due. The figures come from the document as they are; only the gross and the item discounts are
  // summed from the lines.
  const Page& p = d.p;
  std::vector<NodePtr> col;
  auto money = [&](double v) { return p.symbol + QStringLiteral(" ") + grouped(v); };
  auto line = [&](const QString& label, const QString& value, QColor colour, bool bold = false, double size = 9,
                  double gap = 20) {
    col.push_back(
        pdf::row({p.txt(label, size, bold, colour, true), pdf::hspacer(gap), p.txt(value, size, bold, colour)},
                 Main::end, Cross::center));
  };
  // The threshold keeps tiny remainders of floating-point sums from opening a discount section.
  // showUnitDiscount hides the discount line alone; the gross subtotal stays.
  if (d.itemDiscountSum > 0.01) {
    line(QStringLiteral("Gross Subtotal: "), money(d.grossSum), p.text);
    if (d.settings.showUnitDiscount) {
      col.push_back(p.gap(5));
      line(QStringLiteral("Item Discounts: "), QStringLiteral("-") + money(d.itemDiscountSum),
           p.ink(ThemeColors::Palette::Vivid::kRed600));
    }
    col.push_back(p.gap(5));
  }
  line(QStringLiteral("Subtotal: "), money(d.doc.subtotal), p.text);
  const double discount = d.doc.discount;
  if (d.settings.showDocumentDiscount && discount > 0) {
    col.push_back(p.gap(5));
    QString label = QStringLiteral("Discount: ");
    // The percentage goes into the label only; the value printed beside it is the discount amount
    // for both types.
    if (d.doc.discountType == QLatin1String("percentage")) {
      QString pct = pointZero(d.doc.discountPercentage);
      // Drops a trailing ".0", so "10.0" gives "Discount (10%): " while "12.5" stays as it is.
      if (pct.endsWith(QLatin1String(".0"))) pct.chop(2);
      label = QStringLiteral("Discount (") + pct + QStringLiteral("%): ");
    }
    line(label, QStringLiteral("-") + money(discount), p.text);
  }
  // Amounts below a cent are left out. That also covers convert, which turns a missing service
  // charge or tax into a present 0.
  if (const auto service = d.doc.serviceCharge; service && *service > 0.009) {
    col.push_back(p.gap(5));
    line(QStringLiteral("Service Charge: "), QStringLiteral("+") + money(*service), p.text);
  }
  if (const auto tax = d.doc.tax; d.settings.showTax && tax && *tax > 0.009) {
    col.push_back(p.gap(5));
    line(QStringLiteral("Tax Amount: "), QStringLiteral("+") + money(*tax), p.text);
  }
  col.push_back(p.gap(5));
  col.push_back(pdf::row({pdf::bar(150 * p.s, 1 * p.s, p.fill(p.secondary))}, Main::end));
  col.push_back(p.gap(5));
  line(QStringLiteral("Grand Total: "), money(d.doc.grandTotal), p.primary, true, 12, 10);
  const QString& foreign = d.doc.foreignCurrency;
  // The extra total is for pages that stay in the business currency, for example when a billing
  // currency is set but has no usable rate. The test compares symbols: on a converted page the
  // symbol is normally the billing one, and the grand total above already says the same.
  if (!foreign.isEmpty() && p.symbol == CurrencyUtils::getSymbol(d.business.currency) && d.doc.foreignGrandTotal) {
    col.push_back(p.gap(5));
    line(QStringLiteral("Billing Total (") + foreign + QStringLiteral("): "),
         CurrencyUtils::getSymbol(foreign) + QStringLiteral(" ") + grouped(*d.doc.foreignGrandTotal), p.primary, true,
         10, 10);
  }
  if (d.isInvoice) {
    if (const auto refunded = d.doc.totalRefunded; refunded && *refunded > 0) {
      col.push_back(p.gap(5));
      col.push_back(pdf::row(
          {p.txt(QStringLiteral("Total Refunded: "), 9, false, p.text, true), pdf::hspacer(20),
           p.txt(QStringLiteral("-") + money(*refunded), 9, false, p.ink(ThemeColors::Palette::Vivid::kRed600))},
          Main::end, Cross::center));
    }
    // As in the payment column, a balance of exactly zero prints nothing. Here the sign picks the
    // colour: amber for an amount still owed, green for a negative balance.
    if (const double balance = d.doc.balanceAmount; balance != 0) {
      col.push_back(p.gap(5));
      const QColor c =
          p.ink(balance > 0 ? ThemeColors::Palette::Vivid::kAmber700 : ThemeColors::Palette::Vivid::kGreen600);
      col.push_back(pdf::row({p.txt(QStringLiteral("Balance Due: "), 9, true, p.text, true), pdf::hspacer(20),
                              p.txt(money(balance), 9, true, c)},
                             Main::end, Cross::center));
    }
  }
  return pdf::withFlex(pdf::column(col, Cross::stretch), 5);
}

// ---- conversion

void convert(DocumentPdfView& doc, double rate) {
  // Dividing means the rate counts business currency units per billing unit: at 300, a subtotal of
  // 45000 becomes 150. The rate must be above zero, which the caller checks. discountPercentage is
  // left out because a ratio does not change with the currency, and foreignGrandTotal because it
  // is already in the billing currency.
  for (double* v : {&doc.subtotal, &doc.discount, &doc.grandTotal, &doc.paidAmount, &doc.balanceAmount}) *v /= rate;
  doc.tax = doc.tax.value_or(0) / rate;
  doc.serviceCharge = doc.serviceCharge.value_or(0) / rate;
  // Unlike tax and service charge, a missing refund stays missing.
  if (doc.totalRefunded) *doc.totalRefunded /= rate;
  for (DocumentPdfLine& item : doc.lines) {
    const double qty = item.quantity;
    const double unit = item.unitPrice / rate;
    item.unitPrice = unit;
    double total = 0;
    // The line total is worked out anew from the converted unit price instead of dividing the old
    // total. With rate 300, 2 at 3000 becomes 2 at 10; a fixed discount of 600 becomes 2 and
    // leaves 18, and a 10% discount gives 20 * 90 / 100, also 18. A fixed discount is money and is
    // converted; a percentage is not.
    if (item.discountType.value_or(QStringLiteral("percentage")) == QLatin1String("fixed")) {
      const double discount = item.discount.value_or(0) / rate;
      item.discount = discount;
      total = qty * unit - discount;
    } else {
      total = qty * unit * (100 - item.discount.value_or(0)) / 100;
    }
    // A discount larger than the line stops at zero: 1 at 10 less 12 gives 0, not -2. A line with
    // a negative unit price keeps its negative total.
    if (total < 0 && unit >= 0) total = 0;
    // Only the total is rounded; the unit price keeps its full precision for the sums. Each line
    // has a total from here on, even if it came without one.
    item.total = round2(total);
  }
}

// Prepares the shared state first and then assembles the page. The order matters: colours, fonts
// and scale must be set before a builder runs, and the conversion must come before the symbol is
// used and the line sums are taken.
pdf::Document invoicePdfLayout(const PdfPageInput& input, const DocumentPdfView& view, bool isInvoice) {
  Invoice d;
  d.doc = view;
  d.business = input.business;
  d.settings = input.settings;
  d.tpl = input.pdfTemplate;
  d.isInvoice = isInvoice;

  Page& p = d.p;
  chooseColours(p, d.tpl, d.settings.prePrintedMode);
  chooseFonts(p, input.fonts, d.tpl);
  // The one scale for gaps, margins and rules; every page size other than A5 gets the A4 scale.
  p.s = d.settings.pageSize == QLatin1String("A5") ? 0.72 : 1.0;

  d.number = d.doc.number.isEmpty() ? QStringLiteral("N/A") : d.doc.number;
  // A document without an issue date is stamped with the synchronised current time, so printing it
  // again later shows another date.
  d.issueDate =
      sriLankaDate(d.doc.issueDate ? *d.doc.issueDate : TimeSyncService::instance().now(), "MMM dd, yyyy hh:mm a");
  d.dueDate = d.doc.dueDate;

  const QString& foreign = d.doc.foreignCurrency;
  const std::optional<double> rate = d.doc.exchangeRate;
  // A rate that is missing, zero or negative leaves the whole page in the business currency, which
  // also keeps convert from dividing by zero.
  const bool converted = !foreign.isEmpty() && rate && *rate > 0;
  if (converted) convert(d.doc, *rate);
  p.symbol = CurrencyUtils::getSymbol(converted ? foreign : d.business.currency);
  for (const DocumentPdfLine& item : d.doc.lines) {
    const double gross = item.quantity * item.unitPrice;
    d.grossSum += gross;
    // A line without a total counts as undiscounted, since gross minus gross adds nothing. For 2
    // at 500 with a total of 900, 1000 goes to the gross sum and 100 to the discounts.
    d.itemDiscountSum += gross - item.total.value_or(gross);
  }
  d.logo = input.logo;
  d.social = socials(d.business, d.settings, input.socialIcons);

  pdf::Document document;
  document.pageSize = QPageSize(p.s < 1 ? QPageSize::A5 : QPageSize::A4);
  // Gives 50 points on A4 and 36 on A5.
  const double margin = 50 * p.s;
  document.margins = QMarginsF(margin, margin, margin, margin);
  document.title = (d.isInvoice ? QStringLiteral("Invoice ") : QStringLiteral("Quotation ")) + d.number;
  document.author = d.business.businessName;
  document.creator = QStringLiteral("Kavori App");

  auto& body = document.body;
  body.push_back(buildPdfHeader(d));
  body.push_back(p.gap(20));
  body.push_back(buildPdfClientSection(d));
  body.push_back(p.gap(25));
  body.push_back(buildPdfItemsTable(d));
  body.push_back(p.gap(20));
  body.push_back(
      pdf::row({buildPdfPaymentDetailsColumn(d), p.hgap(20), buildPdfTotalsColumn(d)}, Main::start, Cross::start));
  const QString notes = d.doc.notes.value_or(QString());
  if (d.settings.showNotes && d.doc.notes && !notes.trimmed().isEmpty()) {
    body.push_back(p.gap(20));
    body.push_back(pdf::column(
        {p.txt(QStringLiteral("Notes / Remarks:"), 10, true, p.primary), p.gap(4), p.txt(notes, 9, false, p.text)},
        Cross::stretch));
  }
  // Pre-printed mode leaves the terms out whatever the other settings say.
  if (!d.settings.prePrintedMode && d.settings.showTermsConditions && d.business.termsAndConditions &&
      !d.business.termsAndConditions->trimmed().isEmpty()) {
    // The break goes in before the gap and the heading, so the heading moves to the new page
    // together with its text.
    if (d.settings.showTermsOnSeparatePage) body.push_back(pdf::pageBreak());
    body.push_back(p.gap(20));
    body.push_back(p.txt(QStringLiteral("Terms & Conditions"), 12, true, p.primary));
    body.push_back(pdf::rule(1 * p.s, p.secondary));
    body.push_back(p.gap(10));
    pdf::TextStyle st = p.style(9, false, p.text);
    st.extraLineSpacing = 2;
    body.push_back(pdf::text(*d.business.termsAndConditions, st));
  }
  const PdfSettingsModel& s = d.settings;
  // The block needs the general switch and at least one part to show; without the second test,
  // switching off each part would still add an empty block.
  const bool companyShown = !s.prePrintedMode && s.showCompanyDetails &&
                            (s.showCompanyName || s.showCompanyRegistration || s.showCompanyTaxNumber ||
                             s.showCompanyAddress || s.showCompanyEmail || anySocialShown(d.social));
  if (companyShown) body.push_back(buildCompanyBlock(p, d.business, s, d.social));

  const QImage signature = s.showSignature ? input.signature : QImage();
  // The footer is called after this function has returned, once the page number and count are
  // known, so it must own copies. Capturing p by reference would leave it pointing into the
  // destroyed d. Copying the QImage is cheap because its pixels are shared.
  const Page page = p;
  document.footer = [page, signature](int number, int count) {
    return pdf::column(
        {pdf::row({buildPdfSignatureColumn(QStringLiteral("Customer Signature"), QImage(), page.pre, page.s, page),
                   buildPdfSignatureColumn(QStringLiteral("Authorized Signature"), signature, page.pre, page.s, page)},
                  Main::spaceBetween),
         page.gap(6), pdf::rule(0.5 * page.s, page.fill(ThemeColors::Palette::Vivid::kGrey300)), page.gap(4),
         buildPdfBrandFooter(number, count, page.pre, page.s, page)},
        Cross::center);
  };
  document.background = watermarkBackground(input, p.s);
  return document;
}

// This and the next function fix the isInvoice flag, because a PdfKind entry holds a plain
// function pointer that takes just the input and the view.
pdf::Document invoiceLayout(const PdfPageInput& input, const DocumentPdfView& view) {
  return invoicePdfLayout(input, view, true);
}
pdf::Document quotationLayout(const PdfPageInput& input, const DocumentPdfView& view) {
  return invoicePdfLayout(input, view, false);
}
// Wraps the member function for the same reason: the entry expects a free function.
void documentScan(const DocumentPdfView& view, ScriptScan& scripts) { view.scan(scripts); }

}  // namespace invoicepdf

namespace PdfKinds {

// The member pointers pick which settings and template of the business apply, so invoices and
// quotations can be styled apart while sharing one layout and one scan.
const PdfKind<DocumentPdfView> invoice{
    {"invoice", &BusinessModel::invoicePdfSettings, &BusinessModel::invoicePdfTemplate, true},
    &invoicepdf::invoiceLayout,
    &invoicepdf::documentScan};
const PdfKind<DocumentPdfView> quotation{
    {"quotation", &BusinessModel::quotationPdfSettings, &BusinessModel::quotationPdfTemplate, true},
    &invoicepdf::quotationLayout,
    &invoicepdf::documentScan};

}  // namespace PdfKinds
