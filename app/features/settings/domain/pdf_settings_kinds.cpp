/*
 * Maps a document type text to the profile members that hold its settings, template, prefix and
 * starting number, and answers the settings screen's questions from them. The factory and the
 * readers of stored values share one lookup, so a type it does not know ends up with the
 * business-wide values throughout. The unsaved-changes check then compares those stored values
 * with the form's texts, working copy and template pick. For the template choice the calls build
 * on each other: the entry list comes first, the shown index points into that list, and the
 * preview needs both. The business record is only read, and the sole lasting state is a constant
 * field table.
 */
#include "features/settings/domain/pdf_settings_kinds.h"

namespace {

// The profile fields of one kind.
struct PdfKindFields {
  // Pointers to members rather than to values: one set of fields works on whichever BusinessModel
  // it is applied to, and nothing here can outlive a record.
  std::optional<PdfSettingsModel> BusinessModel::*settings;
  std::optional<PdfTemplateModel> BusinessModel::*pdfTemplate;
  QString BusinessModel::*prefix;
  int BusinessModel::*startNumber;
};

// The match is exact and case-sensitive, so "Invoice" gives none. A new kind needs a branch here
// and its own one in PdfSettingsKind::of, where the last else takes whatever this lookup accepts
// and the earlier branches do not name.
std::optional<PdfKindFields> pdfKindFields(const std::optional<QString>& type) {
  if (!type) return std::nullopt;
  if (*type == QLatin1String("invoice")) {
    return PdfKindFields{&BusinessModel::invoicePdfSettings, &BusinessModel::invoicePdfTemplate,
                         &BusinessModel::invoicePrefix, &BusinessModel::invoiceStartNumber};
  }
  if (*type == QLatin1String("quotation")) {
    return PdfKindFields{&BusinessModel::quotationPdfSettings, &BusinessModel::quotationPdfTemplate,
                         &BusinessModel::quotationPrefix, &BusinessModel::quotationStartNumber};
  }
  if (*type == QLatin1String("repair")) {
    return PdfKindFields{&BusinessModel::repairPdfSettings, &BusinessModel::repairPdfTemplate,
                         &BusinessModel::repairPrefix, &BusinessModel::repairStartNumber};
  }
  if (*type == QLatin1String("booking")) {
    return PdfKindFields{&BusinessModel::bookingPdfSettings, &BusinessModel::bookingPdfTemplate,
                         &BusinessModel::bookingPrefix, &BusinessModel::bookingStartNumber};
  }
  return std::nullopt;
}

std::optional<QString> watermarkOf(const PdfSettingsModel& s) {
  if (s.watermarkLogo && !s.watermarkLogo->isEmpty()) return s.watermarkLogo;
  return std::nullopt;
}

}  // namespace

PdfSettingsKind PdfSettingsKind::of(const std::optional<QString>& type) {
  PdfSettingsKind k;
  // An unknown text is dropped, not kept: type stays unset, so hasKind() is false and the readers
  // below take their business-wide path.
  if (!pdfKindFields(type)) return k;
  // Reading *type below relies on the check above, which has already returned for a missing type.
  k.type = type;
  if (*type == QLatin1String("invoice")) {
    k.hintWord = QStringLiteral("INV");
    k.permission = QStringLiteral("invoices");
  } else if (*type == QLatin1String("quotation")) {
    k.hintWord = QStringLiteral("QTN");
    k.permission = QStringLiteral("quotations");
  } else if (*type == QLatin1String("repair")) {
    k.hintWord = QStringLiteral("REP");
    k.permission = QStringLiteral("repairs");
  } else {
    // Only "booking" can arrive here, since the lookup lets four types through and three are
    // handled above.
    k.hintWord = QStringLiteral("BKG");
    k.permission = QStringLiteral("appointments");
    k.hotelOpens = true;
  }
  return k;
}

