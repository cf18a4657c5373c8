/*
 * Builds a terms field with a formatting toolbar, template chips and a template sheet around a
 * shared controller. The controller holds the value that counts: typing goes through
 * syncFromField() into it, and what it makes of the text comes back through showValue(). The
 * toolbar, Clear All and the templates change the controller first and let its signal update the
 * field. m_syncing keeps the two directions from setting each other off. Template picking runs in
 * coroutines that hold the editor by QPointer, as it may be gone before a dialog is answered.
 */
#include "core/widgets/smart_terms_editor.h"

#include "core/providers/detached_task.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/mouse_horizontal_scroll.h"
#include "core/widgets/multi_line_tab.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/smart_list_text_editing_controller.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

const QColor& kTermsRed = ThemeColors::Palette::kRed500;

QString lines(std::initializer_list<const char*> parts) {
  QStringList out;
  for (const char* p : parts) out << QString::fromUtf8(p);
  return out.join(QLatin1Char('\n'));
}

// 14.5 pixels at 96 dpi are 10.875 points; the size goes in as points because QFont takes pixel
// sizes as whole numbers. The field and lineHeight() both use this font, so the height worked out
// for the field follows a change made here.
QFont fieldFont() {
  QFont f = AppTextStyles::bodyMedium(false).font();
  f.setPointSizeF(14.5 * 72.0 / 96.0);  // 14.5 logical pixels
  return f;
}

QFrame* toolbarDivider(bool dark, QWidget* parent) {
  auto* line = new QFrame(parent);
  line->setFixedSize(1, 20);
  line->setStyleSheet(QStringLiteral("background: %1;").arg(PanelParts::neutralBorder(dark).name()));
  return line;
}

// "Insert Template?": "Cancel" or "Insert".
class InsertConfirmDialog : public SurfacePanel {
 public:
  InsertConfirmDialog(const QString& message, bool dark) : SurfacePanel(PanelParts::surface(dark), 20, false) {
    setObjectName(QStringLiteral("insertTemplateDialog"));
    setMaximumWidth(400);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 20);
    layout->setSpacing(12);
    layout->addWidget(PanelParts::label(QStringLiteral("Insert Template?"), AppTextStyles::h3(dark), this));
    layout->addWidget(PanelParts::label(message, AppTextStyles::bodyMedium(dark, true), this, Qt::AlignLeft, true));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = PanelParts::textButton(QStringLiteral("Cancel"), AppTextStyles::bodyMedium(dark, true).color, this);
    auto* insert = PanelParts::filledButton(QStringLiteral("Insert"), Tokens::light().brand, this);
    buttons->addWidget(cancel);
    buttons->addWidget(insert);
    layout->addSpacing(4);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, [this] { OverlayHost::pop(this, false); });
    connect(insert, &QPushButton::clicked, this, [this] { OverlayHost::pop(this, true); });
  }
};

// One template of the sheet: title, description, chevron.
class TemplateCard : public QPushButton {
 public:
  TemplateCard(const TermsTemplate& t, bool dark, QWidget* parent) : QPushButton(parent) {
    setObjectName(QStringLiteral("templateCard"));
    setAccessibleName(t.title);
    setAccessibleDescription(t.desc);
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(QStringLiteral("QPushButton#templateCard { background: %1; border: 1px solid %2; border-radius: 12px;"
                                 " text-align: left; padding: 0; }"
                                 "QPushButton#templateCard:hover { border-color: %3; }"
                                 "QPushButton#templateCard:focus { border: 2px solid %3; }")
                      .arg(ThemeColors::raisedTile(dark).name(), PanelParts::neutralBorder(dark).name(),
                           Tokens::light().brand.name()));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 12, 10, 12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = PanelParts::label(
        t.title, AppTextStyles::bodyMedium(dark).withSize(14).withWeight(700).withColor(PanelParts::strongText(dark)),
        this);
    auto* desc = PanelParts::label(t.desc, AppTextStyles::bodySmall(dark, true), this, Qt::AlignLeft, true);
    // The labels lie on top of the button, so the mouse has to pass through them for the card
    // itself to get the hover and the click.
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    desc->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(title);
    texts->addWidget(desc);
    row->addLayout(texts, 1);
    row->addWidget(new IconView(LineIcon::chevronRight, AppTextStyles::bodySmall(dark, true).color, 18, this));
    setMinimumHeight(64);
  }
  // The button has no text or icon of its own, so QPushButton's hint would not account for the
  // labels; the layout's does.
  [[nodiscard]] QSize sizeHint() const override { return layout()->sizeHint(); }
};

