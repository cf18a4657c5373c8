/*
 * Carries the layout options as a plain value that starts out complete, because its members come
 * with defaults. fromJson builds one from the profile's JSON and toJson writes it for the local
 * store and for the settings request. A change goes through copyWith, which lays a sparse Changes
 * over a copy and leaves the original as it was.
 */
#pragma once

// The PDF layout options of one document kind (or of the business-wide default).

#include "core/utils/ordered_json.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// The members are public and nothing here checks them: a size or opacity is held exactly as it was
// given.
struct PdfSettingsModel {
  bool showLogo = true;
  bool showBackgroundLogo = false;
  double backgroundLogoOpacity = 0.1;
  double backgroundLogoSize = 200.0;
  bool useCustomWatermarkLogo = false;
  // The notifier's watermark upload sets this address alone and leaves useCustomWatermarkLogo and
  // showBackgroundLogo as they are.
  std::optional<QString> watermarkLogo{};
  bool showSignature = true;
  bool showDescription = true;
  bool showUnitDiscount = true;
  bool showSerialNumbers = true;
  bool showTax = true;
  bool showDocumentDiscount = true;
  bool showPaymentInfo = true;
  bool showPaymentDetails = true;
  bool showNotes = true;
  bool showTermsConditions = true;
  bool showCompanyName = true;
  bool showCompanyCategory = true;
  bool showCompanyAddress = true;
  bool showCompanyEmail = true;
  bool showCompanyPhone = true;
  bool showCompanyRegistration = true;
  bool showCompanyTaxNumber = true;
  bool showFacebook = true;
  bool showInstagram = true;
  bool showTiktok = true;
  bool showYoutube = true;
  bool showWhatsapp = true;
  bool showTermsOnSeparatePage = false;
  bool showCompanyOnSeparatePage = false;
  QString pageSize = QStringLiteral("A4");
  double logoSize = 50.0;
  bool showCompanyDetails = true;
  bool showDocBarcode = true;
  bool prePrintedMode = false;

  // Options for copyWith: a set value replaces the option, an unset one keeps it.
  struct Changes {
    // The optional tells "set to false" from "not given": showLogo = false turns the option off,
    // while an unset showLogo keeps it. Callers name just the options they change with designated
    // initialisers, which C++ wants in declaration order.
    std::optional<bool> showLogo{};
    std::optional<bool> showBackgroundLogo{};
    std::optional<double> backgroundLogoOpacity{};
    std::optional<double> backgroundLogoSize{};
    std::optional<bool> useCustomWatermarkLogo{};
    // A set address replaces the held one and an unset one keeps it, so copyWith cannot bring the
    // logo back to none.
    std::optional<QString> watermarkLogo{};
    std::optional<bool> showSignature{};
    std::optional<bool> showDescription{};
    std::optional<bool> showUnitDiscount{};
    std::optional<bool> showSerialNumbers{};
    std::optional<bool> showTax{};
    std::optional<bool> showDocumentDiscount{};
    std::optional<bool> showPaymentInfo{};
    std::optional<bool> showPaymentDetails{};
    std::optional<bool> showNotes{};
    std::optional<bool> showTermsConditions{};
    std::optional<bool> showCompanyName{};
    std::optional<bool> showCompanyCategory{};
    std::optional<bool> showCompanyAddress{};
    std::optional<bool> showCompanyEmail{};
    std::optional<bool> showCompanyPhone{};
    std::optional<bool> showCompanyRegistration{};
    std::optional<bool> showCompanyTaxNumber{};
    std::optional<bool> showFacebook{};
    std::optional<bool> showInstagram{};
    std::optional<bool> showTiktok{};
    std::optional<bool> showYoutube{};
    std::optional<bool> showWhatsapp{};
    std::optional<bool> showTermsOnSeparatePage{};
    std::optional<bool> showCompanyOnSeparatePage{};
    std::optional<QString> pageSize{};
    std::optional<double> logoSize{};
    std::optional<bool> showCompanyDetails{};
    std::optional<bool> showDocBarcode{};
    std::optional<bool> prePrintedMode{};
  };

  // Throws std::runtime_error when a key holds a value of the wrong kind.
  [[nodiscard]] static PdfSettingsModel fromJson(const QJsonObject& json);
  // All thirty-five keys, in declaration order.
  [[nodiscard]] OrderedJson toJson() const;
  [[nodiscard]] PdfSettingsModel copyWith(const Changes& changes) const;

  // Compares member by member: doubles must match exactly, and a missing watermark differs from an
  // empty address.
  friend bool operator==(const PdfSettingsModel&, const PdfSettingsModel&) = default;
};
