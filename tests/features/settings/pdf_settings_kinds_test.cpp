// The document kinds of the PDF settings: their stored values and access, the
// compared fields of the unsaved-changes check, the flag itself and the
// template choice.

#include "features/settings/domain/pdf_settings_kinds.h"

#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

using namespace pdfsettings;

// Builds a template with just an id and a name, the two values that the tests compare. The other
// fields keep their defaults.
PdfTemplateModel tpl(const char* id, const char* name) {
  PdfTemplateModel t;
  t.id = QString::fromLatin1(id);
  t.name = QString::fromLatin1(name);
  return t;
}

// A business with a different amount of its own data per kind: invoices have settings, template,
// prefix and start number, repairs have a prefix alone, quotations and bookings have nothing. The
// values differ from the defaults, so a test can tell which source was read.
BusinessModel profile() {
  BusinessModel b;
  // Tax is off in the global settings, so falling back to them gives a different result from
  // falling back to a newly built model.
  b.pdfSettings.showTax = false;
  b.pdfTemplate = tpl("g1", "Global");
  // The optional is filled before one of its fields is changed, because writing through an empty
  // optional is undefined.
  b.invoicePdfSettings = PdfSettingsModel{};
  b.invoicePdfSettings->showSerialNumbers = false;
  b.invoicePdfTemplate = tpl("t1", "Mine");
  b.invoicePrefix = QStringLiteral("DS");
  b.invoiceStartNumber = 40;
  b.repairPrefix = QStringLiteral("RJ");
  return b;
}

// The values of a kind do not share one fallback. Missing settings come from the global ones, a
// missing prefix is the hint word and a missing start number is 1, but a missing template stays
// empty instead of taking the global id.
TEST(PdfSettingsKinds, EachKindReadsItsOwnStoredValuesOrTheDefaults) {
  const BusinessModel b = profile();
  struct Row {
    std::optional<QString> type;
    const char* hint;
    bool ownSettings;
    std::optional<QString> templateId;
    const char* prefix;
    int start;
  };
  // Repairs show that the values fall back one by one: the prefix is the stored "RJ" while the
  // start number is still 1. No type and the type "pos" both read the global template "g1" and
  // have no prefix.
  const Row rows[] = {
      {QStringLiteral("invoice"), "INV", true, QStringLiteral("t1"), "DS", 40},
      {QStringLiteral("quotation"), "QTN", false, std::nullopt, "QTN", 1},
      {QStringLiteral("repair"), "REP", false, std::nullopt, "RJ", 1},
      {QStringLiteral("booking"), "BKG", false, std::nullopt, "BKG", 1},
      {std::nullopt, "", false, QStringLiteral("g1"), "", 1},
      {QStringLiteral("pos"), "", false, QStringLiteral("g1"), "", 1},  // not a document kind here
  };
  for (const Row& r : rows) {
    const PdfSettingsKind k = PdfSettingsKind::of(r.type);
    SCOPED_TRACE(r.type.value_or("none").toStdString());
    EXPECT_EQ(k.hintWord, QString::fromLatin1(r.hint));
    EXPECT_EQ(k.storedSettings(b), r.ownSettings ? *b.invoicePdfSettings : b.pdfSettings);
    EXPECT_EQ(k.storedTemplateId(b), r.templateId);
    EXPECT_EQ(k.storedPrefix(b), QString::fromLatin1(r.prefix));
    EXPECT_EQ(k.storedStartNumber(b), r.start);
  }
  // Without a kind there is still something to preview, and it is drawn as an invoice.
  EXPECT_EQ(PdfSettingsKind::of(std::nullopt).previewKind(), QStringLiteral("invoice"));
}

TEST(PdfSettingsKinds, AccessFollowsThePermissionAndBookingsAlsoTheHotel) {
  struct Row {
    std::optional<QString> type;
    bool permission, hotel, opens;
  };
  // Bookings open with either the permission or the hotel capability, so they are refused when
  // both are missing. For invoices the hotel does not help, and the settings without a kind open
  // without any permission.
  const Row rows[] = {
      {QStringLiteral("invoice"), true, false, true},
      {QStringLiteral("invoice"), false, true, false},
      {QStringLiteral("repair"), false, false, false},
      {QStringLiteral("booking"), false, true, true},
      {QStringLiteral("booking"), true, false, true},
      {QStringLiteral("booking"), false, false, false},
      {std::nullopt, false, false, true},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(PdfSettingsKind::of(r.type).mayOpen(r.permission, r.hotel), r.opens)
        << r.type.value_or("none").toStdString() << " " << r.permission << r.hotel;
  }
  // The permission is named "appointments", although the type is called "booking".
  EXPECT_EQ(PdfSettingsKind::of(QStringLiteral("booking")).permission, QStringLiteral("appointments"));
}

