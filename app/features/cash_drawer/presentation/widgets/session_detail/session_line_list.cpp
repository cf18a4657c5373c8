/*
 * Turns cash records into display rows, keeps them in a lazy model and paints them. The functions
 * in sessionLines map a record to a SessionLine, choosing icon, colours, texts and the path to
 * open. The model calls such a function at the first request for a row and keeps the result for
 * painting, accessibility and activation alike. An empty path runs through all of it as the sign
 * of a row that isn't linked: no hover, no underline, no mark and no action.
 */
#include "features/cash_drawer/presentation/widgets/session_detail/session_line_list.h"

#include "features/cash_drawer/presentation/utils/audit_texts.h"
#include "features/cash_drawer/presentation/widgets/drawer_card_frame.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_date_utils.h"
#include "core/widgets/fit_list_view.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {

QString sessionLineTime(const std::optional<QDateTime>& time) {
  return time ? AppDateUtils::formatWith(*time, QStringLiteral("hh:mm a")) : QString();
}

QString sessionLineJoin(const QString& a, const QString& b) { return a + QStringLiteral(" • ") + b; }

}  // namespace

namespace sessionLines {

// The id is tested before it is read, so a record without one gives an empty path whatever its
// kind. With the type "Invoice" and the id "42" the result is "/invoices/42"; a "pos" line stays
// unlinked even with an id.
QString cashInPath(const SessionCashTransaction& line) {
  const QString kind = line.type.toLower();
  if (!line.documentId || line.documentId->isEmpty()) return {};
  if (kind == QLatin1String("invoice")) return QStringLiteral("/invoices/") + *line.documentId;
  if (kind == QLatin1String("repair")) return QStringLiteral("/repairs/") + *line.documentId;
  return {};
}

QString cashOutPath(const SessionCashOut& line) {
  if (line.type.toLower() != QLatin1String("grn") || !line.documentId || line.documentId->isEmpty()) return {};
  return QStringLiteral("/grns/") + *line.documentId;
}

// The kind is compared in lower case but stored as sent. A kind outside the three named ones, a
// top-up among them, takes the last branch, so an unknown type still gets a full row.
SessionLine cashIn(const SessionCashTransaction& line, const QString& code) {
  namespace P = ThemeColors::Palette;
  SessionLine out;
  out.kind = line.type;
  const QString kind = line.type.toLower();
  if (kind == QLatin1String("invoice")) {
    out.icon = LineIcon::document;
    out.iconColor = P::kBlue600;
  } else if (kind == QLatin1String("repair")) {
    out.icon = LineIcon::wrench;
    out.iconColor = P::kPurple500;
  } else if (kind == QLatin1String("pos")) {
    out.icon = LineIcon::cart;
    out.iconColor = P::kAmber600;
  } else {
    out.icon = LineIcon::arrowDownCircle;
    out.iconColor = P::kTeal600;
  }
  // Without a document number the type stands in, so "pos" gives the title "POS".
  out.title = line.documentNumber.isEmpty() ? line.type.toUpper() : line.documentNumber;
  out.subtitle = sessionLineJoin(line.customerName, line.recordedBy);
  out.amount = QStringLiteral("+") + auditText::money(line.amount, code);
  out.amountColor = P::kGreen600;
  out.time = sessionLineTime(line.time);
  out.path = cashInPath(line);
  return out;
}

// Mirrors cashIn() with a minus sign and red amounts; a kind other than "grn" and "safe_drop" gets
// the last icon.
SessionLine cashOut(const SessionCashOut& line, const QString& code) {
  namespace P = ThemeColors::Palette;
  SessionLine out;
  out.kind = line.type;
  const QString kind = line.type.toLower();
  if (kind == QLatin1String("grn")) {
    out.icon = LineIcon::box;
    out.iconColor = P::kOrange600;
  } else if (kind == QLatin1String("safe_drop")) {
    out.icon = LineIcon::archive;
    out.iconColor = P::kAmber600;
  } else {
    out.icon = LineIcon::minusCircle;
    out.iconColor = P::kRed600;
  }
  // The number is optional here, so both a missing and an empty one fall back to the type in
  // capitals.
  out.title = line.documentNumber && !line.documentNumber->isEmpty() ? *line.documentNumber : line.type.toUpper();
  out.subtitle = sessionLineJoin(line.label, line.recordedBy);
  out.amount = QStringLiteral("-") + auditText::money(line.amount, code);
  out.amountColor = P::kRed600;
  out.time = sessionLineTime(line.time);
  out.path = cashOutPath(line);
  return out;
}

}  // namespace sessionLines

// The reset tells attached views to drop what they know of the old rows. Count, function and cache
// must change together between its two calls, or a row made from the old source could show up in
// the new list.
void SessionLineModel::setSource(int count, std::function<SessionLine(int row)> make) {
  beginResetModel();
  m_count = count;
  m_make = std::move(make);
  m_made.assign(static_cast<std::size_t>(count), std::nullopt);
  endResetModel();
}

// Makes a row once and hands out the kept one afterwards. The cache is mutable because painting
// reaches it through a const model. Making other rows doesn't move it, so the reference holds
// until the next setSource(). A row outside the list makes the vector's at() throw.
const SessionLine& SessionLineModel::at(int row) const {
  std::optional<SessionLine>& made = m_made.at(static_cast<std::size_t>(row));
  if (!made) made = m_make(row);
  return *made;
}

// A flat list: a valid parent is itself a row and has no children.
int SessionLineModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_count; }

