/*
 * Builds the cash input row and keeps what the cashier types in the form the formatter allows. A
 * user edit arrives through textEdited, is compared with m_previous, is rewritten if the formatter
 * wants other text, and then goes out as amountChanged. Program writes go through setText, which
 * skips the formatter and that signal. Both paths end in remember(), because the next edit is
 * judged against the text and caret stored there. m_writing is raised while the code itself
 * changes the input, so its own signals are not taken for the cashier's.
 */
#include "features/pos/presentation/widgets/checkout_screen/pos_cash_received_text_field.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/money_input.h"
#include "core/widgets/panel_parts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QToolButton>

namespace {

// A small keyboard drawn in outline: the mark of an empty input.
class KeyboardMark final : public QWidget {
 public:
  explicit KeyboardMark(QWidget* parent) : QWidget(parent) {
    setFixedSize(22, 22);
    // Lets clicks on the mark fall through to the field beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor& color = ThemeColors::Palette::kSlate400;
    p.setPen(QPen(color, 1.4));
    const QRectF body(2, 6, 18, 11);
    p.drawRoundedRect(body, 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    // Two rows of four keys, 3.7 px apart: they start at x = 4.5, 8.2, 11.9 and 15.6, so the last
    // ends at 17.4, inside the body's right edge at 20. The bar below them is the space key.
    for (int row = 0; row < 2; ++row) {
      for (int col = 0; col < 4; ++col) p.drawRect(QRectF(4.5 + col * 3.7, 8.5 + row * 3, 1.8, 1.6));
    }
    p.drawRect(QRectF(7, 14.2, 8, 1.4));
  }
};

constexpr int kFieldHeight = 52;

}  // namespace

PosCashReceivedTextField::PosCashReceivedTextField(QString currencySymbol, QWidget* parent)
    : QWidget(parent), m_symbol(std::move(currencySymbol)) {
  setObjectName(QStringLiteral("cashReceivedField"));
  // A plain QWidget subclass does not paint a style sheet background by itself; without this the
  // fill and border set in applyLook would not show.
  setAttribute(Qt::WA_StyledBackground);
  setFixedHeight(kFieldHeight);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(14, 0, 10, 0);
  row->setSpacing(0);

  m_prefix = new QLabel(m_symbol + QLatin1Char(' '), this);
  m_prefix->setObjectName(QStringLiteral("cashPrefix"));
  row->addWidget(m_prefix);

  m_edit = new QLineEdit(this);
  m_edit->setObjectName(QStringLiteral("cashInput"));
  m_edit->setFrame(false);
  m_edit->setFocusPolicy(Qt::StrongFocus);
  MoneyInput::apply(m_edit, true);
  m_edit->setAccessibleName(QStringLiteral("Cash Received"));
  m_edit->setTextMargins(0, 0, 0, 0);
  row->addWidget(m_edit, 1);
  row->addSpacing(6);
  // Focus given to the whole field lands in the input.
  setFocusProxy(m_edit);

  m_badge = new QLabel(QStringLiteral("F4"), this);
  m_badge->setObjectName(QStringLiteral("cashKeyBadge"));
  m_badge->setAlignment(Qt::AlignCenter);
  row->addWidget(m_badge, 0, Qt::AlignVCenter);
  row->addSpacing(4);

  auto* clear = new QToolButton(this);
  clear->setObjectName(QStringLiteral("cashClear"));
  // Pressing the button does not pull the focus out of the input.
  clear->setFocusPolicy(Qt::NoFocus);
  clear->setAutoRaise(true);
  clear->setCursor(Qt::PointingHandCursor);
  clear->setToolTip(QStringLiteral("Clear"));
  clear->setAccessibleName(QStringLiteral("Clear"));
  clear->setIconSize(QSize(20, 20));
  m_clear = clear;
  row->addWidget(m_clear, 0, Qt::AlignVCenter);
  m_keyboardMark = new KeyboardMark(this);
  row->addWidget(m_keyboardMark, 0, Qt::AlignVCenter);

  // textEdited fires for the user's changes and not for QLineEdit::setText, so program writes do
  // not reach onUserEdit. textChanged fires for both, which keeps the end controls right either
  // way.
  connect(m_edit, &QLineEdit::textEdited, this, [this] { onUserEdit(); });
  connect(m_edit, &QLineEdit::textChanged, this, [this] { showEndControls(); });
  // The text comparison leaves out caret signals that come while an edit is not yet settled;
  // storing those would spoil the caret a refused edit returns to.
  connect(m_edit, &QLineEdit::cursorPositionChanged, this, [this] {
    // A caret move without an edit: the starting point of the next edit.
    if (!m_writing && m_edit->text() == m_previous.text) m_previous.caret = m_edit->cursorPosition();
  });
  connect(m_edit, &QLineEdit::returnPressed, this, [this] { emit submitted(m_edit->text()); });
  // The text is emptied first, so a slot on cleared() already reads an empty field. As setText()
  // emits no amountChanged, cleared() is the one report of this change.
  connect(m_clear, &QAbstractButton::clicked, this, [this] {
    setText(QString());
    emit cleared();
    m_edit->setFocus(Qt::OtherFocusReason);
  });

  // Focus and key events go to the inner input and not to this widget, so they are watched from
  // here.
  m_edit->installEventFilter(this);
  applyLook();
  showEndControls();
}

bool PosCashReceivedTextField::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
    // The frame's border shows where the typing goes.
    setProperty("focused", event->type() == QEvent::FocusIn);
    // Style sheet rules that test a property are not evaluated again when it changes; polishing
    // anew makes the [focused="true"] border appear or go.
    style()->unpolish(this);
    style()->polish(this);
  }
  if (watched == m_edit && event->type() == QEvent::KeyPress) {
    // The field says Return only over a whole amount; an empty field (the
    // tender set by a note or F8) or a trailing point still submits.
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Acceptable text is left to returnPressed, connected in the constructor; without this test
    // one key press would submit it twice.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !m_edit->hasAcceptableInput()) {
      emit submitted(m_edit->text());
    }
  }
  return QWidget::eventFilter(watched, event);
}

