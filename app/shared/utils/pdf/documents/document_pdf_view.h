#pragma once

// What an invoice or a quotation PDF prints, typed: the number and dates, the
// customer, the lines, the totals, the payment and the billing currency. Read
// from a document detail map by fromDetails, which keeps the map's number
// kinds where they show (a quantity held as the double 2.0 prints "2.0", the
// integer 2 prints "2") and fails with PdfInputError, naming the key, on a
// value of the wrong kind.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

struct ScriptScan;

struct DocumentPdfLine {
  DocumentPdfLine() {}
  QString title;
  // Present when the map has the key (an empty or null value prints an empty line).
  std::optional<QString> description;
  double quantity = 0;
  QString quantityText;
  double unitPrice = 0;
  std::optional<double> total;
  std::optional<double> discount;
  // "fixed" or "percentage"; none when not given.
  std::optional<QString> discountType;
  QString warrantyDuration;
  // Per sold unit entry, its serial numbers.
  QList<QStringList> serialNumbers;
  std::optional<double> returnedQuantity;
  QStringList returnedSerials;
};

struct DocumentPdfView {
  DocumentPdfView() {}
  // The document's number as given (empty when none).
  QString number;
  // "issueDate", else "createdAt".
  std::optional<QDateTime> issueDate;
  // "dueDate" of an invoice, "expiryDate" of a quotation.
  std::optional<QDateTime> dueDate;
  std::optional<QString> customerName;
  QString customerEmail, customerPhone, customerAddress;
  std::optional<QString> returnStatus;
  std::optional<QString> paymentMethod;
  double paidAmount = 0;
  std::optional<double> totalRefunded;
  double balanceAmount = 0;
  double subtotal = 0;
  double discount = 0;
  QString discountType;
  double discountPercentage = 0;
  std::optional<double> serviceCharge;
  std::optional<double> tax;
  double grandTotal = 0;
  QString foreignCurrency;
  // Read only with a billing currency.
  std::optional<double> exchangeRate;
  std::optional<double> foreignGrandTotal;
  std::optional<QString> notes;
  QList<DocumentPdfLine> lines;

  // The view of a detail map; the number under `numberKey` ("invoiceNumber" or
  // "quotationNumber"). Throws PdfInputError.
  [[nodiscard]] static DocumentPdfView fromDetails(const QVariantMap& details, const QString& numberKey);
  // The texts it prints, for their scripts.
  void scan(ScriptScan& scripts) const;
};
