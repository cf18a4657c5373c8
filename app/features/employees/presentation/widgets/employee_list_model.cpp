/*
 * Feeds the employee list and draws its rows, as table rows when the delegate's m_wide is set and
 * as cards otherwise. setEmployees stores the employees and, under the same row numbers, the
 * permission chips worked out for each; the delegate reads both by row when it measures and
 * paints. The height of a card is summed in EmployeeCard::height and walked again in paintCard, so
 * a distance changed in one must be changed in the other. The last row is made taller by
 * kBottomSpace, which paint leaves empty.
 */
#include "features/employees/presentation/widgets/employee_list_model.h"

#include "features/employees/domain/employee_permission_catalog.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/status_look.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/app_card_table.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/pill.h"
#include "core/widgets/status_pill.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QHash>
#include <QMouseEvent>
#include <QPainter>

namespace {

namespace P = ThemeColors::Palette;

// Shares of the name, contact and status columns, 12 in all; the number slot has a fixed width and
// is taken off first.
constexpr int kRowFlex[] = {5, 5, 2};
// Part of each card's own row height: the card is painted that much shorter than its row.
constexpr int kCardGap = 12;
constexpr int kPad = 16;
constexpr int kLine = 18;
constexpr int kChipHeight = 20;
constexpr int kChipGap = 6;
constexpr int kChipFont = 10;
constexpr int kButtonHeight = 34;
constexpr int kBottomSpace = 88;  // room under the last row for the floating button
const char* const kResetLine = "Temporary password active. Forced reset on login pending.";

// The order of the assignments matters: title is copied from bold and so is already bold, while
// small and caption start from the regular base.
struct Fonts {
  QFont base, bold, small, title, caption;
  explicit Fonts(bool isDark) {
    base = AppTextStyles::bodyMedium(isDark).font();
    bold = base;
    bold.setWeight(QFont::Bold);
    small = base;
    small.setPixelSize(13);
    title = bold;
    title.setPixelSize(15);
    caption = base;
    caption.setPixelSize(11);
    caption.setWeight(QFont::Bold);
  }
};

// The fonts are the same in either theme: made once, not on every painted row.
const Fonts& employeeListFonts() {
  static const Fonts fonts(false);
  return fonts;
}

// The width is held at zero or more, since a narrow column minus its padding or icon can come out
// negative.
QString elided(const QFont& font, const QString& text, int width) {
  return QFontMetrics(font).elidedText(text, Qt::ElideRight, std::max(0, width));
}

// The amber of a pending reset, deep enough to read on the card.
QColor resetInk(bool isDark) { return isDark ? P::kAmber300 : P::kAmber700; }

// Case is ignored here, while statusText shows the stored spelling in capitals.
bool isSuspended(const EmployeeModel& e) { return e.status.valueIgnoringCase() == EmployeeStatus::suspended; }

QString statusText(const EmployeeModel& e) { return e.status.wire().toUpper(); }

// Counts the lines the chips wrap to, with the same steps paintCard uses to place them. With a
// width of 200 and chips of 90, 80 and 60, the first two end at 176, the third would start at 182
// and end at 242, so there are 2 rows. An empty list counts as one row, which holds "None
// granted".
int employeeChipRows(const QStringList& chips, bool isDark, int width) {
  if (chips.isEmpty()) return 1;
  int rows = 1;
  int x = 0;
  for (const QString& key : chips) {
    // Measured in capitals because that is how the chip is painted; the label as stored would give
    // another width.
    const int w = Pill::tagWidth(EmployeeChips::of(key, isDark).label.toUpper(), kChipFont);
    // The test for x > 0 keeps a chip wider than the whole line on the line it starts, so it does
    // not leave an empty row before it.
    if (x > 0 && x + w > width) {
      ++rows;
      x = 0;
    }
    x += w + kChipGap;
  }
  return rows;
}

// The 22 pixels are the room paintCard leaves for the clock icon. Both must use the same text
// width, or the wrapped lines would not fit the height reserved for them.
int resetLineHeight(const QFont& font, int width) {
  return QFontMetrics(font)
      .boundingRect(QRect(0, 0, std::max(1, width - 22), 400), Qt::TextWordWrap, QString::fromLatin1(kResetLine))
      .height();
}

QStringList contactLines(const EmployeeModel& e) {
  QStringList out;
  if (!e.email.isEmpty()) out << e.email;
  if (!e.phone.isEmpty()) out << e.phone;
  return out;
}

// The 44 is the avatar's height, the 24 is the name's line. Two contact lines give 24 + 36 = 60;
// with one, 42 is raised to 44.
int headerHeight(const EmployeeModel& e) { return std::max(44, 24 + int(contactLines(e).size()) * kLine); }

// A painted text button: the label in its colour on a faint tint of it.
void paintTextButton(QPainter& p, const QRect& box, const QString& text, const QColor& color, const QFont& font) {
  p.setPen(Qt::NoPen);
  p.setBrush(Tokens::withAlpha(color, 0.1));
  p.drawRoundedRect(QRectF(box), 8, 8);
  p.setFont(font);
  p.setPen(color);
  p.drawText(box, Qt::AlignCenter, text);
}

QString toggleWord(const EmployeeModel& e) {
  return isSuspended(e) ? QStringLiteral("Activate") : QStringLiteral("Suspend");
}

int buttonWidth(const QString& text) {
  // Made once and kept, as button widths are asked for in painting and in hit tests. The size and
  // weight must stay those of buttonFont in paintCard, or the label would not fit its box.
  static const QFontMetrics metrics = [] {
    QFont f = AppTextStyles::bodyMedium(false).font();
    f.setPixelSize(13);
    f.setWeight(QFont::Bold);
    return QFontMetrics(f);
  }();
  return metrics.horizontalAdvance(text) + 28;
}

}  // namespace