// A clicked card pops its template's text as a QString, the type openTemplateSheetOf() waits for,
// while the close button dismisses the sheet without handing a text over. The template list is
// read in the constructor and not kept.
class TemplateSheet : public SurfacePanel {
 public:
  TemplateSheet(const QList<TermsTemplate>& templates, bool custom, bool dark)
      : SurfacePanel(PanelParts::surface(dark), 20, true) {
    setObjectName(QStringLiteral("templateSheet"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 10, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new DragHandle(dark, this), 0, Qt::AlignHCenter);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(20, 12, 12, 12);
    header->addWidget(
        PanelParts::label(custom ? QStringLiteral("Quick Payment Templates") : QStringLiteral("Quick Terms Templates"),
                          AppTextStyles::h3(dark), this),
        1);
    QPushButton* close =
        PanelParts::iconButton(LineIcon::close, QStringLiteral("Close"), PanelParts::strongText(dark), 36, 20, this);
    connect(close, &QPushButton::clicked, this, [this] { OverlayHost::dismiss(this); });
    header->addWidget(close);
    layout->addLayout(header);
    layout->addWidget(PanelParts::divider(dark, this));

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);  // the cards take the focus
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("templateList"));
    list->setStyleSheet(QStringLiteral("QWidget#templateList { background: transparent; }"));
    auto* cards = new QVBoxLayout(list);
    cards->setContentsMargins(16, 12, 16, 16);
    cards->setSpacing(10);
    for (const TermsTemplate& t : templates) {
      auto* card = new TemplateCard(t, dark, list);
      // Copied into the handler, since t refers into a list the sheet does not own.
      const QString content = t.content;
      connect(card, &QPushButton::clicked, this, [this, content] { OverlayHost::pop(this, content); });
      cards->addWidget(card);
    }
    cards->addStretch(1);
    scroll->setWidget(list);
    scroll->viewport()->setAutoFillBackground(false);
    layout->addWidget(scroll, 1);
  }
};

}  // namespace

ToolbarButton::ToolbarButton(LineIcon icon, const QString& label, bool isDark, std::function<void()> action,
                             QWidget* parent)
    : QToolButton(parent) {
  setIcon(LineIcons::icon(icon, ThemeColors::bodyText(isDark), 20));
  setIconSize(QSize(20, 20));
  setToolTip(label);
  setAccessibleName(label);
  setText(label);
  setToolButtonStyle(Qt::ToolButtonIconOnly);
  setFixedSize(34, 34);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  // The transparent 2px border holds the room for the focus ring, so the icon does not shift when
  // the ring takes on its colour. %1 is the brand colour and %2 the hover fill, though %2 comes
  // first in the sheet.
  setStyleSheet(
      QStringLiteral("QToolButton { background: transparent; border: 2px solid transparent; border-radius: 8px; }"
                     "QToolButton:hover { background: %2; }"
                     "QToolButton:focus { border-color: %1; }")
          .arg(Tokens::light().brand.name(), Tokens::rgba(ThemeColors::quietHover())));
  // The action must hold a callable: an empty std::function throws std::bad_function_call on the
  // click.
  connect(this, &QToolButton::clicked, this, [action = std::move(action)] { action(); });
}

