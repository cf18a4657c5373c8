// The labels, colours and icons of a claim's coded values, matched in upper
// case (repair statuses in lower case), with the fallbacks for unlisted values;
// the three statuses take their colours from their look tables.

#include "features/warranties/presentation/utils/warranty_ui_helpers.h"

#include "core/theme/warranty_colors.h"

#include <gtest/gtest.h>

namespace {

namespace H = WarrantyUiHelpers;
namespace W = WarrantyColors;

struct Look {
  const char* kind;
  std::optional<QString> value;
  QString label;
  QColor colour;
};

TEST(WarrantyUiHelpersTest, LabelsAndColoursOfEachKind) {
  const Look looks[] = {
      {"status", QStringLiteral("approved"), QStringLiteral("Approved"), {}},
      {"status", QStringLiteral("CANCELLED"), QStringLiteral("Cancelled"), {}},
      {"status", QString(), QStringLiteral("Unknown"), {}},
      {"resolution", std::nullopt, QStringLiteral("-"), W::kLightSlate},
      {"resolution", QString(), QStringLiteral("-"), W::kLightSlate},
      {"resolution", QStringLiteral("OUTSOURCED"), QStringLiteral("Outsourced"), W::kSlate},
      {"resolution", QStringLiteral("replacement_from_stock"), QStringLiteral("Stock Replacement"), W::kDarkGreen},
      {"vendor", std::nullopt, QStringLiteral("Not Sent"), {}},
      {"vendor", QStringLiteral("not_sent"), QStringLiteral("Not Sent"), {}},
      {"vendor", QStringLiteral("IN_TRANSIT"), QStringLiteral("In Transit"), {}},
      {"disposition", QStringLiteral("REPAIRED_AND_RETURNED"), QStringLiteral("Repaired & Returned"), W::kGreen},
      {"disposition", QStringLiteral("PENDING_ASSESSMENT"), QStringLiteral("Pending Assessment"), W::kSlate},
      {"disposition", QString(), QStringLiteral("Not Specified"), W::kSlate},
      {"repair", QStringLiteral("REPAIRED"), QStringLiteral("Repaired"), {}},
      {"repair", QStringLiteral("pending"), QStringLiteral("Pending"), {}},
      {"repair", QStringLiteral("workshop_received"), QStringLiteral("Workshop Received"), {}},
  };
  for (const Look& l : looks) {
    const QString kind = QString::fromLatin1(l.kind);
    QString label;
    QColor colour;
    if (kind == "status") {
      label = H::getStatusLabel(*l.value);
    } else if (kind == "resolution") {
      label = H::getResolutionLabel(l.value);
      colour = H::getResolutionColor(l.value);
    } else if (kind == "vendor") {
      label = H::getVendorStatusLabel(l.value);
    } else if (kind == "disposition") {
      label = H::getDispositionLabel(*l.value);
      colour = H::getDispositionColor(*l.value);
    } else {
      label = H::getRepairStatusLabel(*l.value);
    }
    const QString what = kind + QStringLiteral(" ") + l.value.value_or(QStringLiteral("<none>"));
    EXPECT_EQ(label, l.label) << what.toStdString();
    // The statuses' colours are their table rows (the status looks test).
    if (l.colour.isValid()) {
      EXPECT_EQ(colour, l.colour) << what.toStdString();
    }
  }
  // A missing resolution asks a question; an empty or unlisted one shows the shield.
  EXPECT_EQ(H::getResolutionIcon(std::nullopt), LineIcon::questionCircle);
  EXPECT_EQ(H::getResolutionIcon(QString()), LineIcon::shieldCheck);
  EXPECT_EQ(H::getResolutionIcon(QStringLiteral("OUTSOURCED")), LineIcon::shieldCheck);
  EXPECT_EQ(H::getResolutionIcon(QStringLiteral("repair")), LineIcon::wrench);
  EXPECT_EQ(H::wordForm(QStringLiteral("A__B")), "A  B");
}

}  // namespace
