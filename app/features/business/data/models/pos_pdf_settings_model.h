#pragma once

// The point-of-sale receipt options held in the business profile.

#include "core/utils/ordered_json.h"

#include <QJsonObject>
#include <QString>

#include <optional>

struct PosPdfSettingsModel {
  bool showLogo = true;
  double logoSize = 70.0;
  bool showCompanyAddress = true;
  bool showCompanyPhone = true;
  bool showTaxNumber = true;
  bool showCashierName = true;
  bool showCustomerName = true;
  bool showBarcode = true;
  bool showReturnPolicy = true;
  QString returnPolicyText = QStringLiteral("Exchange within 7 days with receipt.");
  bool showTax = true;
  bool showDiscount = true;
  bool showAmountTendered = true;
  bool showFooterNote = true;
  QString footerNoteText = QStringLiteral("THANK YOU & COME AGAIN!");
  bool showPoweredBy = true;
  bool enableSinhalaText = false;

  // Booleans are read leniently (true, "true" in any case, "1", the number 1);
  // throws std::runtime_error when "logoSize" is not a number or a text key not a text.
  [[nodiscard]] static PosPdfSettingsModel fromJson(const QJsonObject& json);
  // The seventeen keys in declaration order.
  [[nodiscard]] OrderedJson toJson() const;

  // The options copyWith replaces; each one left empty keeps its value.
  // showPoweredBy is always kept: only the back end changes it.
  struct Changes {
    std::optional<bool> showLogo{};
    std::optional<double> logoSize{};
    std::optional<bool> showCompanyAddress{};
    std::optional<bool> showCompanyPhone{};
    std::optional<bool> showTaxNumber{};
    std::optional<bool> showCashierName{};
    std::optional<bool> showCustomerName{};
    std::optional<bool> showBarcode{};
    std::optional<bool> showReturnPolicy{};
    std::optional<QString> returnPolicyText{};
    std::optional<bool> showTax{};
    std::optional<bool> showDiscount{};
    std::optional<bool> showAmountTendered{};
    std::optional<bool> showFooterNote{};
    std::optional<QString> footerNoteText{};
    std::optional<bool> enableSinhalaText{};
  };
  [[nodiscard]] PosPdfSettingsModel copyWith(const Changes& changes) const;

  friend bool operator==(const PosPdfSettingsModel&, const PosPdfSettingsModel&) = default;
};