// Built on the first call and kept for the rest of the run, so references to it stay valid. The
// texts start their lines with "1. " or "• ", markers the list patterns know, so Enter after an
// inserted template carries its list on: the three lines of "Net 14 Days" are followed by "4. ".
const QList<TermsTemplate>& SmartTermsEditor::builtInTemplates() {
  static const QList<TermsTemplate> list = {
      {QStringLiteral("Net 14 Days"), QStringLiteral("Standard payment term requiring settlement within 2 weeks."),
       lines({"1. All payments should be made within 14 days of the invoice date.",
              "2. Goods once sold are not returnable.",
              "3. Late payments will incur an interest charge of 2% per month."})},
      {QStringLiteral("Net 30 Days"), QStringLiteral("Professional payment term standard for business contracts."),
       lines({"1. Payment is strictly due within 30 calendar days from the invoice date.",
              "2. Please mention the invoice number as the payment reference.",
              "3. For any billing inquiries, contact us at accounts@yourbusiness.com."})},
      {QStringLiteral("No Returns Final Sale"),
       QStringLiteral("Policy stating that all sales are final with no returns."),
       lines({"• All transactions and sales are final.",
              "• Goods once delivered cannot be returned, exchanged, or refunded.",
              "• Damaged items must be reported within 24 hours of delivery for evaluation."})},
      {QStringLiteral("Milestone-based Design"),
       QStringLiteral("Ideal for software, branding, and creative design contracts."),
       lines({"• Work will commence only after the initial security deposit is received.",
              "• All design iterations are limited to a maximum of 3 revision rounds.",
              "• Intellectual property is transferred to the client upon 100% full payment settlement."})},
      {QStringLiteral("Contractor 50% Deposit"),
       QStringLiteral("Perfect for construction, physical trades, and home renovations."),
       lines({"1. An upfront deposit of 50% is required before work or materials procurement begins.",
              "2. A milestone payment of 40% is due mid-project, and the remaining 10% upon final hand-over.",
              "3. The client is responsible for obtaining all necessary municipal permits.",
              "4. Safe and unhindered access to the project site must be provided during working hours."})},
      {QStringLiteral("Consulting & Retainer"),
       QStringLiteral("Designed for advisers, professionals, and marketing agencies."),
       lines({"• Retainer fees are invoiced monthly in advance and are strictly non-refundable.",
              "• Unused monthly hours do not roll over to subsequent cycles unless agreed in writing.",
              "• Out-of-pocket expenses (travel, third-party software) will be billed at cost with receipt proofs."})},
      {QStringLiteral("Wholesale B2B Supply"),
       QStringLiteral("Perfect for raw suppliers, distributors, and factory wholesalers."),
       lines({"1. Minimum Order Quantity (MOQ) requirements apply as per the quotation details.",
              "2. Ownership and title of physical goods transfer to the buyer only after 100% payment clearance.",
              "3. Delivery times are estimates; supplier is not liable for carrier or transit delays.",
              "4. Claims for shortages or transit defects must be submitted in writing within 3 business days."})},
      {QStringLiteral("Due Upon Receipt (COD)"),
       QStringLiteral("Used for direct deliveries, rapid services, or retail transactions."),
       lines({"• Payment is strictly due immediately upon receipt of goods or practical service delivery.",
              "• Accepted payment methods: Visa/Mastercard credit cards, bank wire, or cash.",
              "• Service supply may be suspended instantly if immediate payment is not rendered."})},
      {QStringLiteral("SaaS & Subscriptions"),
       QStringLiteral("Recurring billing, automated payments, and software licensing."),
       lines({"1. Subscriptions auto-renew monthly unless cancelled at least 7 days before the next renewal date.",
              "2. Non-payment will result in automated portal account suspension after a 5-day grace period.",
              "3. Technical support is governed under standard Service Level Agreements (SLA)."})},
  };
  return list;
}

