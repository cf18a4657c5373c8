#pragma once

// The document PDF settings of one document kind as the settings screen edits
// them: which stored settings, template, prefix and starting number a kind has
// (the business-wide default without a kind), who may open it, when the working
// copy differs from what is stored, and which template the choice field and the
// preview show. Plain functions over the business records, tested without a
// screen.

#include "features/business/data/models/business_model.h"

#include <QList>
#include <QString>

#include <optional>
#include <variant>
#include <vector>

// Whether a template was picked in this visit, and which (none: the first entry,
// the global or default template).
struct SelectedTemplateState {
  bool isSet = false;
  std::optional<QString> templateId{};

  friend bool operator==(const SelectedTemplateState&, const SelectedTemplateState&) = default;
};

// One document kind: "invoice", "quotation", "repair", "booking", or none for the
// business-wide default settings.
struct PdfSettingsKind {
  std::optional<QString> type;
  QString hintWord;                   // of the prefix hint ("INV"); empty without a kind
  std::optional<QString> permission;  // the permission that opens it; none: no check
  bool hotelOpens = false;            // the hotel capability opens it too (bookings)

  // The kind of a type; an unknown type is the default settings' kind.
  [[nodiscard]] static PdfSettingsKind of(const std::optional<QString>& type);
  [[nodiscard]] bool hasKind() const { return type.has_value(); }
  // The kind the preview draws: the type, or "invoice" without one.
  [[nodiscard]] QString previewKind() const { return type.value_or(QStringLiteral("invoice")); }

  // The kind's stored values in the profile: its own settings, else the
  // business's default ones; its template (none when it has none); its prefix
  // and starting number ("" and 1 without a kind).
  [[nodiscard]] PdfSettingsModel storedSettings(const BusinessModel& business) const;
  [[nodiscard]] std::optional<PdfTemplateModel> storedTemplate(const BusinessModel& business) const;
  [[nodiscard]] std::optional<QString> storedTemplateId(const BusinessModel& business) const;
  [[nodiscard]] QString storedPrefix(const BusinessModel& business) const;
  [[nodiscard]] int storedStartNumber(const BusinessModel& business) const;

  // Whether a user with the permission and hotel answers may open it.
  [[nodiscard]] bool mayOpen(bool holdsPermission, bool hotelEnabled) const;
};

namespace pdfsettings {

// The fields the unsaved-changes check compares, with their members.
struct ComparedField {
  const char* name;
  std::variant<bool PdfSettingsModel::*, double PdfSettingsModel::*, QString PdfSettingsModel::*,
               std::optional<QString> PdfSettingsModel::*>
      member;
};
const std::vector<ComparedField>& comparedFields();

// Equal in every compared field (numbers as exact values; a watermark of none
// and of the empty text are the same).
bool areSettingsEqual(const PdfSettingsModel& a, const PdfSettingsModel& b);

// The starting-number text read as a whole number (trimmed); none when it is no
// number.
std::optional<int> startNumberOf(const QString& text);

struct UnsavedInputs {
  PdfSettingsKind kind;
  QString prefixText, startNumberText;
  QString storedPrefix;
  int storedStartNumber = 1;
  std::optional<PdfSettingsModel> workingCopy;
  PdfSettingsModel storedSettings;
  SelectedTemplateState pick;
  std::optional<QString> storedTemplateId;
};
bool hasUnsavedChanges(const UnsavedInputs& in);

// The template id in effect: the pick when one was made, else the stored one.
std::optional<QString> templateIdInEffect(const SelectedTemplateState& pick, const std::optional<QString>& storedId);

// The entries of "Selected Print Template": one without an id ("Use Global
// Template", or "Default (Classic Blue)" without a kind), then the templates.
struct TemplateEntry {
  std::optional<QString> id;
  QString label;
};
std::vector<TemplateEntry> templateEntries(bool hasKind, const QList<PdfTemplateModel>& templates);
// The entry the field shows: the one carrying the id, else the first.
int shownTemplateIndex(const std::vector<TemplateEntry>& entries, const std::optional<QString>& id);
// The template the preview draws for the shown entry: that template; for the
// first entry the business's global template (with a kind) or the built-in one.
PdfTemplateModel previewTemplate(const std::vector<TemplateEntry>& entries, int shown,
                                 const QList<PdfTemplateModel>& templates, const BusinessModel& business, bool hasKind);

}  // namespace pdfsettings
