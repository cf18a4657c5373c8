/*
 * Builds the top row of a device card once, from values handed to the constructor; a change means
 * a new header. The left side stacks title and badges, the serial line and the branch line, and
 * the right side holds the status badge and the buttons the callbacks allow. The shown texts are
 * also kept as strings for the accessors, while parts that were left out stay null or empty. Edit
 * and delete report the device's index, whereas the action menu reports a copy of the device.
 */
#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_card/repair_item_header.h"

#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_card/repair_item_badges.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace P = ThemeColors::Palette;

RepairItemHeader::RepairItemHeader(const RepairItemModel& item, int index, const QString& intakeName,
                                   const QString& currentName, bool isDark, bool showEditDelete,
                                   const RepairDeviceCallbacks& callbacks, QWidget* parent)
    : QWidget(parent), m_item(item), m_dark(isDark), m_callbacks(callbacks) {
  setObjectName(QStringLiteral("repairItemHeader"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(10);
  auto* left = new QVBoxLayout;
  left->setSpacing(4);

  auto* titleArea = new QWidget(this);
  auto* flow = new FlowLayout(titleArea, 8, 6);
  flow->setContentsMargins(0, 0, 0, 0);
  // The index counts from 0 and the title from 1, so index 0 with the name "Phone" reads "1.
  // Phone".
  m_title = QString::number(index + 1) + QStringLiteral(". ") + item.itemName;
  flow->addWidget(PanelParts::label(m_title, AppTextStyles::bodyLarge(isDark).withWeight(700), titleArea));
  if (!intakeName.isEmpty()) {
    m_intake = RepairItemBadges::buildIntakeBadge(intakeName, isDark, titleArea);
    flow->addWidget(m_intake);
  }
  // The builder returns null when there is no place to show, so the result is checked before it
  // goes into the flow.
  m_location = RepairItemBadges::buildLocationBadge(intakeName, isDark, item, currentName, titleArea);
  if (m_location) flow->addWidget(m_location);
  left->addWidget(titleArea);

  m_serial =
      QStringLiteral("Serial / IMEI: ") + (item.serialNumber.isEmpty() ? QStringLiteral("N/A") : item.serialNumber);
  left->addWidget(PanelParts::label(m_serial, AppTextStyles::bodySmall(isDark, true), this));

  if (!intakeName.isEmpty()) {
    auto* branch = new QHBoxLayout;
    branch->setSpacing(4);
    branch->addWidget(new IconView(LineIcon::building, PanelParts::mutedText(isDark), 12, this));
    // m_branch gathers the same words as the separate labels of this row, so branchLine() gives
    // the whole line as one text. It stays empty when the intake name is empty.
    m_branch = QStringLiteral("Collected Branch: ") + intakeName;
    QLabel* collected = PanelParts::label(m_branch, AppTextStyles::bodySmall(isDark, true).withSize(11), this);
    collected->setMaximumWidth(260);
    branch->addWidget(collected);
    // The current place is shown only when it differs from the intake branch, ignoring case:
    // "Main" and "MAIN" count as the same place and give no arrow.
    if (!currentName.isEmpty() && currentName.compare(intakeName, Qt::CaseInsensitive) != 0) {
      const QColor teal = isDark ? P::kTeal400 : P::kTeal700;
      branch->addWidget(new IconView(LineIcon::arrowRight, PanelParts::mutedText(isDark), 12, this));
      branch->addWidget(new IconView(LineIcon::mapPin, teal, 12, this));
      branch->addWidget(PanelParts::label(QStringLiteral("Current: ") + currentName,
                                          AppTextStyles::bodySmall(isDark).withSize(11).withColor(teal), this));
      m_branch += QStringLiteral(" → Current: ") + currentName;
    }
    branch->addStretch();
    left->addLayout(branch);
  }
  // The stretch gives spare width to the texts, which keeps the badge and buttons at the right
  // edge. Their top alignment holds them level with the title when the left side grows.
  row->addLayout(left, 1);

  if (!item.status.isEmpty()) {
    // Passing the callback on, set or not, decides whether the badge is a button with a menu or a
    // plain label.
    m_status = RepairItemBadges::buildStatusBadge(isDark, item, callbacks.onItemStatusChanged, this);
    row->addWidget(m_status, 0, Qt::AlignTop);
  }
  if (showEditDelete) {
    if (callbacks.onEditItem) {
      m_edit = PanelParts::iconButton(LineIcon::pencil, QStringLiteral("Edit ") + item.itemName,
                                      PanelParts::strongText(isDark), 32, 16, this);
      // The lambda keeps its own copy of the callback and the index. That index is fixed for the
      // header's life, so a device that moves in the list needs a new header; the card sees to it
      // by having the index in its fingerprint.
      const auto edit = callbacks.onEditItem;
      connect(m_edit, &QPushButton::clicked, this, [edit, index] { edit(index); });
      row->addWidget(m_edit, 0, Qt::AlignTop);
    }
    if (callbacks.onDeleteItem) {
      m_delete = PanelParts::iconButton(LineIcon::trash, QStringLiteral("Delete ") + item.itemName,
                                        Tokens::light().danger, 32, 16, this);
      const auto remove = callbacks.onDeleteItem;
      connect(m_delete, &QPushButton::clicked, this, [remove, index] { remove(index); });
      row->addWidget(m_delete, 0, Qt::AlignTop);
    }
  }
  if (callbacks.hasActionMenu()) {
    m_menuButton = PanelParts::iconButton(LineIcon::ellipsis, QStringLiteral("Item Operations"),
                                          isDark ? P::kSlate300 : P::kSlate500, 32, 18, this);
    // Each click builds a new menu, and closing it frees it. popup() returns at once and does not
    // wait for a choice, so the menu must live on after this handler; its place is the button's
    // lower left corner.
    connect(m_menuButton, &QPushButton::clicked, this, [this] {
      QMenu* menu = buildItemActionMenu(m_menuButton);
      menu->setAttribute(Qt::WA_DeleteOnClose);
      menu->popup(m_menuButton->mapToGlobal(QPoint(0, m_menuButton->height())));
    });
    row->addWidget(m_menuButton, 0, Qt::AlignTop);
  }
}

// Gives the texts in the order intake, location, status and passes over badges that were not
// created.
QStringList RepairItemHeader::badgeTexts() const {
  QStringList out;
  for (DeviceBadge* b : {m_intake, m_location, m_status}) {
    if (b) out << b->text();
  }
  return out;
}

QMenu* RepairItemHeader::buildItemActionMenu(QWidget* parent) const {
  auto* menu = new QMenu(parent);
  menu->setObjectName(QStringLiteral("itemOperationsMenu"));
  menu->setAccessibleName(QStringLiteral("Item Operations"));
  // The actions capture this copy rather than the header, so they do not depend on the header's
  // members when they run.
  const RepairItemModel item = m_item;
  // One row for each possible action: the value stored as the action's data, the label, the icon
  // with its colour, and the callback. The order here is the order in the menu.
  const struct {
    const char* value;
    const char* label;
    LineIcon icon;
    QColor color;
    std::function<void(const RepairItemModel&)> call;
  } entries[] = {
      {"transfer", "Transfer to Branch/Lab", LineIcon::swapArrows, P::kBrand, m_callbacks.onTransferItem},
      {"outsource", "Outsource to Vendor", LineIcon::openInNew, P::Vivid::kIndigo500, m_callbacks.onOutsourceItem},
      {"non_repairable", "Mark Non-Repairable (RWR)", LineIcon::banCircle, P::Vivid::kRedAccent,
       m_callbacks.onMarkNonRepairable},
      {"transfer_history", "Transfer History", LineIcon::clock, P::Vivid::kTeal500, m_callbacks.onViewTransferHistory},
  };
  for (const auto& e : entries) {
    // An operation without a callback gets no entry, so with none set the menu comes back empty.
    if (!e.call) continue;
    QAction* a = menu->addAction(LineIcons::icon(e.icon, e.color, 16), QString::fromLatin1(e.label));
    a->setData(QString::fromLatin1(e.value));
    // The loop variable refers to a table that ends with this method, so the callback is copied
    // for the later trigger.
    const auto call = e.call;
    QObject::connect(a, &QAction::triggered, menu, [call, item] { call(item); });
  }
  return menu;
}