PdfSettingsModel PdfSettingsKind::storedSettings(const BusinessModel& b) const {
  if (const auto fields = pdfKindFields(type)) {
    // The arrow binds tighter than .*, so this reads b.*(fields->settings). The reference avoids
    // copying the optional; a kind without settings of its own falls through to the return below.
    if (const auto& own = b.*fields->settings) return *own;
  }
  return b.pdfSettings;
}

std::optional<PdfTemplateModel> PdfSettingsKind::storedTemplate(const BusinessModel& b) const {
  // No fallback to the business template here, unlike the settings: none has to stay visible,
  // because it stands for the first entry of the choice field.
  if (const auto fields = pdfKindFields(type)) return b.*fields->pdfTemplate;
  return b.pdfTemplate;
}

std::optional<QString> PdfSettingsKind::storedTemplateId(const BusinessModel& b) const {
  const std::optional<PdfTemplateModel> stored = storedTemplate(b);
  // A template with an empty id counts as none, the same value the first entry carries, so the two
  // compare equal.
  if (!stored || stored->id.isEmpty()) return std::nullopt;
  return stored->id;
}

QString PdfSettingsKind::storedPrefix(const BusinessModel& b) const {
  if (const auto fields = pdfKindFields(type)) return b.*fields->prefix;
  return {};
}

int PdfSettingsKind::storedStartNumber(const BusinessModel& b) const {
  if (const auto fields = pdfKindFields(type)) return b.*fields->startNumber;
  return 1;
}

bool PdfSettingsKind::mayOpen(bool holdsPermission, bool hotelEnabled) const {
  if (!permission) return true;
  // With the hotel capability but not the permission, a booking opens (true && true) and an
  // invoice does not, as its hotelOpens stays false.
  return holdsPermission || (hotelOpens && hotelEnabled);
}

