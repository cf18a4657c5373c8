/*
 * Supplies the shared pieces as free functions that build a widget or report an outcome, plus the
 * inline notice. A confirmation runs through three steps: confirm builds the dialog and awaits the
 * overlay, a button pops the overlay with true or false, and the coroutine resumes with that
 * answer. Outcomes take two routes with the same enum: snack goes to the root host, while
 * SheetNotice shows the text inside its own sheet.
 */
#include "features/cash_drawer/presentation/widgets/cash_account_parts.h"

#include "features/auth/presentation/providers/auth_provider.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/global_keys.h"
#include "core/utils/responsive_layout.h"
#include "core/widgets/app_icon_button.h"
#include "core/widgets/centred_column.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

class ConfirmationDialog : public SurfacePanel {
 public:
  // The confirmation is read only during construction and no reference to it is kept, so it need
  // not outlive this call.
  ConfirmationDialog(const CashAccountParts::Confirmation& c, bool isDark)
      : SurfacePanel(PanelParts::surface(isDark), 20, false) {
    setObjectName(QStringLiteral("movementConfirmation"));
    setMinimumWidth(360);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 22, 24, 18);
    column->setSpacing(10);
    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(new IconView(c.icon, c.danger ? TextColors::error(isDark) : Tokens::light().brand, 26, this));
    header->addWidget(PanelParts::label(c.title, AppTextStyles::h3(isDark), this), 1);
    column->addLayout(header);
    for (const QString& line : c.lines) {
      auto* label = PanelParts::label(line, AppTextStyles::bodyMedium(isDark), this, Qt::AlignLeft, true);
      label->setObjectName(QStringLiteral("confirmationLine"));
      column->addWidget(label);
    }
    // An empty notice or note adds no widget at all, so the column's spacing leaves no gap for it.
    if (!c.notice.isEmpty()) {
      auto* box = new SurfacePanel(Tokens::withAlpha(Tokens::light().brand, isDark ? 0.2 : 0.08), 10, false, this);
      auto* boxColumn = new QVBoxLayout(box);
      boxColumn->setContentsMargins(12, 10, 12, 10);
      auto* notice = PanelParts::label(c.notice, AppTextStyles::bodySmall(isDark).withColor(Tokens::light().brand), box,
                                       Qt::AlignLeft, true);
      notice->setObjectName(QStringLiteral("confirmationNotice"));
      boxColumn->addWidget(notice);
      column->addWidget(box);
    }
    if (!c.note.isEmpty()) {
      column->addWidget(PanelParts::label(c.note, AppTextStyles::bodySmall(isDark, true), this, Qt::AlignLeft, true));
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    // Without a label m_cancel stays null, and the tab chain below is skipped. The one remaining
    // button still answers true.
    if (!c.cancelLabel.isEmpty()) {
      m_cancel = PanelParts::textButton(c.cancelLabel, PanelParts::mutedText(isDark), this);
      m_cancel->setMinimumHeight(40);
      buttons->addWidget(m_cancel);
      connect(m_cancel, &QPushButton::clicked, this, [this] { OverlayHost::pop(this, false); });
    }
    m_confirm =
        PanelParts::filledButton(c.confirmLabel, c.danger ? Tokens::light().danger : Tokens::light().brand, this);
    m_confirm->setObjectName(QStringLiteral("confirmButton"));
    m_confirm->setDefault(true);
    m_confirm->setMinimumHeight(40);
    buttons->addWidget(m_confirm);
    column->addLayout(buttons);
    connect(m_confirm, &QPushButton::clicked, this, [this] { OverlayHost::pop(this, true); });
    if (m_cancel) PanelParts::setTabChain({m_cancel, m_confirm});
  }

 protected:
  // The focus is requested on the next turn of the event loop, once the show handling is over; set
  // right here, it could be lost to focus changes still under way. The timer is tied to the dialog
  // and the button is held weakly, so closing the dialog at once does no harm. The confirming
  // button gets the focus even when it is the red one.
  void showEvent(QShowEvent* event) override {
    SurfacePanel::showEvent(event);
    QPointer<QWidget> first(m_confirm);
    QTimer::singleShot(0, this, [first] {
      if (first) first->setFocus(Qt::OtherFocusReason);
    });
  }

 private:
  QPushButton* m_cancel = nullptr;
  QPushButton* m_confirm = nullptr;
};

}  // namespace

