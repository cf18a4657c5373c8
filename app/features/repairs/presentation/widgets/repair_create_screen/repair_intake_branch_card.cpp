/*
 * Builds the fixed parts of the card once in the constructor and leaves whatever depends on the
 * active location to render(). The constructor calls render() for the first fill, and the
 * subscription to activeLocationProvider calls it again later. The job's own branch name is fixed
 * at construction, so when it is set, only the badge can still change.
 */
#include "features/repairs/presentation/widgets/repair_create_screen/repair_intake_branch_card.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/card.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/pill.h"
#include "session/providers/branch_context_provider.h"
#include "session/widgets/location_type_badge.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

RepairIntakeBranchCard::RepairIntakeBranchCard(ProviderContainer& container, std::optional<QString> intakeBranchName,
                                               bool isDark, QWidget* parent)
    : QFrame(parent), m_container(container), m_intakeName(std::move(intakeBranchName)), m_dark(isDark) {
  setObjectName(QStringLiteral("repairIntakeBranchCard"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* card = new Card(isDark, QStringLiteral("repairIntakeBranch"), this);
  outer->addWidget(card);
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(16, 12, 16, 12);
  row->setSpacing(12);
  const QColor brand = Tokens::light().brand;
  auto* icon = new QWidget(card);
  icon->setFixedSize(40, 40);
  auto* tile = new IconBadge(LineIcon::building, brand, Tokens::withAlpha(brand, 0.12), 40, 20, false, icon);
  tile->move(0, 0);
  row->addWidget(icon);
  auto* col = new QVBoxLayout;
  col->setSpacing(4);
  m_captionRow = new QHBoxLayout;
  m_captionRow->setSpacing(8);
  m_captionRow->addWidget(PanelParts::label(QStringLiteral("INTAKE BRANCH"),
                                            AppTextStyles::bodySmall(isDark, true).withWeight(700).withSize(11), card));
  m_captionRow->addStretch();
  col->addLayout(m_captionRow);
  m_name = PanelParts::label(QString(), AppTextStyles::bodyLarge(isDark).withWeight(700), card);
  col->addWidget(m_name);
  row->addLayout(col, 1);
  row->addWidget(new Pill(QStringLiteral("AUTO-ASSIGNED"), ThemeColors::Palette::kEmerald600, card), 0,
                 Qt::AlignVCenter);
  // The subscription is made after m_name and m_captionRow are set, because render() uses both
  // without a null check. The container is held by reference and must outlive the card.
  m_branch = container.listen(activeLocationProvider, [this] { render(); });
  render();
}

void RepairIntakeBranchCard::render() {
  const std::optional<LocationModel> active = m_container.read(activeLocationProvider).state().activeLocation();
  QString name = QStringLiteral("Default Branch");
  // An empty job name counts as none and falls through to the active location. With a job name
  // "North" and an active location "South", the card shows "North" beside the type badge of
  // "South".
  if (m_intakeName && !m_intakeName->isEmpty()) {
    name = *m_intakeName;
  } else if (active && !active->name.isEmpty()) {
    name = active->name;
  }
  m_name->setText(name);
  setAccessibleName(QStringLiteral("Intake branch: ") + name);
  // The old badge goes before a new one is made, so the row holds one at most. Deleting a widget
  // also takes it out of its layout, and deleting null on the first run does nothing.
  delete m_badge;
  m_badge = nullptr;
  m_badgeText.clear();
  if (active) {
    auto* badge = new LocationTypeBadge(active->type, true, m_dark, this);
    m_badgeText = badge->label();
    // Index 1 lies between the caption at 0 and the stretch, which keeps the badge next to the
    // caption.
    m_captionRow->insertWidget(1, badge);
    m_badge = badge;
  }
}

QString RepairIntakeBranchCard::nameText() const { return m_name->text(); }

QString RepairIntakeBranchCard::typeBadgeText() const { return m_badgeText; }