// The label and colour of a permission key. A key missing from the table still gets a chip, with
// the key itself as label and a slate colour.
EmployeeChips::Chip EmployeeChips::of(const QString& key, bool isDark) {
  struct Row {
    const char* label;
    QColor light;
    QColor dark;
  };
  static const QHash<QString, Row> table{
      {"dashboard", {"Dashboard", P::kTeal600, P::kTeal400}},
      {"invoices", {"Invoices", P::kPurple500, P::kViolet300}},
      {"quotations", {"Quotations", P::kIndigo500, P::kIndigo300}},
      {"products", {"Products", Tokens::light().brand, ThemeColors::kBrandOnDark}},
      {"product_discounts", {"Product Discounts", P::kSky400, P::kSky300}},
      {"customers", {"Customers", P::kCyan700, P::kSky300}},
      {"vendors", {"Vendors", P::kAmber600, P::kAmber300}},
      {"grns", {"GRN", P::kOrange500, P::kOrange300}},
      {"repairs", {"Repairs", P::kOrange500, P::kOrange300}},
      {"editRepairNotes", {"Repair Notes", P::kAmber600, P::kAmber300}},
      {"expenses", {"Expenses", P::kRed500, P::kRed300}},
      {"analytics", {"P&L/Analytics", P::kGreen600, P::kGreen300}},
      {"delete", {"Delete", P::kRed500, P::kRed300}},
      {"appointments", {"Appointments", P::kTeal600, P::kTeal400}},
  };
  const auto it = table.constFind(key);
  if (it == table.constEnd()) return {key, isDark ? P::kSlate400 : P::kSlate500};
  return {QString::fromUtf8(it->label), isDark ? it->dark : it->light};
}

