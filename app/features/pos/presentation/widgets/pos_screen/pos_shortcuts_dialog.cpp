/*
 * Shows the sale screen's keys as a scrolling list inside an overlay dialog. The rows come from
 * one constant table; the constructor walks it once and turns each row into key caps and a
 * description, and the static entry point creates the dialog, hands it to the overlay and waits
 * for it to close. The table is text only: no key is bound here, so a change to a shortcut's
 * behaviour has to be repeated in the table by hand. Both buttons close the dialog through the
 * overlay.
 */
#include "features/pos/presentation/widgets/pos_screen/pos_shortcuts_dialog.h"

#include "features/pos/presentation/widgets/pos_screen/pos_screen_parts.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

// Built on the first call and shared from then on, so the returned reference stays valid while the
// program runs. Each row lists the main keys, then the alternatives, then the description; an
// empty second list means there are no alternatives.
const QList<PosShortcutsDialog::Section>& PosShortcutsDialog::sections() {
  static const QList<Section> all{
      {QStringLiteral("FOCUS TRAVERSAL & NAVIGATION"),
       {{{QStringLiteral("Tab")},
         {},
         QStringLiteral("Cycle to next key focus point (Search → Customer → Discount → Cash → Print)")},
        {{QStringLiteral("Shift"), QStringLiteral("Tab")}, {}, QStringLiteral("Cycle backwards through focus points")},
        {{QStringLiteral("Esc")}, {}, QStringLiteral("Close active dropdowns or cancel search")}}},
      {QStringLiteral("DIRECT JUMP KEYS"),
       {{{QStringLiteral("F1")}, {QStringLiteral("Ctrl+K")}, QStringLiteral("Jump to Product Search / Barcode input")},
        {{QStringLiteral("F2")}, {}, QStringLiteral("Jump to Customer selector & open picker")},
        {{QStringLiteral("F3")}, {}, QStringLiteral("Jump to Bill Discount input")},
        {{QStringLiteral("F4")}, {}, QStringLiteral("Jump to Cash Received / Tendered field")}}},
      {QStringLiteral("QUANTITY ADJUSTMENTS"),
       {{{QStringLiteral("+")},
         {QStringLiteral("Ctrl+↑"), QStringLiteral("Numpad +")},
         QStringLiteral("Increase quantity of the last added cart item (+1)")},
        {{QStringLiteral("-")},
         {QStringLiteral("Ctrl+↓"), QStringLiteral("Numpad -")},
         QStringLiteral("Decrease quantity of the last added cart item (-1)")}}},
      {QStringLiteral("MULTI-PRICE & BATCH DIALOG"),
       {{{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3...")},
         {QStringLiteral("←"), QStringLiteral("→"), QStringLiteral("Alt+1..9")},
         QStringLiteral("Select price batch directly by number or arrow keys")},
        {{QStringLiteral("↓")},
         {QStringLiteral("Tab")},
         QStringLiteral("Jump to Custom MRP input field (auto-selects text)")},
        {{QStringLiteral("Enter ↵")}, {}, QStringLiteral("Confirm & Add to Cart immediately")},
        {{QStringLiteral("Esc")}, {}, QStringLiteral("Cancel and dismiss dialog")}}},
      {QStringLiteral("PAYMENT & BILLING ACTIONS"),
       {{{QStringLiteral("F5")}, {}, QStringLiteral("Select Cash payment method")},
        {{QStringLiteral("F6")}, {}, QStringLiteral("Select Card payment method")},
        // F7 switches the cart's discounts; no key picks the credit method.
        {{QStringLiteral("F7")}, {}, QStringLiteral("Turn all discounts off / on")},
        {{QStringLiteral("F8")}, {}, QStringLiteral("Set Exact Cash Amount tendered")},
        {{QStringLiteral("F12")},
         {QStringLiteral("Enter ↵"), QStringLiteral("Ctrl+Enter")},
         QStringLiteral("Proceed & Print Receipt (from anywhere when payment is ready)")},
        {{QStringLiteral("F9")}, {}, QStringLiteral("Open Held Orders list")},
        {{QStringLiteral("F10")}, {}, QStringLiteral("Open this Keyboard Shortcuts cheat sheet")}}},
  };
  return all;
}

// The colours are chosen from isDark while the widgets are built. The order is head, divider,
// scrolling list, foot; only the list has a stretch, so it takes the height that is left.
PosShortcutsDialog::PosShortcutsDialog(bool isDark, QWidget* parent)
    : SurfacePanel(PanelParts::surface(isDark), 16, false, parent) {
  setObjectName(QStringLiteral("posShortcutsDialog"));
  setMaximumWidth(kMaxWidth);
  // Reaches the labels inside the dialog, but a key cap has a style sheet of its own, and in Qt
  // the widget's own sheet wins over an inherited one.
  setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(PanelParts::strongText(isDark).name()));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(20, 16, 16, 16);
  column->setSpacing(10);

  auto* head = new QHBoxLayout;
  head->setSpacing(12);
  // The brand colour is taken from the light tokens in both themes, here as well as for the
  // section headings and the "Got It" button.
  head->addWidget(new IconBadge(LineIcon::keyboard, Tokens::light().brand, Tokens::light().brand.lighter(185), 40, 22,
                                false, this));
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  QLabel* title =
      PanelParts::label(QStringLiteral("POS Keyboard Shortcuts"), AppTextStyles::h3(isDark).withWeight(800), this);
  title->setObjectName(QStringLiteral("shortcutsTitle"));
  titles->addWidget(title);
  titles->addWidget(PanelParts::label(QStringLiteral("Operate high-speed billing completely without mouse"),
                                      AppTextStyles::bodySmall(isDark, true), this));
  head->addLayout(titles, 1);
  m_close =
      PanelParts::iconButton(LineIcon::close, QStringLiteral("Close"), PanelParts::mutedText(isDark), 32, 18, this);
  connect(m_close, &QPushButton::clicked, this, [this] { OverlayHost::dismiss(this); });
  head->addWidget(m_close, 0, Qt::AlignTop);
  column->addLayout(head);
  column->addWidget(PanelParts::divider(isDark, this));

  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("shortcutsList"));
  scroll->setFrameShape(QFrame::NoFrame);
  // The list follows the width of the viewport. Sideways scrolling is off, so a list with a fixed
  // width could be cut at the right edge.
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* list = new QWidget;
  auto* rows = new QVBoxLayout(list);
  rows->setContentsMargins(0, 0, 8, 0);
  rows->setSpacing(6);
  const TextStyle sectionStyle =
      AppTextStyles::bodySmall(isDark).withSize(11).withWeight(800).withColor(Tokens::light().brand);
  bool first = true;
  for (const Section& section : sections()) {
    // The gap goes before every section but the first, so the list starts flush with its top.
    if (!first) rows->addSpacing(12);
    first = false;
    QLabel* heading = PanelParts::label(section.title, sectionStyle, list);
    QFont spaced = heading->font();
    // The spacing is set on a copy of the label's font, which has to be given back to the label to
    // take effect.
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    heading->setFont(spaced);
    heading->setObjectName(QStringLiteral("shortcutsSection"));
    rows->addWidget(heading);
    for (const Row& row : section.rows) {
      auto* line = new QHBoxLayout;
      line->setSpacing(4);
      auto* keys = new QHBoxLayout;
      keys->setSpacing(4);
      for (const QString& key : row.keys) keys->addWidget(pos_parts::keyBadge(key, isDark, list));
      // The slash appears only when there is something after it: "F1" with "Ctrl+K" becomes F1 /
      // Ctrl+K, while F2 stands alone.
      if (!row.alternatives.isEmpty()) {
        keys->addWidget(PanelParts::label(QStringLiteral(" / "), AppTextStyles::bodySmall(isDark, true), list));
        for (const QString& key : row.alternatives) keys->addWidget(pos_parts::keyBadge(key, isDark, list));
      }
      auto* keyBox = new QWidget(list);
      keyBox->setLayout(keys);
      keys->setContentsMargins(0, 0, 0, 0);
      // A common least width lines up the descriptions of the rows; a row whose caps need more
      // than 190 pixels pushes its own description further right.
      keyBox->setMinimumWidth(190);
      // Takes up the spare width, so the caps stay together at the left of their box.
      keys->addStretch(1);
      line->addWidget(keyBox, 0, Qt::AlignTop);
      QLabel* what = PanelParts::label(row.description, AppTextStyles::bodySmall(isDark), list, Qt::AlignLeft, true);
      what->setObjectName(QStringLiteral("shortcutDescription"));
      // Only the main keys are stored, joined by a space: the backwards row carries "Shift Tab".
      // Alternatives are left out.
      what->setProperty("keys", row.keys.join(QLatin1Char(' ')));
      line->addWidget(what, 1);
      rows->addLayout(line);
    }
  }
  // Keeps the rows at the top when the viewport is taller than the list.
  rows->addStretch(1);
  // The scroll area takes ownership of the list, which was created without a parent. The layout is
  // already in place, as QScrollArea expects at this point.
  scroll->setWidget(list);
  PanelParts::seeThrough(scroll);
  column->addWidget(scroll, 1);

  auto* foot = new QHBoxLayout;
  foot->addStretch(1);
  m_gotIt = PanelParts::filledButton(QStringLiteral("Got It"), Tokens::light().brand, this);
  m_gotIt->setObjectName(QStringLiteral("shortcutsGotIt"));
  connect(m_gotIt, &QPushButton::clicked, this, [this] { OverlayHost::dismiss(this); });
  foot->addWidget(m_gotIt);
  column->addLayout(foot);
  list->adjustSize();
  // The least height follows the content up to a cap: a list of 300 pixels gives 460, and from 400
  // pixels on it stays at 560 and the rest is reached by scrolling.
  setMinimumHeight(std::min(560, list->sizeHint().height() + 160));
}

// The context is used only before the wait, for the theme and for opening. The dialog's result is
// dropped, since closing it carries no choice.
QCoro::Task<> PosShortcutsDialog::show(QWidget* context) {
  OverlayOptions options;
  options.title = QStringLiteral("POS Keyboard Shortcuts");
  auto* dialog = new PosShortcutsDialog(PanelParts::isDark(context));
  QCoro::Task<std::optional<bool>> open = OverlayHost::showDialog<bool>(context, dialog, std::move(options));
  co_await std::move(open);
}
