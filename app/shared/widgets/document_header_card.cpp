/*
 * Lays out two equal columns of a small label over its value, from Column pairs that the static
 * helpers issued and dateColumn can prepare. The constructor passes both pairs through headerInfo,
 * which creates the labels and records the text shown.
 */
#include "shared/widgets/document_header_card.h"

#include "core/theme/app_text_styles.h"
#include "core/utils/app_date_utils.h"
#include "core/widgets/panel_parts.h"
#include "shared/widgets/preview_card_box.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

DocumentHeaderCard::DocumentHeaderCard(Column left, Column right, bool dark, QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("documentHeaderCard"));
  PreviewCardBox::style(this, false, dark);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 14, 16, 14);
  row->setSpacing(12);
  row->addWidget(headerInfo(left, dark), 1);
  row->addWidget(headerInfo(right, dark), 1);
}

// Appends to m_shown on each call, so the constructor's left-then-right calls fix the order of
// shownColumns(); a label DUE with the value Mar 14, 2025 is kept as DUE=Mar 14, 2025.
QWidget* DocumentHeaderCard::headerInfo(const Column& column, bool dark) {
  auto* box = new QWidget(this);
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(4);
  col->addWidget(
      PanelParts::label(column.label, AppTextStyles::bodySmall(dark, true).withSize(10).withWeight(700), box));
  col->addWidget(
      PanelParts::label(column.value, AppTextStyles::bodyMedium(dark).withWeight(700), box, Qt::AlignLeft, true));
  m_shown << column.label + QLatin1Char('=') + column.value;
  return box;
}

DocumentHeaderCard::Column DocumentHeaderCard::issued(const std::optional<QDateTime>& issueDate,
                                                      const std::optional<QDateTime>& createdAt, const QDateTime& now) {
  // The first date present wins; `now` comes from the caller, so no clock is read here.
  const QDateTime when = issueDate ? *issueDate : (createdAt ? *createdAt : now);
  return {QStringLiteral("ISSUED"), AppDateUtils::formatInstant(when, QStringLiteral("MMM dd, yyyy, hh:mm a"))};
}

DocumentHeaderCard::Column DocumentHeaderCard::dateColumn(const QString& label, const std::optional<QDateTime>& date,
                                                          const QString& none) {
  if (!date) return {label, none};
  return {label, AppDateUtils::formatInstant(*date, QStringLiteral("MMM dd, yyyy"))};
}