// The input already holds the raw result of the keystroke, while m_previous still holds the state
// before it. The formatter gets both and answers with the text and caret to show, which for a
// refused edit are the earlier ones.
void PosCashReceivedTextField::onUserEdit() {
  if (m_writing) return;
  const CurrencyEditValue proposed{m_edit->text(), m_edit->cursorPosition()};
  const CurrencyEditValue shown = CurrencyInputFormatter::formatEditUpdate(m_previous, proposed);
  // Must be worked out before remember() overwrites m_previous.
  const bool changed = shown.text != m_previous.text;
  // Setting the text moves the caret to the end for a moment; the flag keeps the caret handler
  // from storing that position.
  m_writing = true;
  // Left alone when the text already fits, since QLineEdit::setText also clears the undo history.
  if (shown.text != proposed.text) m_edit->setText(shown.text);
  m_edit->setCursorPosition(shown.caret);
  m_writing = false;
  remember();
  // Sent last, when text, caret and m_previous agree, so a slot may safely call setText(). An edit
  // that leaves the text as it was reports nothing.
  if (changed) emit amountChanged(CurrencyInputFormatter::parseAmount(shown.text));
}

void PosCashReceivedTextField::remember() { m_previous = {m_edit->text(), m_edit->cursorPosition()}; }

// The caret goes to the end, so typing continues after the written text, and remember() makes that
// text the base of the next edit.
void PosCashReceivedTextField::setText(const QString& text) {
  m_writing = true;
  m_edit->setText(text);
  m_edit->setCursorPosition(static_cast<int>(text.size()));
  m_writing = false;
  remember();
}

QString PosCashReceivedTextField::text() const { return m_edit->text(); }

void PosCashReceivedTextField::setCurrencySymbol(const QString& symbol) {
  m_symbol = symbol;
  m_prefix->setText(m_symbol + QLatin1Char(' '));
}

// isHidden() tells what showEndControls chose even while the window is not shown; isVisible()
// would be false then.
bool PosCashReceivedTextField::showsKeyboardMark() const { return !m_keyboardMark->isHidden(); }

// The two controls share the end of the row, and exactly one of them is switched on.
void PosCashReceivedTextField::showEndControls() {
  const bool empty = m_edit->text().isEmpty();
  m_clear->setVisible(!empty);
  m_keyboardMark->setVisible(empty);
}

void PosCashReceivedTextField::showEvent(QShowEvent* event) {
  // Placed in its window now: take that window's theme.
  if (Tokens::of(this).isDark != m_dark) applyLook();
  QWidget::showEvent(event);
}

// Reads the theme afresh and stores it in m_dark, which showEvent compares to decide whether a
// restyle is due.
void PosCashReceivedTextField::applyLook() {
  const bool dark = Tokens::of(this).isDark;
  m_dark = dark;
  const TextStyle amount = AppTextStyles::h3(dark).withSize(20).withWeight(700);
  m_edit->setFont(amount.font());
  m_prefix->setFont(amount.font());
  const QColor text = PanelParts::strongText(dark);
  const QColor muted = PanelParts::mutedText(dark);
  const QColor border = ThemeColors::controlOutline(dark);
  const QColor fill = PanelParts::fieldFill(dark);
  // The rules match the object names set in the constructor, so a renamed widget loses its look.
  // The focused rule depends on the property eventFilter sets.
  setStyleSheet(QStringLiteral("QWidget#cashReceivedField { background: %1; border: 1px solid %2;"
                               " border-radius: 12px; }"
                               "QWidget#cashReceivedField[focused=\"true\"] { border: 2px solid %3; }"
                               "QLineEdit#cashInput { background: transparent; border: none; padding: 0; color: %4; }"
                               "QLabel#cashPrefix { color: %5; background: transparent; }"
                               "QLabel#cashKeyBadge { color: %5; background: %6; border-radius: 5px;"
                               " padding: 2px 6px; font-size: 11px; font-weight: 700; }"
                               "QToolButton#cashClear { border: none; background: transparent; }")
                    .arg(fill.name(), border.name(), Tokens::light().brand.name(), text.name(), muted.name(),
                         ThemeColors::readOnlyFill(dark).name()));
  // The icon is drawn in the theme's muted colour, so a style sheet alone would not recolour it.
  m_clear->setIcon(LineIcons::icon(LineIcon::clearCircle, muted, 20));
}