// The range is checked before at(), so an index past the end gives an empty value instead of an
// exception.
QVariant SessionLineModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= m_count) return {};
  const SessionLine& l = at(index.row());
  if (role == Qt::DisplayRole) return l.title;
  // Spoken text can't show an underline, so a linked row says in words that it opens something.
  if (role == Qt::AccessibleTextRole) {
    QStringList parts{l.title, l.subtitle, l.amount};
    if (!l.time.isEmpty()) parts << l.time;
    if (!l.path.isEmpty()) parts << QStringLiteral("opens the document");
    return parts.join(QStringLiteral(", "));
  }
  return {};
}

FitListView* sessionLineView(SessionLineModel* model, const QString& name, bool isDark, QWidget* parent,
                             std::function<void(const QString& path)> onOpen) {
  auto* view = new FitListView(SessionLineDelegate::kRowHeight, name, parent);
  view->setModel(model);
  view->setItemDelegate(new SessionLineDelegate(model, isDark, view));
  // The callback holds a plain pointer to the model, so the model must live as long as the view
  // can activate rows. Rows without a path, and a view without an onOpen, do nothing.
  view->setOnActivated([model, onOpen = std::move(onOpen)](int row) {
    const QString& path = model->at(row).path;
    if (!path.isEmpty() && onOpen) onOpen(path);
  });
  return view;
}

SessionLineDelegate::SessionLineDelegate(const SessionLineModel* model, bool isDark, QObject* parent)
    : QStyledItemDelegate(parent), m_model(model), m_dark(isDark) {}

QSize SessionLineDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  return {option.rect.width(), kRowHeight};
}

// Works from the edges inwards: icon at the left, amount and time at the right, then title and
// subtitle in what is left between them. The order matters, as the middle width depends on both
// sides.
void SessionLineDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const SessionLine& l = m_model->at(index.row());
  const ColorTokens& t = Tokens::of(m_dark);
  const QRect r = option.rect;
  // The painter's font, pen and render hint change below, and restore() at the end gives them back
  // as they were.
  p->save();
  p->setRenderHint(QPainter::Antialiasing);
  if (!l.path.isEmpty()) drawerui::paintRowHover(*p, option);
  const QColor iconInk = TextColors::onSurface(l.iconColor, m_dark);
  QColor tint = l.iconColor;
  tint.setAlphaF(0.13);
  // Centred in height: a row of 58 leaves (58 - 34) / 2 = 12 pixels above and below the circle.
  const QRectF iconBox(r.left() + 2, r.top() + (r.height() - 34) / 2.0, 34, 34);
  QPainterPath circle;
  circle.addEllipse(iconBox);
  p->fillPath(circle, tint);
  LineIcons::paint(*p, l.icon, iconBox.adjusted(8, 8, -8, -8), iconInk);

  const QFont amountFont = AppTextStyles::bodyMedium(m_dark).withWeight(800).font();
  const QFont small = AppTextStyles::bodySmall(m_dark, true).font();
  const QFontMetrics am(amountFont);
  // The right column is as wide as the longer of amount and time, plus 4 pixels to spare, so
  // neither is cut.
  const int amountWidth = std::max(am.horizontalAdvance(l.amount), QFontMetrics(small).horizontalAdvance(l.time)) + 4;
  const int right = r.right() - 6;
  p->setFont(amountFont);
  p->setPen(TextColors::onSurface(l.amountColor, m_dark));
  p->drawText(QRect(right - amountWidth, r.top() + 9, amountWidth, 20), Qt::AlignRight | Qt::AlignVCenter, l.amount);
  if (!l.time.isEmpty()) {
    p->setFont(small);
    p->setPen(t.mutedText);
    p->drawText(QRect(right - amountWidth, r.top() + 31, amountWidth, 18), Qt::AlignRight | Qt::AlignVCenter, l.time);
  }

  const int left = static_cast<int>(iconBox.right()) + 12;
  // In a row 400 wide starting at 0, right is 393 and left is 48; an amountWidth of 100 leaves 393
  // - 100 - 10 - 48 = 235. The floor of 30 keeps the width positive in a very narrow row.
  const int width = std::max(30, right - amountWidth - 10 - left);
  QFont titleFont = AppTextStyles::bodyMedium(m_dark).withWeight(700).font();
  const bool linked = !l.path.isEmpty();
  if (linked) titleFont.setUnderline(true);
  const QFontMetrics tm(titleFont);
  // A linked title is cut 18 pixels earlier to make room for the gap of 5 and the mark of 12 drawn
  // after it.
  const QString title = tm.elidedText(l.title, Qt::ElideRight, width - (linked ? 18 : 0));
  const QColor link = TextColors::onSurface(t.brand, m_dark);
  p->setFont(titleFont);
  p->setPen(linked ? link : t.text);
  p->drawText(QRect(left, r.top() + 9, width, 20), Qt::AlignLeft | Qt::AlignVCenter, title);
  if (linked) {
    // Measured on the shortened title, so the mark follows the text that is really drawn.
    const int x = left + tm.horizontalAdvance(title) + 5;
    LineIcons::paint(*p, LineIcon::openInNew, QRectF(x, r.top() + 13, 12, 12), link);
  }
  p->setFont(small);
  p->setPen(t.mutedText);
  p->drawText(QRect(left, r.top() + 31, width, 18), Qt::AlignLeft | Qt::AlignVCenter,
              QFontMetrics(small).elidedText(l.subtitle, Qt::ElideRight, width));
  // The last row gets no divider, as no row follows it.
  if (index.row() < m_model->rowCount() - 1) drawerui::paintRowDivider(*p, r, m_dark);
  p->restore();
}