namespace CashAccountParts {

// False when nobody is signed in. The roles are compared exactly, including case.
bool ownerOrAdmin(ProviderContainer& container) {
  const std::optional<UserModel>& user = container.read(authProvider).state().user;
  return user && (user->role == QLatin1String("business_owner") || user->role == QLatin1String("admin"));
}

QWidget* restrictedPage(ProviderContainer& container, const QString& line, bool isDark, QWidget* parent) {
  auto* page = new QWidget(parent);
  page->setObjectName(QStringLiteral("accessRestricted"));
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  CustomAppBarOptions bar;
  bar.title = QStringLiteral("Access Restricted");
  column->addWidget(new CustomAppBar(container, bar, page));
  auto* text = PanelParts::label(line, AppTextStyles::bodyMedium(isDark, true), nullptr, Qt::AlignCenter, true);
  text->setObjectName(QStringLiteral("restrictedText"));
  // The stretch gives this column all the height below the app bar, so the padlock and line are
  // centred in what remains of the page.
  column->addWidget(
      CentredColumn::build(page, {new IconView(LineIcon::padlock, PanelParts::mutedText(isDark), 56), text}), 1);
  return page;
}

QWidget* appBar(ProviderContainer& container, const QString& title, const QString& actionName, LineIcon icon,
                const QString& actionObjectName, QWidget* owner, std::function<void()> onAction) {
  CustomAppBarOptions bar;
  bar.title = title;
  // Held weakly because the click handler may run after the owner has been destroyed.
  QPointer<QWidget> alive(owner);
  const QColor iconColor = PanelParts::strongText(PanelParts::isDark(owner));
  // The action is a factory that the bar may call after this function has returned. It therefore
  // captures by value, as references to the parameters would dangle.
  bar.actions = makeAppBarActions({[=]() -> QWidget* {
    auto* button = new AppIconButton(actionName, icon, iconColor, 40, 22);
    button->setObjectName(actionObjectName);
    QObject::connect(button, &QAbstractButton::clicked, button, [alive, onAction] {
      // An empty callback is allowed and makes the button do nothing.
      if (alive && onAction) onAction();
    });
    return button;
  }});
  return new CustomAppBar(container, bar, owner);
}

// The content follows the area's width, but not below its own minimum. With the horizontal bar
// switched off, anything wider than the area is cut off at the side, so the content must be able
// to shrink.
QScrollArea* scrollArea(QWidget* content, bool centred, QWidget* parent) {
  auto* scroll = new QScrollArea(parent);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->viewport()->setAutoFillBackground(false);
  QWidget* held = centred ? new ResponsiveContentWrapper(content) : content;
  // The scroll area takes ownership of the held widget here, and with it the content.
  scroll->setWidget(held);
  held->setAutoFillBackground(false);  // setWidget turns it on
  return scroll;
}

// Without a root host the message is dropped silently, so a caller cannot learn from here whether
// it was shown.
void snack(const QString& text, Outcome outcome) {
  SnackBarHost* host = scaffoldMessengerKey.currentState();
  if (!host) return;
  SnackBar bar;
  bar.text = text;
  bar.durationMs = 4000;
  // There is no default case, so compilers can warn when an outcome is added without a colour.
  switch (outcome) {
    case Outcome::success:
      bar.background = ThemeColors::Palette::Vivid::kGreen600;
      break;
    case Outcome::failure:
      bar.background = ThemeColors::Palette::Vivid::kRed500;
      break;
    case Outcome::refusal:
      bar.background = ThemeColors::Palette::kAmber600;
      break;
  }
  host->showSnackBar(bar);
}

// The confirmation is taken by value so that it stays in the coroutine's frame while the dialog is
// open, whatever the caller does with its own.
QCoro::Task<bool> confirm(QWidget* context, Confirmation confirmation) {
  OverlayOptions options;
  options.title = confirmation.title;
  options.maxWidth = 460;
  auto* dialog = new ConfirmationDialog(confirmation, PanelParts::isDark(context));
  const std::optional<bool> answer = co_await OverlayHost::showDialog<bool>(context, dialog, options);
  // The answer is absent when the dialog closes without either button. That counts as a no, so a
  // movement goes ahead only after an explicit yes.
  co_return answer.value_or(false);
}

}  // namespace CashAccountParts

// Starts hidden and takes no room in the sheet until say() gives it a text.
SheetNotice::SheetNotice(bool isDark, QWidget* parent) : QLabel(parent), m_dark(isDark) {
  setObjectName(QStringLiteral("sheetNotice"));
  setWordWrap(true);
  setAccessibleName(QStringLiteral("Notice"));
  hide();
}

// Only a refusal is amber; the other outcomes use the error colour. The style is applied anew on
// each call because the outcome may differ from the last one.
void SheetNotice::say(const QString& text, CashAccountParts::Outcome outcome) {
  const QColor color = outcome == CashAccountParts::Outcome::refusal
                           ? TextColors::onSurface(Tokens::light().warning, m_dark)
                           : TextColors::error(m_dark);
  AppTextStyles::bodySmall(m_dark).withColor(color).withWeight(600).applyTo(this);
  setText(text);
  // The accessible name stays "Notice", and the changing text goes into the description for
  // assistive technology.
  setAccessibleDescription(text);
  // An empty text hides the line just as clear() does.
  PanelParts::showWhen(this, !text.isEmpty());
}

void SheetNotice::clear() {
  setText(QString());
  PanelParts::showWhen(this, false);
}