// Goes through the list of compared fields, changes one field at a time and expects the comparison
// to notice it. The fields that must not count are checked at the end.
TEST(PdfSettingsCompare, EveryComparedFieldCountsAndOnlyThose) {
  // Adding a compared field or removing one means changing this number as well, so the list cannot
  // grow or shrink unnoticed.
  ASSERT_EQ(comparedFields().size(), 34u);
  const PdfSettingsModel base;
  const QJsonObject keys = base.toJson().toQJson().toObject();
  for (const ComparedField& field : comparedFields()) {
    // The name of a compared field must be a real key of the model's JSON, which catches a
    // misspelt or renamed entry.
    ASSERT_TRUE(keys.contains(QLatin1String(field.name))) << field.name;
    PdfSettingsModel changed = base;
    // The list holds member pointers of different types. The visitor finds the type of the field
    // and picks a change that fits it: a flip, a small step, or another text.
    std::visit(
        [&changed](auto member) {
          using T = std::decay_t<decltype(changed.*member)>;
          if constexpr (std::is_same_v<T, bool>) changed.*member = !(changed.*member);
          else if constexpr (std::is_same_v<T, double>) changed.*member += 0.05;
          else if constexpr (std::is_same_v<T, QString>) changed.*member = QStringLiteral("A5");
          else changed.*member = QStringLiteral("/uploads/w.png");
        },
        field.member);
    EXPECT_FALSE(areSettingsEqual(base, changed)) << field.name;
  }
  // The one field without a control is not compared; a watermark of none and
  // of "" are the same.
  PdfSettingsModel whatsapp = base;
  whatsapp.showWhatsapp = false;
  EXPECT_TRUE(areSettingsEqual(base, whatsapp));
  PdfSettingsModel emptyMark = base;
  emptyMark.watermarkLogo = QString();
  EXPECT_TRUE(areSettingsEqual(base, emptyMark));
}

TEST(PdfSettingsUnsaved, TheFlagFollowsEachEditAndClearsWhenAllIsBack) {
  const BusinessModel b = profile();
  const PdfSettingsKind invoice = PdfSettingsKind::of(QStringLiteral("invoice"));
  // Builds a state in which the typed texts and the stored values agree. Each row starts from it,
  // so an unsaved result can come from nothing but the row's own edit.
  const auto inputs = [&] {
    UnsavedInputs in;
    in.kind = invoice;
    in.prefixText = QStringLiteral("DS");
    in.startNumberText = QStringLiteral("40");
    in.storedPrefix = invoice.storedPrefix(b);
    in.storedStartNumber = invoice.storedStartNumber(b);
    in.storedSettings = invoice.storedSettings(b);
    in.storedTemplateId = invoice.storedTemplateId(b);
    return in;
  };
  EXPECT_FALSE(hasUnsavedChanges(inputs()));
  struct Row {
    const char* what;
    std::function<void(UnsavedInputs&)> edit;
    bool unsaved;
  };
  // The start number is compared as a number and not as text: "040" reads as 40 and is no change,
  // "41" is one, and an empty field has no number and so differs from 40.
  const Row rows[] = {
      {"prefix", [](UnsavedInputs& in) { in.prefixText = QStringLiteral("DS-INV"); }, true},
      {"start 040", [](UnsavedInputs& in) { in.startNumberText = QStringLiteral("040"); }, false},
      {"start 41", [](UnsavedInputs& in) { in.startNumberText = QStringLiteral("41"); }, true},
      {"start empty", [](UnsavedInputs& in) { in.startNumberText.clear(); }, true},
      {"a copy equal to the stored", [](UnsavedInputs& in) { in.workingCopy = in.storedSettings; }, false},
      {"a copy with a change",
       [](UnsavedInputs& in) {
         // Having a working copy is not an edit in itself, as the row before shows. It counts once
         // one of its fields differs from the stored settings.
         in.workingCopy = in.storedSettings;
         in.workingCopy->logoSize = 80;
       },
       true},
      {"the stored template picked again",
       [](UnsavedInputs& in) {
         // The flag says that the user has made a pick, and the id says which. Picking the stored
         // "t1" again changes nothing.
         in.pick = SelectedTemplateState{true, QStringLiteral("t1")};
       },
       false},
      {"the global template picked",
       [](UnsavedInputs& in) {
         // A pick without an id means the global template. The stored id is "t1", so this is a
         // change, whereas a state without a pick would keep "t1".
         in.pick = SelectedTemplateState{true, std::nullopt};
       },
       true},
  };
  for (const Row& r : rows) {
    UnsavedInputs in = inputs();
    r.edit(in);
    EXPECT_EQ(hasUnsavedChanges(in), r.unsaved) << r.what;
  }
  // Without a kind the numbering does not count.
  UnsavedInputs none = inputs();
  none.kind = PdfSettingsKind::of(std::nullopt);
  none.prefixText = QStringLiteral("anything");
  EXPECT_FALSE(hasUnsavedChanges(none));
}

