/*
 * Lets the user tick which serial entries of an invoice line to return. Each entry is flattened to
 * one joined text, and that text is the key shared by m_texts, m_returned, m_selection and the
 * list items. The list holds no state of its own: fill() rebuilds it from those members after each
 * search edit and each toggle. Confirm pops the sheet with m_selection, while Close dismisses it
 * without passing the selection.
 */
#include "features/invoices/presentation/widgets/return_serial_bottom_sheet.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/overlay_host.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// Holds the bare joined text, since the item's visible text also carries a state line and can't
// serve as the key.
constexpr int kTextRole = Qt::UserRole + 1;

}  // namespace

// An entry with serials A1 and B2 becomes "A1, B2". The returned and selected lists must use this
// exact form, because they are matched by whole string.
QString ReturnSerialBottomSheet::joined(const GrnSerialEntry& entry) {
  return entry.serials.join(QStringLiteral(", "));
}

ReturnSerialBottomSheet::ReturnSerialBottomSheet(const QString& lineTitle, const QList<GrnSerialEntry>& entries,
                                                 const QStringList& returnedSerials, const QStringList& selection,
                                                 bool isDark)
    : SurfacePanel(PanelParts::surface(isDark), 24, true),
      m_returned(returnedSerials),
      m_selection(selection),
      m_dark(isDark) {
  setObjectName(QStringLiteral("returnSerialSheet"));
  for (const GrnSerialEntry& e : entries) m_texts << joined(e);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(20, 12, 20, 20);
  column->setSpacing(10);
  column->addWidget(new DragHandle(isDark, this), 0, Qt::AlignHCenter);
  auto* head = new QHBoxLayout;
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  QLabel* heading = PanelParts::label(QStringLiteral("Select Return Serials"), AppTextStyles::h3(isDark), this);
  titles->addWidget(heading);
  QLabel* line = PanelParts::label(lineTitle, AppTextStyles::bodySmall(isDark, true), this);
  // Ignoring the width hint keeps a long title from widening the sheet; the text itself is cut at
  // 360 px.
  line->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  line->setText(line->fontMetrics().elidedText(lineTitle, Qt::ElideRight, 360));
  titles->addWidget(line);
  head->addLayout(titles, 1);
  m_close =
      PanelParts::iconButton(LineIcon::close, QStringLiteral("Close"), PanelParts::strongText(isDark), 36, 18, this);
  head->addWidget(m_close, 0, Qt::AlignTop);
  column->addLayout(head);

  m_search = new QLineEdit(this);
  m_search->setPlaceholderText(QStringLiteral("Search serial number..."));
  m_search->setAccessibleName(QStringLiteral("Search serial number"));
  m_search->setClearButtonEnabled(true);
  m_search->setMinimumHeight(40);
  column->addWidget(m_search);

  m_list = new QListWidget(this);
  m_list->setObjectName(QStringLiteral("returnSerialList"));
  m_list->setAccessibleName(QStringLiteral("Serial numbers"));
  m_list->setFrameShape(QFrame::NoFrame);
  // Holds because fill() gives each item the same shape: the serials and one state line below.
  m_list->setUniformItemSizes(true);
  m_list->setSpacing(4);
  const QScreen* screen = QGuiApplication::primaryScreen();
  // The list takes at most 40% of the usable screen height, or 320 px from the fallback of 800
  // when there is no screen.
  m_list->setMaximumHeight(int((screen ? screen->availableGeometry().height() : 800) * 0.4));
  column->addWidget(m_list, 1);
  m_nothing = PanelParts::label(QStringLiteral("No serial numbers found"), AppTextStyles::bodyMedium(isDark, true),
                                this, Qt::AlignCenter);
  column->addWidget(m_nothing);

  m_confirm = PanelParts::filledButton(QStringLiteral("Confirm Selection"), Tokens::light().brand, this);
  m_confirm->setObjectName(QStringLiteral("confirmSerials"));
  m_confirm->setMinimumHeight(48);
  column->addWidget(m_confirm);

  connect(m_search, &QLineEdit::textChanged, this, [this] { fill(); });
  connect(m_list, &QListWidget::itemClicked, this, &ReturnSerialBottomSheet::toggle);
  connect(m_list, &QListWidget::itemActivated, this, &ReturnSerialBottomSheet::toggle);
  connect(m_close, &QPushButton::clicked, this, [this] { OverlayHost::dismiss(this); });
  // Nothing disables this button, so confirming with no ticks returns an empty list, which the
  // caller must handle.
  connect(m_confirm, &QPushButton::clicked, this, [this] { OverlayHost::pop(this, m_selection); });
  PanelParts::setTabChain({m_search, m_list, m_confirm, m_close});
  setAccessibleName(heading->text());
  // Comes last because fill() uses the search field, the list and the empty-state label.
  fill();
}

// Uses isHidden() because isVisible() would be false until the sheet itself is on screen.
bool ReturnSerialBottomSheet::showsNothingFound() const { return !m_nothing->isHidden(); }

// Matching ignores case, and an empty query matches all entries. Filtering touches only the list,
// so a ticked entry that is filtered out stays in m_selection.
void ReturnSerialBottomSheet::fill() {
  m_list->clear();
  const QString query = m_search->text().toLower();
  for (const QString& text : m_texts) {
    if (!text.toLower().contains(query)) continue;
    const bool returned = m_returned.contains(text);
    const bool chosen = m_selection.contains(text);
    auto* item = new QListWidgetItem(m_list);
    item->setData(kTextRole, text);
    QFont font = AppTextStyles::bodyMedium(m_dark).withWeight(600).font();
    if (returned) {
      font.setStrikeOut(true);
      item->setText(text + QStringLiteral("\nAlready Returned"));
      item->setForeground(TextColors::error(m_dark));
      // Leaving out the checkable flag is what makes toggle() refuse a returned entry; the item
      // stays enabled so that it isn't greyed out.
      item->setFlags(Qt::ItemIsEnabled);
    } else {
      item->setText(text + (chosen ? QStringLiteral("\nSelected") : QStringLiteral("\nAvailable to return")));
      item->setForeground(chosen ? Tokens::light().brand : PanelParts::strongText(m_dark));
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
      item->setCheckState(chosen ? Qt::Checked : Qt::Unchecked);
    }
    item->setFont(font);
  }
  PanelParts::showWhen(m_nothing, m_list->count() == 0);
  PanelParts::showWhen(m_list, m_list->count() > 0);
}

void ReturnSerialBottomSheet::toggle(QListWidgetItem* item) {
  if (!item || !(item->flags() & Qt::ItemIsUserCheckable)) return;
  const QString text = item->data(kTextRole).toString();
  if (m_selection.contains(text)) {
    // Removes repeats too, in case the initial selection held the same text twice.
    m_selection.removeAll(text);
  } else {
    m_selection.append(text);
  }
  // The row must be read before fill(), which clears the list and deletes this item.
  const int row = m_list->row(item);
  fill();
  // Restores the current row so keyboard users keep their place. The clamp gives -1 for an empty
  // list, meaning no current row.
  m_list->setCurrentRow(std::min(row, m_list->count() - 1));
}