// m_controller is read from m_params because params has been moved from by then; this relies on
// m_params being declared first in the class, as members are initialised in declaration order. The
// controller may be null: the widget is built all the same, and the toolbar's line operations and
// Clear All do nothing.
SmartTermsEditor::SmartTermsEditor(Params params, QWidget* parent)
    : QWidget(parent), m_params(std::move(params)), m_controller(m_params.controller) {
  setObjectName(QStringLiteral("smartTermsEditor"));
  const bool dark = m_params.isDark;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);

  auto* header = new QHBoxLayout;
  auto* caption = PanelParts::label(m_params.label, AppTextStyles::bodyMedium(dark).withWeight(600), this);
  header->addWidget(caption, 1);
  m_clearAll = PanelParts::textButton(QStringLiteral("Clear All"), kTermsRed, this);
  m_clearAll->setFont(AppTextStyles::bodySmall(dark).withSize(13).withWeight(600).font());
  m_clearAll->setStyleSheet(m_clearAll->styleSheet() + QStringLiteral("QPushButton { padding: 2px 6px; }"));
  connect(m_clearAll, &QPushButton::clicked, this, [this] { clearAll(); });
  header->addWidget(m_clearAll);
  layout->addLayout(header);

  // Template chips, while the field is empty.
  auto* chipRow = new QWidget;
  auto* chips = new QHBoxLayout(chipRow);
  chips->setContentsMargins(0, 0, 0, 0);
  chips->setSpacing(8);
  for (const TermsTemplate& t : effectiveTemplates()) {
    auto* chip = new QPushButton(PanelParts::shownText(t.title), chipRow);
    chip->setAccessibleName(t.title);
    chip->setObjectName(QStringLiteral("templateChip"));
    chip->setToolTip(t.desc);
    chip->setAccessibleDescription(t.desc);
    chip->setCursor(Qt::PointingHandCursor);
    chip->setFont(AppTextStyles::bodySmall(dark).withSize(13).withWeight(600).font());
    chip->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3;"
                                       " border-radius: 15px; padding: 5px 12px; }"
                                       "QPushButton:focus { border: 2px solid %2; }")
                            .arg(ThemeColors::argb(Tokens::light().brand, 20), Tokens::light().brand.name(),
                                 ThemeColors::argb(Tokens::light().brand, 80)));
    const QString content = t.content;
    connect(chip, &QPushButton::clicked, this,
            [this, content] { runDetached(insertTemplate(content), "terms editor"); });
    chips->addWidget(chip);
  }
  chips->addStretch(1);
  m_chips = new MouseHorizontalScroll(chipRow, {}, this);
  m_chips->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  layout->addWidget(m_chips);

  // The editor box: toolbar, then the field.
  m_box = new QFrame(this);
  m_box->setObjectName(QStringLiteral("termsBox"));
  auto* box = new QVBoxLayout(m_box);
  box->setContentsMargins(1, 1, 1, 1);
  box->setSpacing(0);
  auto* toolRow = new QWidget;
  auto* tools = new QHBoxLayout(toolRow);
  tools->setContentsMargins(6, 4, 6, 4);
  tools->setSpacing(2);
  // Captures by reference, which holds because it is called within the constructor; the action
  // itself is moved on into the button. m_toolbarButtons takes the buttons in the order they are
  // shown.
  const auto addTool = [&](LineIcon icon, const QString& label, std::function<void()> action) {
    auto* b = new ToolbarButton(icon, label, dark, std::move(action), toolRow);
    tools->addWidget(b);
    m_toolbarButtons.append(b);
  };
  // Pattern and prefix belong together: the prefix must match the pattern, or a second click would
  // put the marker back instead of taking it away. A numbered line starts at "1. " whatever stands
  // above it; higher numbers come from Enter.
  addTool(LineIcon::listBullet, QStringLiteral("Bullet List"),
          [this] { toggleLinePrefix(SmartListPatterns::bulletToggle(), QStringLiteral("• ")); });
  addTool(LineIcon::listNumber, QStringLiteral("Numbered List"),
          [this] { toggleLinePrefix(SmartListPatterns::numberToggle(), QStringLiteral("1. ")); });
  addTool(LineIcon::square, QStringLiteral("Checklist"),
          [this] { toggleLinePrefix(SmartListPatterns::checkToggle(), QStringLiteral("✓ ")); });
  tools->addWidget(toolbarDivider(dark, toolRow));
  addTool(LineIcon::indent, QStringLiteral("Indent Line"), [this] { indentLine(); });
  addTool(LineIcon::layers, QStringLiteral("Clear Line Format"), [this] { clearLineFormatting(); });
  tools->addWidget(toolbarDivider(dark, toolRow));
  auto* templatesButton = new QToolButton(toolRow);
  templatesButton->setText(QStringLiteral("Templates"));
  templatesButton->setIcon(LineIcons::icon(LineIcon::document, Tokens::light().brand, 16));
  templatesButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  templatesButton->setFocusPolicy(Qt::StrongFocus);
  templatesButton->setCursor(Qt::PointingHandCursor);
  templatesButton->setFont(AppTextStyles::bodySmall(dark).withSize(13).withWeight(600).font());
  templatesButton->setStyleSheet(
      QStringLiteral("QToolButton { color: %1; background: transparent; border: 2px solid transparent;"
                     " border-radius: 8px; padding: 4px 6px; }"
                     "QToolButton:focus { border-color: %1; }")
          .arg(Tokens::light().brand.name()));
  connect(templatesButton, &QToolButton::clicked, this, [this] { runDetached(openTemplateSheet(), "terms editor"); });
  tools->addWidget(templatesButton);
  m_toolbarButtons.append(templatesButton);
  tools->addStretch(1);
  auto* toolScroll = new MouseHorizontalScroll(toolRow, {}, m_box);
  toolScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  box->addWidget(toolScroll);
  box->addWidget(PanelParts::divider(dark, m_box));

  m_field = new QTextEdit(m_box);
  m_field->setObjectName(QStringLiteral("termsField"));
  m_field->setAcceptRichText(false);
  m_field->setPlaceholderText(m_params.hintText);
  m_field->setAccessibleName(m_params.label);
  MultiLineTab::apply(m_field);
  m_field->setFont(fieldFont());
  m_field->setFrameShape(QFrame::NoFrame);
  m_field->setStyleSheet(QStringLiteral("QTextEdit, QTextEdit:focus { border: none; background: transparent;"
                                        " color: %1; padding: 4px 8px; }")
                             .arg(PanelParts::strongText(dark).name()));
  m_field->viewport()->setAutoFillBackground(false);
  m_field->installEventFilter(this);
  box->addWidget(m_field);
  layout->addWidget(m_box);
  layout->addStretch(1);
  // fitHeight() fixes the field's height to its content, and this keeps a parent layout from
  // stretching the editor beyond its own hint.
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

  if (m_controller) {
    connect(m_controller, &SmartListTextEditingController::valueChanged, this, [this] {
      // Covers changes by the toolbar, the templates and other users of the controller. While
      // syncFromField() stores a value the flag is set, and that function decides by itself
      // whether the field needs an update.
      if (!m_syncing) showValue();
    });
  }
  // One key press can raise both signals. Each reads the field's whole state, so the later one
  // finds the controller already holding it and stops.
  connect(m_field, &QTextEdit::textChanged, this, [this] { syncFromField(); });
  connect(m_field, &QTextEdit::cursorPositionChanged, this, [this] { syncFromField(); });
  showValue();
  // Needed although showValue() ends with it, as showValue() returns early without a controller.
  refresh();
}