// Takes a new list with as little disturbance as it can. Where the ids differ or stand in another
// order the model is reset; otherwise only rows whose shown values changed send dataChanged, so
// the view keeps its selection and scroll position. gatesChanged must be true when the gates
// differ from the last call, because the kept chips were filtered by the old ones.
void EmployeeListModel::setEmployees(const QList<EmployeeModel>& employees, const PermissionGates& gates,
                                     bool gatesChanged) {
  // Each key's answer once: every row asks the same few keys.
  QHash<QString, bool> visible;
  const auto chipsOf = [&](const EmployeeModel& e) {
    QStringList shown;
    for (const PermissionMap::Entry& entry : e.permissions.entries()) {
      // The chips keep the order of the map's entries; keys not granted are dropped before the
      // gates are asked.
      if (!entry.granted) continue;
      auto it = visible.constFind(entry.key);
      if (it == visible.constEnd()) {
        it = visible.insert(entry.key, EmployeePermissionCatalog::isPermissionVisible(entry.key, gates));
      }
      if (*it) shown << entry.key;
    }
    return shown;
  };
  bool same = employees.size() == m_employees.size();
  // Compares ids place by place, so the same people in a new order also lead to a reset.
  for (qsizetype i = 0; same && i < employees.size(); ++i) same = employees[i].id == m_employees[i].id;
  if (!same) {
    beginResetModel();
    m_employees = employees;
    // m_chips must have one entry for each employee, in the same order, before the reset ends:
    // from then on the view may ask for any row.
    m_chips.clear();
    m_chips.reserve(employees.size());
    for (const EmployeeModel& e : employees) m_chips.append(chipsOf(e));
    endResetModel();
    return;
  }
  for (qsizetype i = 0; i < employees.size(); ++i) {
    const EmployeeModel& now = employees[i];
    const EmployeeModel& was = m_employees[i];
    const bool samePermissions = now.permissions == was.permissions;
    // The stored chips are reused only if neither the row's permissions nor the gates moved, since
    // both decide what is visible.
    QStringList chips = samePermissions && !gatesChanged ? m_chips[i] : chipsOf(now);
    // Lists what the rows show or say. A field newly painted has to be compared here too, or a
    // change to it alone would be skipped.
    const bool changed = chips != m_chips[i] || !samePermissions || now.fullName != was.fullName ||
                         now.email != was.email || now.phone != was.phone || now.status.wire() != was.status.wire() ||
                         now.designation != was.designation ||
                         now.isPasswordChangeRequired != was.isPasswordChangeRequired;
    if (!changed) continue;
    m_employees[i] = now;
    m_chips[i] = std::move(chips);
    emit dataChanged(index(int(i)), index(int(i)));
  }
}

int EmployeeListModel::rowCount(const QModelIndex& parent) const {
  // A flat list: a valid parent is a row, and rows have no children.
  return parent.isValid() ? 0 : int(m_employees.size());
}

QVariant EmployeeListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= m_employees.size()) return {};
  const EmployeeModel& e = m_employees.at(index.row());
  switch (role) {
    case Qt::DisplayRole:
      return e.fullName;
    case Qt::AccessibleTextRole: {
      // Numbers run downwards: among 5 employees the first row is 5 and the last is 1, the same
      // count RowNumberRole gives.
      QStringList parts{QString::number(rowCount() - index.row()) + QLatin1Char('.'), e.fullName};
      if (!e.designation.isEmpty()) parts << e.designation;
      parts << contactLines(e) << statusText(e);
      if (e.isPasswordChangeRequired) parts << QStringLiteral("Reset Pending");
      return parts.join(QStringLiteral(", "));
    }
    case Qt::AccessibleDescriptionRole:
      return isSuspended(e) ? QStringLiteral("Enter opens Edit Account, Alt+A activates the account")
                            : QStringLiteral("Enter opens Edit Account, Alt+S suspends the account");
    case EmployeeIdRole:
      return e.id;
    case RowNumberRole:
      return rowCount() - index.row();
    case ChipsRole:
      // The chips already filtered by the gates, not the raw permission map.
      return m_chips.at(index.row());
    case SuspendedRole:
      return isSuspended(e);
    default:
      return {};
  }
}

// Splits a row into four cells: number, name, contact and status. With 605 pixels left after the
// number slot, name and contact get 605 * 5 / 12 = 252 each.
QList<QRect> EmployeeTableRow::columns(const QRect& content) {
  int total = 0;
  for (int f : kRowFlex) total += f;
  QList<QRect> out{QRect(content.left(), content.top(), AppCardTable::kNumberSlotWidth, content.height())};
  const int rest = content.width() - AppCardTable::kNumberSlotWidth;
  int x = content.left() + AppCardTable::kNumberSlotWidth;
  for (int i = 0; i < 3; ++i) {
    // The last column takes whatever is left, 101 of those 605, so pixels lost to integer division
    // do not leave a gap. The 1 is added because QRect::right() is the last pixel inside.
    const int w = i == 2 ? content.right() + 1 - x : rest * kRowFlex[i] / total;
    out.append(QRect(x, content.top(), w, content.height()));
    x += w;
  }
  return out;
}