namespace pdfsettings {

const std::vector<ComparedField>& comparedFields() {
  using M = PdfSettingsModel;
  // A setting left out of this table can change without counting as unsaved. Each member's type
  // must be one of the variant's alternatives in ComparedField.
  static const std::vector<ComparedField> fields{
      {"showLogo", &M::showLogo},
      {"showBackgroundLogo", &M::showBackgroundLogo},
      {"backgroundLogoOpacity", &M::backgroundLogoOpacity},
      {"backgroundLogoSize", &M::backgroundLogoSize},
      {"useCustomWatermarkLogo", &M::useCustomWatermarkLogo},
      {"watermarkLogo", &M::watermarkLogo},
      {"showSignature", &M::showSignature},
      {"showDescription", &M::showDescription},
      {"showUnitDiscount", &M::showUnitDiscount},
      {"showSerialNumbers", &M::showSerialNumbers},
      {"showTax", &M::showTax},
      {"showDocumentDiscount", &M::showDocumentDiscount},
      {"showPaymentInfo", &M::showPaymentInfo},
      {"showPaymentDetails", &M::showPaymentDetails},
      {"showNotes", &M::showNotes},
      {"showTermsConditions", &M::showTermsConditions},
      {"showCompanyName", &M::showCompanyName},
      {"showCompanyCategory", &M::showCompanyCategory},
      {"showCompanyAddress", &M::showCompanyAddress},
      {"showCompanyEmail", &M::showCompanyEmail},
      {"showCompanyPhone", &M::showCompanyPhone},
      {"showCompanyRegistration", &M::showCompanyRegistration},
      {"showCompanyTaxNumber", &M::showCompanyTaxNumber},
      {"showFacebook", &M::showFacebook},
      {"showInstagram", &M::showInstagram},
      {"showTiktok", &M::showTiktok},
      {"showYoutube", &M::showYoutube},
      {"showTermsOnSeparatePage", &M::showTermsOnSeparatePage},
      {"showCompanyOnSeparatePage", &M::showCompanyOnSeparatePage},
      {"pageSize", &M::pageSize},
      {"logoSize", &M::logoSize},
      {"showCompanyDetails", &M::showCompanyDetails},
      {"showDocBarcode", &M::showDocBarcode},
      {"prePrintedMode", &M::prePrintedMode},
  };
  return fields;
}

bool areSettingsEqual(const PdfSettingsModel& a, const PdfSettingsModel& b) {
  for (const ComparedField& field : comparedFields()) {
    // The visit gives the lambda the member pointer with its real type, so the branch is chosen at
    // compile time for each alternative.
    const bool same = std::visit(
        [&a, &b](auto member) {
          using T = std::decay_t<decltype(a.*member)>;
          // This branch compares the watermark whatever member it was handed, so a second optional
          // text in the table would need a branch of its own.
          if constexpr (std::is_same_v<T, std::optional<QString>>) return watermarkOf(a) == watermarkOf(b);
          else return a.*member == b.*member;
        },
        field.member);
    if (!same) return false;
  }
  return true;
}

std::optional<int> startNumberOf(const QString& text) {
  bool ok = false;
  // " 12 " gives 12 and "-5" gives -5, as no range is applied; "", "1.5" and a number too large
  // for int give none.
  const int value = text.trimmed().toInt(&ok);
  if (!ok) return std::nullopt;
  return value;
}

bool hasUnsavedChanges(const UnsavedInputs& in) {
  if (in.kind.hasKind()) {
    // Compared as typed, so an added space already counts as a change.
    if (in.prefixText != in.storedPrefix) return true;
    // An optional without a value never equals a number, so unreadable text counts as a change,
    // while "007" equals a stored 7.
    if (startNumberOf(in.startNumberText) != in.storedStartNumber) return true;
  }
  if (in.workingCopy && !areSettingsEqual(*in.workingCopy, in.storedSettings)) return true;
  // Picking the template that is already stored is no change, and neither is picking the first
  // entry when no id is stored.
  return in.pick.isSet && in.pick.templateId != in.storedTemplateId;
}

std::optional<QString> templateIdInEffect(const SelectedTemplateState& pick, const std::optional<QString>& storedId) {
  // Tests isSet and not the id: picking the first entry sets no id, yet it must still override a
  // stored one.
  return pick.isSet ? pick.templateId : storedId;
}

std::vector<TemplateEntry> templateEntries(bool hasKind, const QList<PdfTemplateModel>& templates) {
  // Entry 0 exists even with an empty template list, so index 0 is a valid answer for the
  // functions below; template i becomes entry i + 1.
  std::vector<TemplateEntry> entries{
      {std::nullopt, hasKind ? QStringLiteral("Use Global Template") : QStringLiteral("Default (Classic Blue)")}};
  for (const PdfTemplateModel& t : templates) entries.push_back({t.id, t.name});
  return entries;
}

int shownTemplateIndex(const std::vector<TemplateEntry>& entries, const std::optional<QString>& id) {
  if (!id) return 0;
  // Starts at 1 because the first entry has no id. With duplicate ids the earliest wins, and an id
  // that is not in the list shows entry 0.
  for (size_t i = 1; i < entries.size(); ++i) {
    if (entries[i].id == id) return static_cast<int>(i);
  }
  return 0;
}

PdfTemplateModel previewTemplate(const std::vector<TemplateEntry>& entries, int shown,
                                 const QList<PdfTemplateModel>& templates, const BusinessModel& business,
                                 bool hasKind) {
  if (shown > 0 && shown < static_cast<int>(entries.size())) {
    // Searches by id instead of using shown - 1, so the order of the templates does not matter. An
    // id without a match falls through to the templates below.
    for (const PdfTemplateModel& t : templates) {
      if (t.id == entries[static_cast<size_t>(shown)].id) return t;
    }
  }
  // Without a kind the first entry means the built-in template, so the business's own one is
  // passed over even when it is set.
  if (hasKind && business.pdfTemplate) return *business.pdfTemplate;
  return PdfTemplateModel::defaultTemplate();
}

}  // namespace pdfsettings