QWidget* SmartTermsEditor::templateChips() const { return m_chips; }

// A list given in the parameters wins even when it is empty, which leaves the editor without
// chips; the built-in one stands in when none was given.
const QList<TermsTemplate>& SmartTermsEditor::effectiveTemplates() const {
  return m_params.templates ? *m_params.templates : builtInTemplates();
}

// The factor 1.5 has to match the 150 percent that showValue() sets on the blocks. The fraction is
// cut off: a font height of 19 gives 28.
int SmartTermsEditor::lineHeight() const { return static_cast<int>(QFontMetricsF(fieldFont()).height() * 1.5); }

// The maximum wins over the minimum: a minimum of 10 with a maximum of 6 gives 6 and 6. Without a
// maximum the field may grow with its text.
std::pair<int, std::optional<int>> SmartTermsEditor::lineLimits() const {
  if (m_params.maxLines) return {std::min(m_params.minLines, *m_params.maxLines), m_params.maxLines};
  return {m_params.minLines, std::nullopt};
}

void SmartTermsEditor::syncFromField() {
  if (m_syncing || !m_controller) return;
  const QTextCursor cursor = m_field->textCursor();
  TextEditingValue next{m_field->toPlainText(), -1, -1};
  // Until the field first has the focus, the caret goes in from here as -1, which the line
  // operations take as no line to work on. Once m_hadCaret is set the position is still read after
  // the focus has gone, for instance to a toolbar button, as those take the focus on a click.
  if (m_hadCaret || m_field->hasFocus()) {
    m_hadCaret = true;
    next.selectionBase = cursor.anchor();
    next.selectionExtent = cursor.position();
  }
  const bool textChanged = next.text != m_controller->text();
  // A caret move without a text change is stored too, because continueList() measures the next
  // Enter against the caret held in the controller.
  if (!textChanged && next == m_controller->value()) return;
  m_syncing = true;
  m_controller->setValue(next);
  m_syncing = false;
  // The continuation changed the text: show what the controller holds.
  if (!(m_controller->value() == next)) showValue();
  if (textChanged) changed();
}

