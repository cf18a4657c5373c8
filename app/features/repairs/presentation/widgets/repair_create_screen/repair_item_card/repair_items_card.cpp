/*
 * Shows the devices of a repair as a column of cards, with a heading, an add button, a notice for
 * missing items and a panel that takes the cards' place while there are none. The constructor
 * builds the fixed widgets once, and render() then derives everything that varies from m_in, the
 * single copy of the inputs; setInputs replaces that copy and renders again. Used parts are split
 * on the way: devicePartsOf picks those for a card, generalPartsOf those that belong to no listed
 * device. Device cards are matched by key, so a kept card receives new inputs instead of being
 * rebuilt.
 */
#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_card/repair_items_card.h"

#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_card/device_empty_icon_painter.h"
#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_card/preview_used_parts_list.h"
#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_card/repair_item_card.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/app_button.h"
#include "core/widgets/keyed_column.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/tap_frame.h"
#include "core/widgets/tint_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSet>
#include <QVBoxLayout>

namespace P = ThemeColors::Palette;

RepairItemsCard::RepairItemsCard(const RepairItemsCardInputs& inputs, bool isDark, QWidget* parent)
    : QWidget(parent), m_in(inputs), m_dark(isDark) {
  setObjectName(QStringLiteral("repairItemsCard"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(12);

  TintPanel::Look noticeLook;
  noticeLook.fill = Tokens::withAlpha(P::kRed500, isDark ? 0.16 : 0.08);
  noticeLook.border = Tokens::withAlpha(P::kRed500, 0.4);
  noticeLook.radius = 10;
  m_notice = new TintPanel(noticeLook, this);
  m_notice->setObjectName(QStringLiteral("missingItemsNotice"));
  auto* noticeRow = new QHBoxLayout(m_notice);
  noticeRow->setContentsMargins(12, 10, 12, 10);
  noticeRow->setSpacing(8);
  noticeRow->addWidget(new IconView(LineIcon::warning, P::kRed500, 18, m_notice));
  QLabel* noticeText =
      PanelParts::label(QStringLiteral("Please add at least one repair item to continue."),
                        AppTextStyles::bodyMedium(isDark).withWeight(600).withColor(isDark ? P::kRed300 : P::kRed700),
                        m_notice, Qt::AlignLeft, true);
  noticeRow->addWidget(noticeText, 1);
  m_notice->setAccessibleName(noticeText->text());
  m_notice->setAccessibleDescription(QStringLiteral("alert"));
  col->addWidget(m_notice);

  auto* head = new QHBoxLayout;
  head->setSpacing(12);
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  m_title = PanelParts::label(QString(), AppTextStyles::h3(isDark), this);
  titles->addWidget(m_title);
  m_subtitle = PanelParts::label(QString(), AppTextStyles::bodySmall(isDark, true), this);
  titles->addWidget(m_subtitle);
  head->addLayout(titles, 1);
  AppButtonOptions add;
  add.label = QStringLiteral("Add New");
  add.icon = LineIcon::plus;
  add.height = 40;
  add.isDark = isDark;
  // Looks the callback up in m_in at the click, so a callback replaced by setInputs takes effect
  // without a new button.
  add.onPressed = [this] {
    if (m_in.callbacks.onAddItem) m_in.callbacks.onAddItem();
  };
  m_addNew = new AppButton(add, this);
  head->addWidget(m_addNew, 0, Qt::AlignVCenter);
  col->addLayout(head);

  buildEmptyState();
  col->addWidget(m_empty);
  m_cards = new KeyedColumn(12, this);
  col->addWidget(m_cards);
  m_general = new PreviewUsedPartsList(CurrencyUtils::getSymbol(inputs.currencyCode), isDark, false, this);
  col->addWidget(m_general);
  // Comes last, because render() uses every widget made above without testing for null.
  render();
}

// Makes the panels with a default look and the icon with no colour; render() sets them, as they
// depend on the error state. It must run before the constructor adds m_empty to the layout.
void RepairItemsCard::buildEmptyState() {
  m_empty = new TapFrame(
      [this] {
        if (m_in.callbacks.onAddItem) m_in.callbacks.onAddItem();
      },
      this);
  m_empty->setObjectName(QStringLiteral("repairItemsEmptyState"));
  auto* outer = new QVBoxLayout(m_empty);
  outer->setContentsMargins(0, 0, 0, 0);
  m_emptyPanel = new TintPanel(TintPanel::Look(), m_empty);
  outer->addWidget(m_emptyPanel);
  auto* col = new QVBoxLayout(m_emptyPanel);
  col->setContentsMargins(24, 28, 24, 28);
  col->setSpacing(10);
  col->setAlignment(Qt::AlignHCenter);

  auto* art = new QWidget(m_emptyPanel);
  // The pieces are placed by hand, without a layout. The circle covers x 6 to 78 and the small
  // disc x 56 to 80 and y 50 to 74, so both fit in 84 by 76, and the disc, made later, lies over
  // the circle's lower right edge.
  art->setFixedSize(84, 76);
  m_emptyCircle = new TintPanel(TintPanel::Look(), art);
  m_emptyCircle->setGeometry(6, 0, 72, 72);
  m_emptyIcon = new DeviceEmptyIcon(QColor(), m_emptyCircle);
  // Half of what the 72 px circle leaves over on each axis, which centres the icon.
  m_emptyIcon->move((72 - DeviceEmptyIconPainter::kWidth) / 2, (72 - DeviceEmptyIconPainter::kHeight) / 2);
  m_emptyDisc = new TintPanel(TintPanel::Look(), art);
  m_emptyDisc->setGeometry(56, 50, 24, 24);
  auto* wrench = new IconView(LineIcon::wrench, ThemeColors::kOnAccent, 14, m_emptyDisc);
  // Centres the 14 px icon in the 24 px disc: (24 - 14) / 2 = 5.
  wrench->move(5, 5);
  col->addWidget(art, 0, Qt::AlignHCenter);

  col->addWidget(PanelParts::label(QStringLiteral("No Repair Items Added"), AppTextStyles::h3(m_dark), m_emptyPanel,
                                   Qt::AlignCenter),
                 0, Qt::AlignHCenter);
  QLabel* text = PanelParts::label(QStringLiteral("Add devices or equipment to this repair ticket to record diagnostic "
                                                  "notes, estimate costs, and track parts needed."),
                                   AppTextStyles::bodySmall(m_dark, true), m_emptyPanel, Qt::AlignCenter, true);
  text->setMaximumWidth(380);
  // No alignment: the layout then gives the wrapped text the height its width needs (centred all the same).
  col->addWidget(text);
  AppButtonOptions add;
  add.label = QStringLiteral("Add Repair Item");
  add.icon = LineIcon::plus;
  add.height = 44;
  add.isDark = m_dark;
  add.onPressed = [this] {
    if (m_in.callbacks.onAddItem) m_in.callbacks.onAddItem();
  };
  m_addEmpty = new AppButton(add, m_emptyPanel);
  col->addWidget(m_addEmpty, 0, Qt::AlignHCenter);
}

QWidget* RepairItemsCard::emptyState() const { return m_empty; }

QString RepairItemsCard::titleText() const { return m_title->text(); }

// Works only after render() has filled m_keys and synced the column; an index out of range gives
// null. The cast holds because render() puts nothing but RepairItemCard into this column.
RepairItemCard* RepairItemsCard::card(int i) const {
  return i >= 0 && i < m_keys.size() ? static_cast<RepairItemCard*>(m_cards->widgetOf(m_keys.at(i))) : nullptr;
}

// A single device gets all used parts, whatever their link says, even none. With more devices only
// parts linked to this one's id count, and index must be a valid position in items.
QList<RepairUsedItemModel> RepairItemsCard::devicePartsOf(const RepairItemsCardInputs& in, int index) {
  if (in.items.size() == 1) return in.usedItems;
  QList<RepairUsedItemModel> out;
  const std::optional<QString> id = in.items.at(index).id;
  for (const RepairUsedItemModel& part : in.usedItems) {
    // Two empty optionals compare equal, so without the test of id a device that has none would
    // collect every unlinked part.
    if (id && part.repairItemId == id) out.append(part);
  }
  return out;
}

// The counterpart of devicePartsOf. With devices "a" and "b" and parts linked to "a", to nothing
// and to "x", the first goes to card "a" and the other two come back here. Below two devices the
// list is empty: a single device already shows all parts.
QList<RepairUsedItemModel> RepairItemsCard::generalPartsOf(const RepairItemsCardInputs& in) {
  if (in.items.size() < 2) return {};
  QSet<QString> ids;
  for (const RepairItemModel& d : in.items) {
    if (d.id) ids.insert(*d.id);
  }
  QList<RepairUsedItemModel> out;
  for (const RepairUsedItemModel& part : in.usedItems) {
    if (!part.repairItemId || !ids.contains(*part.repairItemId)) out.append(part);
  }
  return out;
}

void RepairItemsCard::setInputs(const RepairItemsCardInputs& inputs) {
  m_in = inputs;
  render();
}

// Brings every widget in line with m_in and can be run any number of times. The cards are handled
// in two passes: sync settles which widgets exist, then each receives its inputs.
void RepairItemsCard::render() {
  const bool error = m_in.showMissingItemsError;
  const bool empty = m_in.items.isEmpty();
  PanelParts::showWhen(m_notice, error);
  m_title->setText(m_in.title.value_or(QStringLiteral("Repair Items")));
  m_subtitle->setText(m_in.subtitle.value_or(QString()));
  // Tests the text and not the optional, so that an empty subtitle is hidden like a missing one.
  PanelParts::showWhen(m_subtitle, !m_subtitle->text().isEmpty());

  const bool canAdd = bool(m_in.callbacks.onAddItem);
  PanelParts::showWhen(m_addNew, canAdd);
  AppButtonOptions o = m_addNew->options();
  const AppButtonVariant variant = empty ? AppButtonVariant::outline : AppButtonVariant::primary;
  if (o.variant != variant) {
    // A button's look is fixed when it is made: the other look is a new button.
    o.variant = variant;
    auto* replacement = new AppButton(o, this);
    // The button sits in the nested heading row; replaceWidget searches child layouts too, so
    // calling it on the outer layout finds the button and keeps its place.
    layout()->replaceWidget(m_addNew, replacement);
    m_addNew->hide();
    // Deleted later and not at once, because render() can run inside this button's own click, when
    // onAddItem leads the host to call setInputs.
    m_addNew->deleteLater();
    m_addNew = replacement;
    // The replacement is a new widget and knows nothing of the visibility set on the old one
    // above.
    PanelParts::showWhen(m_addNew, canAdd);
  }

  PanelParts::showWhen(m_empty, empty);
  // The looks are refreshed only while the panel shows; when it is hidden, the next empty render
  // sets them before they matter.
  if (empty) {
    const QColor accent = error ? P::kRed500 : m_dark ? P::kBlue400 : P::kBrand;
    TintPanel::Look panel;
    panel.fill = PanelParts::surface(m_dark);
    panel.border = error ? P::kRed500 : ThemeColors::line(m_dark);
    panel.borderWidth = error ? 2 : 1;
    panel.radius = 14;
    m_emptyPanel->setLook(panel);
    TintPanel::Look circle;
    circle.fill = Tokens::withAlpha(accent, 0.12);
    circle.radius = 36;
    m_emptyCircle->setLook(circle);
    m_emptyIcon->setColor(accent);
    TintPanel::Look disc;
    disc.fill = accent;
    disc.radius = 12;
    m_emptyDisc->setLook(disc);
    PanelParts::showWhen(m_addEmpty, canAdd);
    // Without an add callback the panel does nothing, so it takes no keyboard focus and shows no
    // hand cursor.
    m_empty->setFocusPolicy(canAdd ? Qt::StrongFocus : Qt::NoFocus);
    m_empty->setCursor(canAdd ? Qt::PointingHandCursor : Qt::ArrowCursor);
    m_empty->setAccessibleName(QStringLiteral("No Repair Items Added"));
  }

  QList<KeyedColumn::Row> rows;
  QList<RepairItemCardInputs> cardInputs;
  m_keys.clear();
  for (int i = 0; i < m_in.items.size(); ++i) {
    RepairItemCardInputs c;
    c.item = m_in.items.at(i);
    c.index = i;
    c.deviceParts = devicePartsOf(m_in, i);
    c.currencyCode = m_in.currencyCode;
    c.canEdit = m_in.canEdit;
    c.isIntake = m_in.isIntake;
    c.jobIntakeLocationName = m_in.jobIntakeLocationName;
    c.callbacks = m_in.callbacks;
    // Changes only the card's copy of the callbacks; adding a device stays with this widget, which
    // reads its own m_in.
    c.callbacks.onAddItem = nullptr;
    cardInputs.append(c);
    // A device without an id is keyed by position, "#0" for the first. If the first of two such
    // devices goes, the other moves from "#1" to "#0", so these keys stand for a place in the list
    // and not for a device.
    const QString key = c.item.id && !c.item.id->isEmpty() ? *c.item.id : QStringLiteral("#") + QString::number(i);
    m_keys << key;
    // The look is the same for every card, so it never asks for a rebuild; all changes reach a
    // kept card through setInputs below. The inputs are captured by value, as c ends with this
    // pass of the loop.
    rows.append({key, QStringLiteral("card"), [this, c]() -> QWidget* { return new RepairItemCard(c, m_dark); }});
  }
  m_cards->sync(rows);
  for (int i = 0; i < cardInputs.size(); ++i) {
    if (RepairItemCard* c = card(i)) c->setInputs(cardInputs.at(i));
  }
  // Also called with an empty list, so that parts shown before do not linger once each has a
  // device or only one device is left.
  m_general->setParts(generalPartsOf(m_in), m_in.isIntake, m_in.callbacks.onUsedItemChanged);
}
