#pragma once

// The 70 mm customer receipt of a sale, laid out as a one-page PDF for a
// thermal roll printer, and the text helpers it uses to print Sinhala with a
// legacy (non-Unicode) Sinhala font.

#include "features/business/data/models/pos_pdf_settings_model.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

struct CartItem;
struct CartState;

// One printed sale line, made from one cart line.
struct ReceiptItem {
  QString name;
  double quantity = 0.0;
  double unitPrice = 0.0;
  double discount = 0.0;  // per unit
  double total = 0.0;
  bool isWeighted = false;
  std::optional<QString> measurementUnit;

  // The line as printed; the discount counts only with the cart's discounts on.
  [[nodiscard]] static ReceiptItem fromCartItem(const CartItem& item, bool discountsEnabled);
  // 3 prints 3; any other is rounded to 3 decimals without trailing zeros.
  [[nodiscard]] QString formattedQuantity() const;
  // The trimmed lower-case unit, else "kg" for a weighed item, else empty.
  [[nodiscard]] QString unitLabel() const;
  [[nodiscard]] bool isScaleProduct() const;
  // "1.25 kg" for a scale product with a unit, else the quantity alone.
  [[nodiscard]] QString quantityDisplay() const;
};

// Everything one receipt needs, copied into the worker that lays it out.
struct ReceiptParams {
  QString storeName;
  std::optional<QString> branchName;
  QString storeAddress;
  QString storePhone;
  std::optional<QString> taxNumber;
  QString saleNumber;
  QDateTime dateTime;
  QDateTime printedAt;
  QString cashierName;
  QString customerName;
  QList<ReceiptItem> items;
  double subtotal = 0.0;
  double orderDiscount = 0.0;
  double taxAmount = 0.0;
  double taxRate = 0.0;
  double serviceCharge = 0.0;
  double grandTotal = 0.0;
  QString paymentMethod;
  double amountTendered = 0.0;
  double change = 0.0;
  std::optional<QString> termsText;
  QString currencySymbol;
  std::optional<PosPdfSettingsModel> settings;
  std::optional<QByteArray> logoBytes;
  std::optional<QByteArray> sinhalaFontBytes;
  std::optional<QByteArray> sinhalaBoldFontBytes;
};

// The figures of a stored sale, printed in place of the cart's computed ones.
struct ReceiptFigures {
  double subtotal = 0.0;
  double orderDiscount = 0.0;
  double taxAmount = 0.0;
  double taxRate = 0.0;
  double serviceCharge = 0.0;
  double grandTotal = 0.0;
  double amountTendered = 0.0;
  double change = 0.0;
};

class ThermalReceiptBuilder {
 public:
  static constexpr const char* kSinhalaBoldFontAsset = "assets/fonts/0KDNAMAL Regular.ttf";
  static constexpr const char* kSinhalaFontAsset = "assets/fonts/FM-Abhaya-x.ttf";
  static inline const QString& kDefaultReturnPolicy = PosPdfSettingsModel::kDefaultReturnPolicy;
  static inline const QString kWalkInCustomer = QStringLiteral("Walk-in Customer");
  static constexpr double kPageWidthMm = 70.0;
  // The margin on either side: an 80 mm roll prints about 72 mm of its width,
  // centred, so a 70 mm page with 4 mm each side keeps every line well inside
  // what the head reaches (62 mm of text).
  static constexpr double kSideMarginMm = 4.0;
  // The margin above the first line and below the last.
  static constexpr double kEndMarginMm = 4.0;

  // Gathers the logo, the fonts and the cart's figures on the calling side and
  // lays the receipt out on the document worker; the PDF bytes of one page.
  // Without dateTime the sale's time is now. figures replace the cart's own.
  [[nodiscard]] static QCoro::Task<QByteArray> buildReceipt(
      std::optional<QString> branchName, QString storeName, CartState cart, QString cashierName, QString storePhone,
      QString currencySymbol, QString saleNumber, std::optional<QString> logoUrl, std::optional<QString> termsText,
      std::optional<PosPdfSettingsModel> settings, QString storeAddress, std::optional<QString> taxNumber,
      std::optional<QDateTime> dateTime = std::nullopt, std::optional<ReceiptFigures> figures = std::nullopt);
  // The receipt record as the worker gets it (no logo or font loaded).
  [[nodiscard]] static ReceiptParams receiptParams(std::optional<QString> branchName, QString storeName,
                                                   const CartState& cart, QString cashierName, QString storePhone,
                                                   QString currencySymbol, QString saleNumber,
                                                   std::optional<QString> termsText,
                                                   std::optional<PosPdfSettingsModel> settings, QString storeAddress,
                                                   std::optional<QString> taxNumber, QDateTime dateTime,
                                                   const std::optional<ReceiptFigures>& figures);
  // The worker's layout: the PDF bytes. Throws pdf::RenderError when the writer fails.
  [[nodiscard]] static QByteArray generateReceipt(const ReceiptParams& params);
  // The page height the content is expected to need, in mm (a first guess; the
  // page itself is as long as the laid-out content and its margins).
  [[nodiscard]] static double estimateHeightMm(const ReceiptParams& params);
  // 8, 7.5, 2.25.
  [[nodiscard]] static QString formatTaxRate(double rate);
  // Trimmed; blank gives "Walk-in Customer"; a telephone number is kept whole,
  // any other name cut to its first word.
  [[nodiscard]] static QString formatCustomerDisplayName(const QString& name);
  // The first word of the trimmed name, "Cashier" when blank.
  [[nodiscard]] static QString formatCashierDisplayName(const QString& name);

  // The fixed labels of the receipt, each in English and in Sinhala.
  enum class Label {
    receiptNo,
    cashierRow,
    customerRow,
    cashierPair,
    customerPair,
    column1,
    column2,
    column3,
    column4,
    column5,
    grossSubtotal,
    subtotal,
    itemDiscounts,
    orderDiscount,
    totalDiscounts,
    taxPrefix,
    serviceCharge,
    grandTotal,
    paymentMethod,
    amountTendered,
    change,
    printedAt
  };

  // The text in the legacy font's codes when it holds Sinhala; any other text
  // (English labels, digits, Latin letters, marks) comes back unchanged.
  [[nodiscard]] static QString toFm(const QString& text);
  // Whether the text holds a character of the Sinhala block, U+0D80 to U+0DFF.
  [[nodiscard]] static bool containsSinhala(const QString& text);
  // A label as Unicode text, English or Sinhala.
  [[nodiscard]] static QString label(Label which, bool sinhala);
  // The Sinhala name of a month, 1 to 12, as Unicode text.
  [[nodiscard]] static QString sinhalaMonth(int month);
};
