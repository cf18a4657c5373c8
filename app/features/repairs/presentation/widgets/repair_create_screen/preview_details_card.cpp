/*
 * Builds a small card with a creation row and an expected return row, then fills it on demand. The
 * constructor lays out both rows with empty labels, and setDates supplies the texts and decides
 * whether the second row shows. The two text getters read back from the widgets, so they reflect
 * the last setDates call.
 */
#include "features/repairs/presentation/widgets/repair_create_screen/preview_details_card.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_date_utils.h"
#include "core/widgets/card.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

// Date and time are formatted apart and joined by plain text, because the "a" of "at" inside a
// pattern would be read as the am/pm code.
QString PreviewDetailsCard::createdOnText(const QDateTime& wallClock) {
  return AppDateUtils::formatWith(wallClock, QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" at ") +
         AppDateUtils::formatWith(wallClock, QStringLiteral("hh:mm a"));
}

PreviewDetailsCard::PreviewDetailsCard(bool isDark, QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("previewDetailsCard"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* card = new Card(isDark, QStringLiteral("previewDetails"), this);
  outer->addWidget(card);
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(16, 14, 16, 14);
  col->setSpacing(10);
  auto* head = new QHBoxLayout;
  head->setSpacing(8);
  head->addWidget(new IconView(LineIcon::infoCircle, PanelParts::mutedText(isDark), 18, card));
  // The stretch of 1 gives the title the spare width and keeps the icon at its left.
  head->addWidget(
      PanelParts::label(QStringLiteral("Document Details"), AppTextStyles::bodyLarge(isDark).withWeight(700), card), 1);
  col->addLayout(head);
  col->addWidget(PanelParts::divider(isDark, card));
  auto* created = new QHBoxLayout;
  created->addWidget(PanelParts::label(QStringLiteral("Created On"), AppTextStyles::bodyMedium(isDark, true), card));
  created->addStretch();
  m_created = PanelParts::label(QString(), AppTextStyles::bodyMedium(isDark).withWeight(600), card);
  created->addWidget(m_created);
  col->addLayout(created);
  // The row is a widget of its own, not a bare layout like the creation row, so caption and value
  // can be hidden together.
  m_expectedRow = new QWidget(card);
  auto* expected = new QHBoxLayout(m_expectedRow);
  expected->setContentsMargins(0, 0, 0, 0);
  expected->addWidget(
      PanelParts::label(QStringLiteral("Expected Return"), AppTextStyles::bodyMedium(isDark, true), m_expectedRow));
  expected->addStretch();
  m_expected = PanelParts::label(
      QString(),
      AppTextStyles::bodyMedium(isDark).withWeight(700).withColor(TextColors::onSurface(Tokens::light().brand, isDark)),
      m_expectedRow);
  expected->addWidget(m_expected);
  col->addWidget(m_expectedRow);
}

void PreviewDetailsCard::setDates(const std::optional<QDateTime>& expectedReturn, const QDateTime& createdOn) {
  m_created->setText(createdOnText(createdOn));
  // Without a date the label keeps its former text; the row is hidden instead, and expectedText
  // relies on that.
  if (expectedReturn) m_expected->setText(AppDateUtils::formatWith(*expectedReturn, QStringLiteral("yyyy-MM-dd")));
  PanelParts::showWhen(m_expectedRow, expectedReturn.has_value());
}

QString PreviewDetailsCard::createdText() const { return m_created->text(); }

// Asks isHidden, not isVisible: a row inside a card that is not on screen yet is never visible,
// even when it is meant to show.
QString PreviewDetailsCard::expectedText() const { return m_expectedRow->isHidden() ? QString() : m_expected->text(); }