void SmartTermsEditor::showValue() {
  if (!m_controller) return;
  const TextEditingValue& value = m_controller->value();
  // The edits below raise the field's own signals; the flag keeps syncFromField() from storing a
  // half-finished state, such as the new text with the old caret. It ends up cleared whatever it
  // was before, so a caller cannot count on it staying set.
  m_syncing = true;
  const QString shown = m_field->toPlainText();
  if (shown != value.text) {
    // One replacement of the part that differs, so undo keeps working.
    int head = 0;
    // Say the field holds "1. a" and a line break, and the controller has added "2. " to that: the
    // common head is 5, the tail 0, and just "2. " goes in at 5.
    const int maxHead = static_cast<int>(std::min(shown.size(), value.text.size()));
    while (head < maxHead && shown[head] == value.text[head]) ++head;
    // The tail may not reach into the head: from "aa" to "aaa" the head takes 2 and leaves 0 for
    // the tail, so one "a" is inserted at 2. Without the bound the tail would count the same
    // letters again and the selection would run backwards.
    int tail = 0;
    while (tail < maxHead - head && shown[shown.size() - 1 - tail] == value.text[value.text.size() - 1 - tail]) ++tail;
    QTextCursor c(m_field->document());
    c.setPosition(head);
    c.setPosition(static_cast<int>(shown.size()) - tail, QTextCursor::KeepAnchor);
    c.insertText(value.text.mid(head, value.text.size() - head - tail));
  }
  // Line height 1.5 throughout.
  QTextCursor all(m_field->document());
  all.select(QTextCursor::Document);
  QTextBlockFormat spacing;
  spacing.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
  all.mergeBlockFormat(spacing);
  // A value without a caret leaves the field's own where it is. Otherwise the base becomes the
  // anchor and the extent the moving end, so a selection keeps its direction. Both are clamped, as
  // a value set from elsewhere may point past the text and QTextCursor refuses such a position.
  if (value.selectionBase >= 0) {
    QTextCursor c = m_field->textCursor();
    const int length = static_cast<int>(value.text.size());
    c.setPosition(std::clamp(value.selectionBase, 0, length));
    c.setPosition(std::clamp(value.selectionExtent, 0, length), QTextCursor::KeepAnchor);
    m_field->setTextCursor(c);
  }
  m_syncing = false;
  refresh();
}

void SmartTermsEditor::changed() {
  // Called after edits that start in the editor. A value that other code sets on the controller
  // reaches the field through valueChanged() but is not reported here.
  if (m_params.onChanged && m_controller) m_params.onChanged(m_controller->text());
  refresh();
}

void SmartTermsEditor::refresh() {
  const bool empty = !m_controller || m_controller->text().isEmpty();
  m_clearAll->setVisible(!empty);
  m_chips->setVisible(empty);
  const bool focused = m_field->hasFocus();
  m_box->setStyleSheet(
      QStringLiteral("QFrame#termsBox { background: %1; border: %2px solid %3; border-radius: 12px; }")
          .arg(PanelParts::surface(m_params.isDark).name())
          .arg(focused ? 2 : 1)
          .arg(focused ? Tokens::light().brand.name() : PanelParts::neutralBorder(m_params.isDark).name()));
  fitHeight();
}

void SmartTermsEditor::fitHeight() {
  const auto [least, most] = lineLimits();
  const int lh = lineHeight();
  // With a document margin of 4 this comes to 18. The 8 equals the 4px of padding the field's
  // style sets above and below, so a change to one calls for a change to the other.
  const int chrome = 8 + 2 * static_cast<int>(m_field->document()->documentMargin()) + 2;
  const int contentLines = std::max(1, static_cast<int>(std::ceil(m_field->document()->size().height() / lh)));
  // With limits of 3 and 8, a count of 1 gives 3, 5 gives 5 and 12 gives 8, after which the text
  // scrolls inside the field.
  int shown = std::max(least, contentLines);
  if (most) shown = std::min(shown, *most);
  m_field->setFixedHeight(shown * lh + chrome);
}