// Adds up the parts paintCard draws, from the top padding to the gap under the card. With one
// contact line, one row of chips and no pending reset: 16 + 44 + 14 + 16 + 8 = 98, plus 20 for the
// chips, plus 71 for the action bar, plus the gap of 12, makes 201.
int EmployeeCard::height(const EmployeeModel& e, const QStringList& chips, int width) {
  const Fonts& fonts = employeeListFonts();
  // The same width as inner in paintCard, whose card is one pixel narrower than the row and padded
  // on both sides.
  const int inner = width - 1 - 2 * kPad;
  int h = kPad + headerHeight(e) + 14 + 16 + 8;
  // The theme passed here makes no difference: only the labels are measured, and they are the same
  // in light and dark.
  const int rows = employeeChipRows(chips, false, inner);
  h += rows * kChipHeight + (rows - 1) * kChipGap;
  if (e.isPasswordChangeRequired) h += 12 + resetLineHeight(fonts.small, inner);
  h += 14 + 1 + 10 + kButtonHeight + 12;
  return h + kCardGap;
}

// Measured from the bottom right corner, so it does not depend on how many lines the chips or the
// reset notice take.
QRect EmployeeCard::editButton(const QRect& rect) {
  const QRect card = rect.adjusted(0, 0, 0, -kCardGap);
  const int w = buttonWidth(QStringLiteral("Edit Account"));
  return {card.right() - kPad - w + 1, card.bottom() - 12 - kButtonHeight + 1, w, kButtonHeight};
}

// Sits 8 pixels left of the edit button. It needs the employee because "Activate" and "Suspend"
// differ in width, which moves the left edge.
QRect EmployeeCard::toggleButton(const QRect& rect, const EmployeeModel& e) {
  const QRect edit = editButton(rect);
  const int w = buttonWidth(toggleWord(e));
  return {edit.left() - 8 - w, edit.top(), w, kButtonHeight};
}

EmployeeRowAction EmployeeRowDelegate::actionAt(const QRect& rect, const QModelIndex& index,
                                                const QPoint& point) const {
  // Table rows have no painted buttons, so nothing can be hit in them.
  if (m_wide || !index.isValid()) return EmployeeRowAction::none;
  // The cast succeeds only if the view uses EmployeeListModel directly; indexes of a proxy model
  // would give none here and leave paint with nothing to draw.
  const auto* model = qobject_cast<const EmployeeListModel*>(index.model());
  if (!model) return EmployeeRowAction::none;
  if (EmployeeCard::editButton(rect).contains(point)) return EmployeeRowAction::edit;
  if (EmployeeCard::toggleButton(rect, model->employeeAt(index.row())).contains(point)) {
    return EmployeeRowAction::toggleStatus;
  }
  return EmployeeRowAction::none;
}

QSize EmployeeRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
  // A card's height depends on its width, through the wrapping of the chips and the reset line, so
  // the viewport's real width is preferred to the option's rectangle. A change of width therefore
  // calls for new size hints.
  const int width = view ? view->viewport()->width() : option.rect.width();
  const auto* model = qobject_cast<const EmployeeListModel*>(index.model());
  const int tail = model && index.row() == model->rowCount() - 1 ? kBottomSpace : 0;
  if (!model || m_wide) return {width, EmployeeTableRow::kHeight + tail};
  return {width, EmployeeCard::height(model->employeeAt(index.row()), model->chipsAt(index.row()), width) + tail};
}

// Turns a left-button release over a painted button into actionRequested. Presses, double clicks
// and other buttons on it are consumed without an action, so the base class does not handle them
// as events of the row.
bool EmployeeRowDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) {
  if (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonPress ||
      event->type() == QEvent::MouseButtonDblClick) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const EmployeeRowAction hit = actionAt(option.rect, index, mouse->position().toPoint());
    // Written on each release, also when no button was hit, and before the signal goes out, so a
    // slot already sees the value for this release.
    if (event->type() == QEvent::MouseButtonRelease) m_buttonHit = hit != EmployeeRowAction::none;
    if (hit != EmployeeRowAction::none) {
      if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton) {
        emit actionRequested(index, hit);
      }
      return true;
    }
  }
  return QStyledItemDelegate::editorEvent(event, model, option, index);
}

void EmployeeRowDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const auto* model = qobject_cast<const EmployeeListModel*>(index.model());
  if (!model) return;
  p->save();
  p->setRenderHint(QPainter::Antialiasing);
  QRect rect = option.rect;
  // The last row's rectangle includes the spare room from sizeHint; taking it off keeps the card
  // at its normal height.
  if (index.row() == model->rowCount() - 1) rect.setHeight(option.rect.height() - kBottomSpace);
  const bool hovered = option.state.testFlag(QStyle::State_MouseOver);
  const bool focused = option.state.testFlag(QStyle::State_HasFocus);
  if (m_wide) {
    paintRow(*p, rect, index, hovered, focused);
  } else {
    paintCard(*p, rect, index, hovered, focused);
  }
  p->restore();
}

// Relies on paint having checked the model's type, which is why a static cast is enough here.
void EmployeeRowDelegate::paintRow(QPainter& p, const QRect& rect, const QModelIndex& index, bool hovered,
                                   bool focused) const {
  const auto* model = static_cast<const EmployeeListModel*>(index.model());
  const EmployeeModel& e = model->employeeAt(index.row());
  const Fonts& fonts = employeeListFonts();
  const QColor strong = PanelParts::strongText(m_dark);
  const QColor muted = PanelParts::mutedText(m_dark);
  // The row's height includes the space between rows: 4 pixels above the card and 5 below are left
  // unpainted.
  const QRect card = rect.adjusted(0, 4, -1, -5);
  p.setPen(QPen(focused ? Tokens::light().brand : PanelParts::neutralBorder(m_dark), focused ? 2 : 1));
  p.setBrush(hovered ? PanelParts::fieldFill(m_dark) : PanelParts::surface(m_dark));
  // Moved in by half a pixel so that a one pixel outline falls on whole pixels and stays sharp
  // with antialiasing.
  p.drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
  const QList<QRect> cols = EmployeeTableRow::columns(card.adjusted(16, 0, -16, 0));
  // Only the font is kept between calls; the colour depends on the theme and is asked for each
  // time.
  static const QFont numberFont = AppCardTable::rowNumberStyle(false, 13).font();
  p.setFont(numberFont);
  p.setPen(AppCardTable::rowNumberStyle(m_dark, 13).color);
  p.drawText(cols[0], Qt::AlignLeft | Qt::AlignVCenter,
             QString::number(index.data(EmployeeListModel::RowNumberRole).toInt()) + QLatin1Char('.'));

  // Name, and the designation under it.
  const QRect name = cols[1].adjusted(0, 0, -12, 0);
  const bool titled = !e.designation.isEmpty();
  p.setFont(fonts.bold);
  p.setPen(strong);
  // With a designation the name takes the 20 pixels above the middle and the designation starts
  // just below it; alone, the name is centred in the full height.
  const QRect nameLine = titled ? QRect(name.left(), name.center().y() - 20, name.width(), 20) : name;
  p.drawText(nameLine, Qt::AlignLeft | Qt::AlignVCenter, elided(fonts.bold, e.fullName, name.width()));
  if (titled) {
    p.setFont(fonts.small);
    p.setPen(muted);
    p.drawText(QRect(name.left(), name.center().y() + 1, name.width(), 18), Qt::AlignLeft | Qt::AlignVCenter,
               elided(fonts.small, e.designation, name.width()));
  }

  // Contact: the phone, then the e-mail, each with its icon.
  const QRect contact = cols[2].adjusted(0, 0, -12, 0);
  QList<std::pair<LineIcon, QString>> lines;
  if (!e.phone.isEmpty()) lines.append({LineIcon::phone, e.phone});
  if (!e.email.isEmpty()) lines.append({LineIcon::mail, e.email});
  // Centres the block of lines: two lines start 18 pixels above the middle, one line starts 9
  // above.
  int y = contact.center().y() - int(lines.size()) * kLine / 2;
  for (const auto& [icon, text] : lines) {
    const QRect line(contact.left(), y, contact.width(), kLine);
    LineIcons::paint(p, icon, QRectF(line.left(), line.center().y() - 7, 14, 14), muted);
    p.setFont(fonts.small);
    p.setPen(strong);
    // The text starts 20 pixels in, past the 14 pixel icon, and the width it is shortened to is
    // reduced by the same 20.
    p.drawText(line.adjusted(20, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
               elided(fonts.small, text, line.width() - 20));
    y += kLine;
  }

  // Status, and "Reset Pending" under it.
  const QRect status = cols[3];
  // A pending reset lifts the badge by 10 pixels, and its text starts 10 below that, at the middle
  // of the column, so the pair stays roughly centred.
  const int badgeY = e.isPasswordChangeRequired ? status.center().y() - 10 : status.center().y();
  Pill::paintTag(p, status.left(), badgeY, statusText(e), StatusLooks::colorOf(e.status, m_dark), 11);
  if (e.isPasswordChangeRequired) {
    QFont f = fonts.small;
    f.setPixelSize(11);
    p.setFont(f);
    p.setPen(resetInk(m_dark));
    p.drawText(QRect(status.left(), badgeY + 10, status.width(), 18), Qt::AlignLeft | Qt::AlignVCenter,
               elided(f, QStringLiteral("Reset Pending"), status.width()));
  }
}

// Paints from the top down with y as the running position, then places the action bar from the
// bottom up. The two meet only if each step here matches its term in EmployeeCard::height;
// otherwise the chips or the reset text would run into the buttons.
void EmployeeRowDelegate::paintCard(QPainter& p, const QRect& rect, const QModelIndex& index, bool hovered,
                                    bool focused) const {
  const auto* model = static_cast<const EmployeeListModel*>(index.model());
  const EmployeeModel& e = model->employeeAt(index.row());
  const QStringList& chips = model->chipsAt(index.row());
  const Fonts& fonts = employeeListFonts();
  const QColor strong = PanelParts::strongText(m_dark);
  const QColor muted = PanelParts::mutedText(m_dark);
  const bool suspended = isSuspended(e);
  const QColor danger = StatusLooks::color(StatusRole::danger, m_dark);
  const QRect card = rect.adjusted(0, 0, -1, -kCardGap - 1);
  QColor border = suspended ? Tokens::withAlpha(danger, 0.5) : PanelParts::neutralBorder(m_dark);
  // Hovering does not recolour a suspended card, so its red border stays visible; focus overrides
  // both on the next line. In the dark theme lighter(100) returns the brand colour unchanged.
  if (hovered && !suspended) border = Tokens::light().brand.lighter(m_dark ? 100 : 160);
  p.setPen(QPen(focused ? Tokens::light().brand : border, focused ? 2 : 1));
  p.setBrush(PanelParts::surface(m_dark));
  p.drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
  const QRect inner = card.adjusted(kPad, kPad, -kPad, -12);

  // Header: the avatar, "n." and the name, the status badge.
  const QRect avatar(inner.left(), inner.top(), 44, 44);
  const QColor tone = suspended ? danger : Tokens::light().brand;
  p.setPen(Qt::NoPen);
  p.setBrush(Tokens::withAlpha(tone, m_dark ? 0.25 : 0.12));
  p.drawEllipse(avatar);
  p.setFont(fonts.title);
  p.setPen(suspended ? danger : (m_dark ? ThemeColors::kBrandOnDark : Tokens::light().brand));
  // A blank name has no first letter, so "E" stands in for it.
  const QString initial = e.fullName.trimmed().isEmpty() ? QStringLiteral("E") : e.fullName.trimmed().left(1).toUpper();
  p.drawText(avatar, Qt::AlignCenter, initial);
  const QString status = statusText(e);
  // Measured before the name is drawn, since the name must end 8 pixels before the badge.
  const int badgeWidth = Pill::tagWidth(status, 11);
  Pill::paintTag(p, inner.right() - badgeWidth + 1, inner.top() + 11, status, StatusLooks::colorOf(e.status, m_dark),
                 11);
  const int left = avatar.right() + 13;
  const QString number = QString::number(index.data(EmployeeListModel::RowNumberRole).toInt()) + QStringLiteral(". ");
  // The number is always drawn in full; only the name after it is shortened to the room that
  // remains.
  const int numberWidth = QFontMetrics(fonts.title).horizontalAdvance(number);
  p.setFont(fonts.title);
  p.setPen(ThemeColors::rowNumber(m_dark));
  p.drawText(QRect(left, inner.top(), numberWidth, 22), Qt::AlignLeft | Qt::AlignVCenter, number);
  p.setPen(strong);
  const int nameRight = inner.right() - badgeWidth - 8;
  p.drawText(QRect(left + numberWidth, inner.top(), nameRight - left - numberWidth, 22),
             Qt::AlignLeft | Qt::AlignVCenter, elided(fonts.title, e.fullName, nameRight - left - numberWidth));
  int y = inner.top() + 24;
  p.setFont(fonts.small);
  p.setPen(muted);
  for (const QString& line : contactLines(e)) {
    p.drawText(QRect(left, y, inner.right() - left, kLine), Qt::AlignLeft | Qt::AlignVCenter,
               elided(fonts.small, line, inner.right() - left));
    y += kLine;
  }
  // Set from headerHeight and not from where the contact lines ended, so with one line or none the
  // next part still clears the avatar.
  y = inner.top() + headerHeight(e) + 14;

  // "Workspace Permissions" and the chips.
  p.setFont(fonts.caption);
  p.setPen(muted);
  p.drawText(QRect(inner.left(), y, inner.width(), 16), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("WORKSPACE PERMISSIONS"));
  y += 16 + 8;
  if (chips.isEmpty()) {
    p.setFont(fonts.small);
    p.drawText(QRect(inner.left(), y, inner.width(), kChipHeight), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("None granted"));
    // One chip row's height, matching the single row employeeChipRows counts for an empty list.
    y += kChipHeight;
  } else {
    int x = inner.left();
    for (const QString& key : chips) {
      const EmployeeChips::Chip chip = EmployeeChips::of(key, m_dark);
      const QString text = chip.label.toUpper();
      const int w = Pill::tagWidth(text, kChipFont);
      // The same wrap rule as employeeChipRows, measured from inner.left() instead of 0. The 1
      // makes up for right() being the last pixel inside, so both allow exactly the inner width.
      if (x > inner.left() && x + w > inner.right() + 1) {
        x = inner.left();
        y += kChipHeight + kChipGap;
      }
      Pill::paintTag(p, x, y + kChipHeight / 2, text, chip.color, kChipFont);
      x += w + kChipGap;
    }
    y += kChipHeight;
  }

  if (e.isPasswordChangeRequired) {
    y += 12;
    // Asked again with the font and inner width that EmployeeCard::height used, so the text gets
    // the height that was reserved.
    const int h = resetLineHeight(fonts.small, inner.width());
    const QColor warning = resetInk(m_dark);
    LineIcons::paint(p, LineIcon::clock, QRectF(inner.left(), y + 1, 15, 15), warning);
    p.setFont(fonts.small);
    p.setPen(warning);
    p.drawText(QRect(inner.left() + 22, y, inner.width() - 22, h), Qt::AlignLeft | Qt::TextWordWrap,
               QString::fromLatin1(kResetLine));
    y += h;
  }

  // The action bar.
  p.setPen(PanelParts::neutralBorder(m_dark));
  // The rule hangs 10 pixels above the buttons and so follows them, not the content above.
  const int rule = EmployeeCard::editButton(rect).top() - 10;
  p.drawLine(inner.left(), rule, inner.right(), rule);
  QFont buttonFont = fonts.small;
  buttonFont.setWeight(QFont::Bold);
  // The colour tells what the button will do, not the current status: the success colour to
  // activate, the danger colour to suspend.
  const QColor toggleColor = suspended ? StatusLooks::color(StatusRole::success, m_dark) : danger;
  paintTextButton(p, EmployeeCard::toggleButton(rect, e), toggleWord(e), toggleColor, buttonFont);
  paintTextButton(p, EmployeeCard::editButton(rect), QStringLiteral("Edit Account"),
                  m_dark ? ThemeColors::kBrandOnDark : Tokens::light().brand, buttonFont);
}