TEST(PdfSettingsTemplates, TheFieldAndThePreviewFollowTheTemplateInEffect) {
  const BusinessModel b = profile();
  // The entry for the global or default template comes first, so "t1" is entry 1 and "t2" entry 2
  // in the field.
  const QList<PdfTemplateModel> listed{tpl("t1", "Mine"), tpl("t2", "Other")};
  const auto entries = templateEntries(true, listed);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].label, QStringLiteral("Use Global Template"));
  EXPECT_EQ(templateEntries(false, listed)[0].label, QStringLiteral("Default (Classic Blue)"));

  // The stored id, a pick of the global entry, an id no longer listed.
  EXPECT_EQ(shownTemplateIndex(entries, templateIdInEffect({}, QStringLiteral("t2"))), 2);
  EXPECT_EQ(shownTemplateIndex(entries, templateIdInEffect({true, std::nullopt}, QStringLiteral("t2"))), 0);
  EXPECT_EQ(shownTemplateIndex(entries, QStringLiteral("gone")), 0);
  // An id that is no longer listed shows as entry 0 but remains the id in effect. Saving without a
  // new pick can then send it back unchanged.
  EXPECT_EQ(templateIdInEffect({}, QStringLiteral("gone")), QStringLiteral("gone"));

  // Entry 2 is the second listed template, because the first entry is not part of the list. Entry
  // 0 leads to the business's global template.
  EXPECT_EQ(previewTemplate(entries, 2, listed, b, true).name, QStringLiteral("Other"));
  EXPECT_EQ(previewTemplate(entries, 0, listed, b, true).name, QStringLiteral("Global"));
  BusinessModel noGlobal = b;
  noGlobal.pdfTemplate.reset();
  // With no global template to fall back on, the preview ends at "Classic Blue".
  EXPECT_EQ(previewTemplate(entries, 0, listed, noGlobal, true).name, QStringLiteral("Classic Blue"));
  // On the screen without a kind entry 0 means the default itself, so "Classic Blue" is previewed
  // although this business has a global template.
  EXPECT_EQ(previewTemplate(templateEntries(false, listed), 0, listed, b, false).name, QStringLiteral("Classic Blue"));
}

TEST(PdfSettingsNumbers, StartNumbersReadAsWholeNumbers) {
  EXPECT_EQ(startNumberOf(QStringLiteral("007")), 7);
  EXPECT_EQ(startNumberOf(QStringLiteral(" 12 ")), 12);
  // Zero is read as a number and not refused here. The lower limit of 1 is a matter for saving,
  // which answers with its own message.
  EXPECT_EQ(startNumberOf(QStringLiteral("0")), 0);
  EXPECT_EQ(startNumberOf(QString()), std::nullopt);
  // Exponent notation is not a whole number in this field, so "1e3" gives no value instead of
  // 1000.
  EXPECT_EQ(startNumberOf(QStringLiteral("1e3")), std::nullopt);
}

}  // namespace