bool SmartTermsEditor::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_field && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
    // The first focus puts a real caret in place of -1 even though the text is the same, so the
    // toolbar has a line to work on before anything is typed.
    if (event->type() == QEvent::FocusIn && !m_hadCaret) {
      m_hadCaret = true;
      syncFromField();
    }
    refresh();
  }
  if (watched == m_field && event->type() == QEvent::Resize) fitHeight();
  return QWidget::eventFilter(watched, event);
}

// Works on the controller's value, not on the field's cursor. setValue() brings the result into
// the field through valueChanged(), and changed() then tells onChanged; without a caret nothing is
// stored or reported.
void SmartTermsEditor::toggleLinePrefix(const QRegularExpression& pattern, const QString& prefix) {
  if (!m_controller) return;
  const auto next = SmartListTextEditingController::toggleLinePrefix(m_controller->value(), pattern, prefix);
  if (!next) return;
  m_controller->setValue(*next);
  changed();
}

void SmartTermsEditor::indentLine() { toggleLinePrefix(SmartListPatterns::indentToggle(), QStringLiteral("  ")); }

void SmartTermsEditor::clearLineFormatting() {
  if (!m_controller) return;
  const auto next = SmartListTextEditingController::clearLineFormatting(m_controller->value());
  if (!next) return;
  m_controller->setValue(*next);
  changed();
}

void SmartTermsEditor::clearAll() {
  if (!m_controller) return;
  m_controller->clear();
  changed();
}

// Not a coroutine itself: it hands a QPointer to a static one, so nothing after a suspension
// relies on this. The text travels by value, because a reference could be gone by the time the
// dialog is answered.
QCoro::Task<> SmartTermsEditor::insertTemplate(QString content) {
  return insertTemplateOf(QPointer<SmartTermsEditor>(this), std::move(content));
}

QCoro::Task<> SmartTermsEditor::insertTemplateOf(QPointer<SmartTermsEditor> editor, QString content) {
  if (!editor) co_return;
  const QString message = editor->m_params.replaceConfirmMessage.value_or(
      QStringLiteral("This will replace your current terms & conditions with the selected template. Are you sure?"));
  OverlayOptions options;
  options.title = QStringLiteral("Insert Template?");
  const std::optional<bool> insert = co_await OverlayHost::showDialog<bool>(
      editor, new InsertConfirmDialog(message, editor->m_params.isDark), options);
  // The editor may have been destroyed while the dialog was open, so the pointer is tested before
  // it is used for the controller. A missing answer counts as no.
  if (!editor || !insert.value_or(false) || !editor->m_controller) co_return;
  // setText() puts the caret at the end, and valueChanged() has filled the field before the focus
  // moves there, so typing goes on after the template.
  editor->m_controller->setText(content);
  editor->changed();
  editor->m_field->setFocus(Qt::OtherFocusReason);
}

QCoro::Task<> SmartTermsEditor::openTemplateSheet() { return openTemplateSheetOf(QPointer<SmartTermsEditor>(this)); }

QCoro::Task<> SmartTermsEditor::openTemplateSheetOf(QPointer<SmartTermsEditor> editor) {
  if (!editor) co_return;
  OverlayOptions options;
  options.heightFactor = 0.6;
  options.minHeightFactor = 0.4;
  options.maxDragHeightFactor = 0.85;
  const bool custom = editor->m_params.templates.has_value();
  // TemplateSheet spells the same two titles in its header, chosen by the same flag; keep both
  // places alike.
  options.title = custom ? QStringLiteral("Quick Payment Templates") : QStringLiteral("Quick Terms Templates");
  const std::optional<QString> picked = co_await OverlayHost::showBottomSheet<QString>(
      editor, new TemplateSheet(editor->effectiveTemplates(), custom, editor->m_params.isDark), options);
  if (!editor || !picked) co_return;
  // The pick still has to be confirmed: insertTemplateOf() asks its question as a second step and
  // tests the editor again, since another wait lies in between.
  co_await insertTemplateOf(editor, *picked);
}
