/*
 * Shows the business owner the base currency and the list of fixed exchange rates, and lets them
 * add, edit or delete a rate in bottom sheets. The screen builds its widgets once; render() then
 * refreshes them from the rate, business, sign-in and theme providers and chooses between the
 * denied, busy and content pages. A sheet never changes the cards itself: it calls the rate
 * notifier, and the cards follow when the provider's change triggers render(). The sheets' work
 * runs in detached coroutines that hold the sheet through a QPointer, because the user may close
 * it while a call is still running.
 */
#include "features/settings/presentation/screens/currency_settings_screen.h"

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/business/presentation/providers/business_provider.h"
#include "features/settings/presentation/providers/currency_rate_provider.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/app_bar_configurator.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/picker_keys.h"
#include "core/widgets/progress_ring.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <exception>

namespace {

// The colour is written with its alpha (#AARRGGBB), so half-transparent text styles keep their
// transparency in the style sheet.
void styleLabel(QLabel* label, const TextStyle& style) {
  label->setFont(style.font());
  label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(style.color.name(QColor::HexArgb)));
}

QString rateFieldText(double rate) { return NumberText::keepingPointZero(rate); }

// The longest leading part made of digits with at most one decimal point.
QString leadingDecimal(const QString& text) {
  // Every part of the pattern is optional, so it always matches, if need be with an empty text.
  // "12.5.3" gives "12.5", "7a" gives "7", and "-5" gives an empty text because the minus sign
  // stops the match at once.
  static const QRegularExpression pattern(QStringLiteral("^\\d*\\.?\\d*"));
  return pattern.match(text).captured(0);
}

QString entryLabel(const CurrencyInfo& info) {
  return info.flag + QStringLiteral("  ") + info.name + QStringLiteral(" (") + info.code + QStringLiteral(")");
}

// The currency picker: every catalogue entry but the base.
class CurrencyPicker : public SurfacePanel {
 public:
  // Builds one button per offered currency and closes with the chosen entry's position in
  // CurrencyUtils::supportedCurrencies(). That position counts the base currency too, although it
  // has no row here, so it can differ from the row number.
  CurrencyPicker(const QString& base, bool dark) : SurfacePanel(PanelParts::surface(dark), 20, true) {
    setObjectName(QStringLiteral("currencyPicker"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(0);
    column->addWidget(new DragHandle(dark, this), 0, Qt::AlignHCenter);
    column->addSpacing(12);
    column->addWidget(
        PanelParts::label(QStringLiteral("Select Currency"), AppTextStyles::h3(dark), this, Qt::AlignCenter));
    column->addSpacing(8);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* list = new QWidget();
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    const QList<CurrencyInfo>& all = CurrencyUtils::supportedCurrencies();
    for (int i = 0; i < all.size(); ++i) {
      const CurrencyInfo& info = all[i];
      // The base is left out because a rate from a currency to itself makes no sense; letter case
      // is ignored, so "usd" also leaves out "USD".
      if (info.code.compare(base, Qt::CaseInsensitive) == 0) continue;
      // The test is on the rows made so far, not on i: if the base is entry 0, the first visible
      // row has i = 1 and still gets no divider above it.
      if (!m_rows.isEmpty()) rows->addWidget(PanelParts::divider(dark, list));
      auto* row = new QPushButton(list);
      row->setObjectName(QStringLiteral("currencyPickerRow"));
      row->setAccessibleName(info.name + QStringLiteral(" (") + info.code + QStringLiteral(")"));
      row->setCursor(Qt::PointingHandCursor);
      row->setMinimumHeight(52);
      auto* line = new QHBoxLayout(row);
      line->setContentsMargins(12, 6, 12, 6);
      line->setSpacing(12);
      auto* flag = new QLabel(info.flag, row);
      QFont f = flag->font();
      f.setPixelSize(22);
      flag->setFont(f);
      auto* name = new QLabel(info.name, row);
      styleLabel(name, AppTextStyles::bodyLarge(dark));
      auto* code = new QLabel(info.code, row);
      styleLabel(code, AppTextStyles::bodyMedium(dark, true));
      // The labels cover most of the button, so they let the mouse through; hover and clicks then
      // reach the row itself.
      for (QLabel* l : {flag, name, code}) l->setAttribute(Qt::WA_TransparentForMouseEvents);
      line->addWidget(flag);
      line->addWidget(name, 1);
      line->addWidget(code);
      row->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; border-radius: 10px; }"
                                        "QPushButton:hover, QPushButton:focus { background: %1; }")
                             .arg(Tokens::withAlpha(Tokens::light().brand, 0.08).name(QColor::HexArgb)));
      // i is captured by value and is the catalogue index. With the base at index 0, clicking the
      // first visible row returns 1, which pick() looks up in the same list.
      QObject::connect(row, &QPushButton::clicked, this, [this, i] { OverlayHost::pop(this, i); });
      rows->addWidget(row);
      m_rows << row;
    }
    rows->addStretch(1);
    // Down and Up walk the currencies; the column reads as a list.
    list->setAccessibleName(QStringLiteral("Currencies"));
    // The key handler gets its own copy of this list, because the local one is gone when the
    // constructor returns.
    QList<QAbstractButton*> choices(m_rows.begin(), m_rows.end());
    PickerKeys::forRows(list, [choices] { return choices; });
    // The list was created without a parent; the scroll area takes ownership of it here.
    scroll->setWidget(list);
    scroll->setMinimumHeight(360);
    column->addWidget(scroll, 1);
    PanelParts::setTabChain(QList<QWidget*>(m_rows.begin(), m_rows.end()));
  }
  [[nodiscard]] const QList<QPushButton*>& rows() const { return m_rows; }

 private:
  QList<QPushButton*> m_rows;
};

}  // namespace

// The add / edit sheet of one rate.
class CurrencyRateSheet : public SurfacePanel {
 public:
  // A given rateToEdit turns the sheet into the edit form, with the target currency fixed and the
  // fields filled in; without one it is the add form. The mode is settled here for the sheet's
  // whole life. The widgets must all exist before the closing render(), which writes the target
  // text and the prefix.
  CurrencyRateSheet(ProviderContainer& container, QString base, std::optional<CurrencyRate> rateToEdit, bool dark)
      : SurfacePanel(PanelParts::surface(dark), 20, true),
        m_container(container),
        m_base(std::move(base)),
        m_edit(rateToEdit.has_value()),
        m_dark(dark) {
    setObjectName(QStringLiteral("currencyRateSheet"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 12, 24, 24);
    column->setSpacing(8);
    column->addWidget(new DragHandle(dark, this), 0, Qt::AlignHCenter);
    column->addSpacing(8);
    column->addWidget(
        PanelParts::label(m_edit ? QStringLiteral("Edit Exchange Rate") : QStringLiteral("Add Exchange Rate"),
                          AppTextStyles::h3(dark), this, Qt::AlignCenter));
    column->addWidget(
        PanelParts::label(QStringLiteral("Set fixed rate relative to base currency (") + m_base + QStringLiteral(")"),
                          AppTextStyles::bodyMedium(dark, true), this, Qt::AlignCenter, true));
    column->addSpacing(12);
    column->addWidget(PanelParts::label(QStringLiteral("Target Currency"), AppTextStyles::bodyMedium(dark), this));
    m_target = new QPushButton(this);
    m_target->setObjectName(QStringLiteral("targetCurrency"));
    m_target->setMinimumHeight(50);
    m_target->setAccessibleName(QStringLiteral("Target Currency"));
    column->addWidget(m_target);
    column->addSpacing(8);
    column->addWidget(PanelParts::label(QStringLiteral("Exchange Rate"), AppTextStyles::bodyMedium(dark), this));
    auto* field = new QWidget(this);
    field->setObjectName(QStringLiteral("rateFieldBox"));
    field->setStyleSheet(
        QStringLiteral("QWidget#rateFieldBox { background: %1; border: 1px solid %2; border-radius: 12px; }")
            .arg(PanelParts::fieldFill(dark).name(), PanelParts::neutralBorder(dark).name()));
    auto* fieldRow = new QHBoxLayout(field);
    fieldRow->setContentsMargins(14, 4, 14, 4);
    m_prefix = new QLabel(field);
    styleLabel(m_prefix, AppTextStyles::bodyLarge(dark, true));
    m_rate = new QLineEdit(field);
    m_rate->setObjectName(QStringLiteral("rateField"));
    m_rate->setPlaceholderText(QStringLiteral("e.g. 300.00"));
    m_rate->setAccessibleName(QStringLiteral("Exchange Rate"));
    m_rate->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_rate->setFrame(false);
    m_rate->setMinimumHeight(40);
    m_rate->setStyleSheet(
        QStringLiteral("QLineEdit { background: transparent; border: none; color: %1; font-size: 15px; }")
            .arg(PanelParts::strongText(dark).name()));
    auto* suffix = new QLabel(m_base, field);
    styleLabel(suffix, AppTextStyles::bodyLarge(dark, true));
    fieldRow->addWidget(m_prefix);
    fieldRow->addWidget(m_rate, 1);
    fieldRow->addWidget(suffix);
    column->addWidget(field);
    column->addSpacing(16);
    m_save = PanelParts::filledButton(m_edit ? QStringLiteral("Save Changes") : QStringLiteral("Add Currency"),
                                      Tokens::light().brand, this);
    m_save->setObjectName(QStringLiteral("saveRate"));
    m_save->setMinimumHeight(50);
    column->addWidget(m_save);

    // Removes whatever the user typed or pasted beyond a plain decimal number: "1.2." goes back to
    // "1.2". textEdited is not emitted by setText(), so the correction does not call this handler
    // again, and neither does the prefilled rate below.
    QObject::connect(m_rate, &QLineEdit::textEdited, this, [this](const QString& text) {
      const QString kept = leadingDecimal(text);
      if (kept != text) m_rate->setText(kept);
    });
    // In edit mode the click does nothing: the code tells the notifier which rate to update, so it
    // must stay the one the sheet was opened with.
    QObject::connect(m_target, &QPushButton::clicked, this, [this] {
      if (!m_edit) runDetached(pick(QPointer<CurrencyRateSheet>(this), m_base, m_dark), "[CurrencySettings] picker");
    });
    // The coroutine gets a QPointer instead of this, so it can tell after the save whether the
    // sheet still exists.
    QObject::connect(m_save, &QPushButton::clicked, this,
                     [this] { runDetached(submit(QPointer<CurrencyRateSheet>(this)), "[CurrencySettings] save"); });
    if (rateToEdit) {
      // For a code in the catalogue, name and symbol come from there and not from the stored rate,
      // so saving an edit writes the catalogue's values back. For an unknown code the rate's own
      // values are kept.
      m_selected = CurrencySettingsScreen::catalogueEntry(*rateToEdit);
      m_rate->setText(rateFieldText(rateToEdit->rate));
    }
    PanelParts::setTabChain({m_target, m_rate, m_save});
    render();
  }

  // Called by pick() with the currency the user chose. The selection has to be set before
  // render(), which reads it for the target text and the prefix.
  void choose(const CurrencyInfo& info) {
    m_selected = info;
    render();
  }
  [[nodiscard]] QLineEdit* rateField() const { return m_rate; }
  [[nodiscard]] QPushButton* targetBox() const { return m_target; }
  [[nodiscard]] QPushButton* saveButton() const { return m_save; }
  [[nodiscard]] std::optional<CurrencyInfo> selected() const { return m_selected; }
  [[nodiscard]] QString prefixText() const { return m_prefix->text(); }

 private:
  // Brings the target box and the prefix in line with m_selected, and must run after each change
  // of it. With USD selected, the prefix reads "1 USD = " and the base code stands behind the
  // field, so the number entered is the value of one target unit in base currency. With nothing
  // selected, the prefix is "1 Rate = " and the target text is muted.
  void render() {
    const QString text = m_selected ? entryLabel(*m_selected) : QStringLiteral("Select target currency");
    m_target->setText((m_edit ? QString() : QString()) + text + (m_edit ? QString() : QStringLiteral("   ⌄")));
    const QColor ink = m_selected ? PanelParts::strongText(m_dark) : PanelParts::mutedText(m_dark);
    m_target->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 0 14px; background: %1; color: %2;"
                                           " border: 1px solid %3; border-radius: 12px; font-size: 15px; }"
                                           "QPushButton:focus { border: 2px solid %4; }")
                                .arg(PanelParts::fieldFill(m_dark).name(), ink.name(),
                                     PanelParts::neutralBorder(m_dark).name(), Tokens::light().brand.name()));
    m_target->setCursor(m_edit ? Qt::ArrowCursor : Qt::PointingHandCursor);
    m_prefix->setText(QStringLiteral("1 ") + (m_selected ? m_selected->code : QStringLiteral("Rate")) +
                      QStringLiteral(" = "));
  }

  // Static, with its arguments taken by value, so that the coroutine keeps its own copies and does
  // not depend on a live sheet while the picker is open.
  static QCoro::Task<> pick(QPointer<CurrencyRateSheet> self, QString base, bool dark) {
    OverlayOptions options;
    options.title = QStringLiteral("Select Currency");
    options.maxWidth = 560;
    const std::optional<int> index =
        co_await OverlayHost::showBottomSheet<int>(self.data(), new CurrencyPicker(base, dark), options);
    // The sheet may have been destroyed while the picker was open, and the picker may have been
    // closed without a choice; in both cases the selection stays as it was.
    if (!self || !index) co_return;
    // The index is valid because the picker counted through this same unfiltered list.
    self->choose(CurrencyUtils::supportedCurrencies().at(*index));
  }

  // Checks the input, saves it through the notifier and closes the sheet on success. Up to the
  // first co_await the code runs directly inside the click, so self is still alive there; after
  // it, each use of self needs a new check. Both input checks return before the button is
  // disabled, so the user can correct the form and press again.
  static QCoro::Task<> submit(QPointer<CurrencyRateSheet> self) {
    if (!self->m_selected) {
      AppToast::showError(QStringLiteral("Please select a target currency."));
      co_return;
    }
    bool ok = false;
    const double value = self->m_rate->text().toDouble(&ok);
    // Empty text and a lone "." fail to parse, while "0" parses but is not greater than 0. Writing
    // the test as !(value > 0) would also turn away a NaN, which compares false with everything.
    // ".5" is accepted as 0.5.
    if (!ok || !(value > 0)) {
      AppToast::showError(QStringLiteral("Please enter a valid rate greater than 0."));
      co_return;
    }
    CurrencyRate rate;
    rate.code = self->m_selected->code;
    rate.symbol = self->m_selected->symbol;
    rate.name = self->m_selected->name;
    rate.rate = value;
    // Copied before the await, because the success message needs it even if the sheet is gone by
    // then.
    const bool edit = self->m_edit;
    // The shared pointer keeps the notifier alive until the save has finished, whatever happens to
    // the sheet.
    auto notifier = self->m_container.readShared(currencyRateProvider);
    // Disabled while the call runs, so that a second click cannot send the same rate twice.
    self->m_save->setEnabled(false);
    std::exception_ptr failure;
    try {
      if (edit) {
        co_await notifier->updateCurrencyRate(rate);
      } else {
        co_await notifier->addCurrencyRate(rate);
      }
    } catch (...) {
      failure = std::current_exception();
    }
    if (failure) {
      // The message appears even when the sheet has been closed, since the user would not learn of
      // the failure otherwise. An open sheet stays open with its entries and gets its button back
      // for another try.
      AppToast::showError(QStringLiteral("Error saving exchange rate: ") + ErrorText::userMessage(failure));
      if (self) self->m_save->setEnabled(true);
      co_return;
    }
    // Reached only after a successful save. A sheet the user closed earlier needs no dismissing,
    // but the success message is still shown.
    if (self) OverlayHost::dismiss(self);
    AppToast::showSuccess(edit ? QStringLiteral("Exchange rate updated.") : QStringLiteral("Exchange rate added."));
  }

  // Held by reference, so the container must outlive the sheet.
  ProviderContainer& m_container;
  QString m_base;
  bool m_edit;
  // The theme as it was when the sheet opened; render() uses it each time, so an open sheet does
  // not change its colours.
  bool m_dark;
  // Empty in the add form until a currency is picked, and submit() refuses to save until then. In
  // the edit form it is set from the start.
  std::optional<CurrencyInfo> m_selected;
  QPushButton* m_target = nullptr;
  QLabel* m_prefix = nullptr;
  QLineEdit* m_rate = nullptr;
  QPushButton* m_save = nullptr;
};

namespace {

// "Delete Exchange Rate": Cancel or Delete, which deletes and closes.
class DeleteRateSheet : public SurfacePanel {
 public:
  // Takes the code by value and keeps it, so the sheet does not depend on the card or the rate it
  // was opened from. The code appears in the question and is what remove() passes to the notifier.
  DeleteRateSheet(ProviderContainer& container, QString code, bool dark)
      : SurfacePanel(PanelParts::surface(dark), 20, true), m_container(container), m_code(std::move(code)) {
    setObjectName(QStringLiteral("deleteRateSheet"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 12, 24, 24);
    column->setSpacing(12);
    column->addWidget(new DragHandle(dark, this), 0, Qt::AlignHCenter);
    column->addWidget(new IconBadge(LineIcon::trash, Tokens::light().danger,
                                    Tokens::withAlpha(Tokens::light().danger, 0.12), 56, 26, true, this),
                      0, Qt::AlignHCenter);
    column->addWidget(
        PanelParts::label(QStringLiteral("Delete Exchange Rate"), AppTextStyles::h3(dark), this, Qt::AlignCenter));
    column->addWidget(PanelParts::label(QStringLiteral("Are you sure you want to delete the exchange rate for ") +
                                            m_code +
                                            QStringLiteral("? This will prevent new documents from using this rate."),
                                        AppTextStyles::bodyMedium(dark, true), this, Qt::AlignCenter, true));
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(12);
    auto* cancel = PanelParts::outlinedButton(QStringLiteral("Cancel"), PanelParts::neutralBorder(dark),
                                              PanelParts::strongText(dark), this);
    cancel->setObjectName(QStringLiteral("deleteCancel"));
    m_delete = PanelParts::filledButton(QStringLiteral("Delete"), Tokens::light().danger, this);
    m_delete->setObjectName(QStringLiteral("deleteConfirm"));
    buttons->addWidget(cancel, 1);
    buttons->addWidget(m_delete, 1);
    column->addLayout(buttons);
    QObject::connect(cancel, &QPushButton::clicked, this, [this] { OverlayHost::dismiss(this); });
    QObject::connect(m_delete, &QPushButton::clicked, this,
                     [this] { runDetached(remove(QPointer<DeleteRateSheet>(this)), "[CurrencySettings] delete"); });
    PanelParts::setTabChain({cancel, m_delete});
  }

 private:
  // Follows the same pattern as CurrencyRateSheet::submit(): everything needed after the await is
  // taken out of the sheet first, and self is tested again before each later use.
  static QCoro::Task<> remove(QPointer<DeleteRateSheet> self) {
    // A copy, because the success message names the code after the sheet, and m_code with it, may
    // be gone.
    const QString code = self->m_code;
    auto notifier = self->m_container.readShared(currencyRateProvider);
    // Prevents a second delete call for the same code while the first is running; only a failure
    // enables the button again.
    self->m_delete->setEnabled(false);
    std::exception_ptr failure;
    try {
      co_await notifier->deleteCurrencyRate(code);
    } catch (...) {
      failure = std::current_exception();
    }
    if (failure) {
      AppToast::showError(QStringLiteral("Error deleting exchange rate: ") + ErrorText::userMessage(failure));
      if (self) self->m_delete->setEnabled(true);
      co_return;
    }
    if (self) OverlayHost::dismiss(self);
    AppToast::showSuccess(QStringLiteral("Exchange rate for ") + code + QStringLiteral(" deleted."));
  }

  ProviderContainer& m_container;
  QString m_code;
  QPushButton* m_delete = nullptr;
};

// Shows a sheet and waits until it closes. The result is ignored because the sheets do their own
// saving or deleting and report the outcome themselves. The title is taken by value so that it
// lives in the coroutine and not with the caller.
QCoro::Task<> openSheet(QPointer<QWidget> context, QWidget* sheet, QString title) {
  OverlayOptions options;
  options.title = std::move(title);
  options.maxWidth = 560;
  (void)co_await OverlayHost::showBottomSheet<bool>(context.data(), sheet, options);
}

}  // namespace

// build() has to come first, since render() writes into the widgets it creates. The four watches
// match the providers render() reads: rates, business status, signed-in user and theme. The last
// call fills the page at once instead of waiting for the first change.
CurrencySettingsScreen::CurrencySettingsScreen(ProviderContainer& container, AppRouter& router, QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router) {
  setObjectName(QStringLiteral("currencySettingsScreen"));
  build();
  m_ratesWatch = container.listen(currencyRateProvider, [this] { render(); });
  m_businessWatch = container.listen(businessProvider, [this] { render(); });
  m_authWatch = container.listen(authProvider, [this] { render(); });
  m_themeWatch = container.listen(themeProvider, [this] { render(); });
  render();
}

CurrencySettingsScreen::~CurrencySettingsScreen() = default;

// Read anew on each call, so every render() follows the current theme, whereas a sheet keeps the
// value it was given on opening.
bool CurrencySettingsScreen::isDark() const { return AppTheme::isDark(m_container.read(themeProvider).state()); }

// Creates the fixed widgets once. Most colours and all texts that depend on the state are left to
// render(), so a theme or data change needs no rebuilding.
void CurrencySettingsScreen::build() {
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(0, 0, 0, 0);
  page->setSpacing(0);
  AppBarSettings bar;
  bar.title = QStringLiteral("Multi-Currency Settings");
  page->addWidget(new AppBarConfigurator(m_container, bar, this));
  auto* stackHolder = new QWidget(this);
  // The order in which pages are added fixes their index: 0 is the denied page, 1 the busy ring, 2
  // the scrolling content. render() selects the last two by number, so a page inserted between
  // them would shift what it shows.
  m_stack = new QStackedLayout(stackHolder);
  page->addWidget(stackHolder, 1);

  m_denied = new QWidget(stackHolder);
  auto* deniedColumn = new QVBoxLayout(m_denied);
  deniedColumn->addStretch(1);
  auto* deniedTitle = new QLabel(QStringLiteral("Access Denied"), m_denied);
  deniedTitle->setObjectName(QStringLiteral("accessDenied"));
  deniedTitle->setAlignment(Qt::AlignCenter);
  styleLabel(deniedTitle, AppTextStyles::h2(false));
  auto* deniedText = new QLabel(QStringLiteral("Only the business owner can manage exchange rates."), m_denied);
  deniedText->setAlignment(Qt::AlignCenter);
  styleLabel(deniedText, AppTextStyles::bodyMedium(false, true));
  deniedColumn->addWidget(deniedTitle);
  deniedColumn->addWidget(deniedText);
  deniedColumn->addStretch(2);
  m_stack->addWidget(m_denied);

  m_busy = new ProgressRing(QStringLiteral("Saving"), stackHolder);
  m_stack->addWidget(m_busy);

  auto* scroll = new QScrollArea(stackHolder);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Created without a parent; setWidget() further down hands it to the scroll area, which then
  // owns it.
  m_content = new QWidget();
  m_content->setObjectName(QStringLiteral("currencyContent"));
  auto* column = new QVBoxLayout(m_content);
  column->setContentsMargins(20, 20, 20, 20);
  column->setSpacing(0);

  m_baseCard = new QFrame(m_content);
  m_baseCard->setObjectName(QStringLiteral("baseCard"));
  auto* baseColumn = new QVBoxLayout(m_baseCard);
  baseColumn->setContentsMargins(20, 18, 20, 18);
  baseColumn->setSpacing(6);
  m_baseHeading = new QLabel(QStringLiteral("Primary Base Currency"), m_baseCard);
  m_baseCode = new QLabel(m_baseCard);
  m_baseCode->setObjectName(QStringLiteral("baseCode"));
  m_baseText = new QLabel(QStringLiteral("All sales metrics, reports, and calculations are kept in your base currency. "
                                         "You can add foreign currencies with fixed rates to issue documents to "
                                         "international clients."),
                          m_baseCard);
  m_baseText->setWordWrap(true);
  baseColumn->addWidget(m_baseHeading);
  baseColumn->addWidget(m_baseCode);
  baseColumn->addWidget(m_baseText);
  column->addWidget(m_baseCard);
  column->addSpacing(24);

  auto* header = new QHBoxLayout();
  m_ratesHeading = new QLabel(QStringLiteral("Exchange Rates"), m_content);
  header->addWidget(m_ratesHeading, 1);
  m_addRate = PanelParts::textButton(QStringLiteral("+  Add Rate"), Tokens::light().brand, m_content);
  m_addRate->setObjectName(QStringLiteral("addRate"));
  m_addRate->setAccessibleName(QStringLiteral("Add Rate"));
  // An empty optional opens the sheet as the add form.
  connect(m_addRate, &QPushButton::clicked, this, [this] { showCurrencyRateBottomSheet(std::nullopt); });
  header->addWidget(m_addRate);
  column->addLayout(header);
  column->addSpacing(12);

  m_empty = new QFrame(m_content);
  m_empty->setObjectName(QStringLiteral("emptyRates"));
  auto* emptyColumn = new QVBoxLayout(m_empty);
  emptyColumn->setContentsMargins(20, 28, 20, 28);
  emptyColumn->setSpacing(8);
  emptyColumn->addWidget(new IconBadge(LineIcon::dollarCircle, Tokens::light().brand,
                                       Tokens::withAlpha(Tokens::light().brand, 0.1), 56, 28, true, m_empty),
                         0, Qt::AlignHCenter);
  auto* emptyTitle = new QLabel(QStringLiteral("No Exchange Rates Configured"), m_empty);
  // render() finds this label by its object name to give it the larger style; renaming it here
  // alone would make it look like the text below it.
  emptyTitle->setObjectName(QStringLiteral("emptyTitle"));
  emptyTitle->setAlignment(Qt::AlignCenter);
  auto* emptyText = new QLabel(QStringLiteral("Tap \"Add Rate\" to enable foreign currency invoicing."), m_empty);
  emptyText->setObjectName(QStringLiteral("emptyText"));
  emptyText->setAlignment(Qt::AlignCenter);
  emptyText->setWordWrap(true);
  emptyColumn->addWidget(emptyTitle);
  emptyColumn->addWidget(emptyText);
  column->addWidget(m_empty);

  // Starts empty; render() puts the rate cards in here, in the order of the state's list.
  m_list = new QVBoxLayout();
  m_list->setSpacing(12);
  column->addLayout(m_list);
  // Takes up the spare height, so that a short list stays at the top instead of being spread over
  // the page.
  column->addStretch(1);
  scroll->setWidget(m_content);
  m_stack->addWidget(scroll);
}

namespace {

// One rate: flag, title, rate line, edit and delete.
class RateCard : public QFrame {
 public:
  // Builds only the frame of a card. It keeps no rate: render() sets the texts, the colours and
  // the button connections from outside, which is why the widgets are public members.
  explicit RateCard(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("rateCard"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 12, 12);
    row->setSpacing(14);
    flag = new QLabel(this);
    QFont f = flag->font();
    f.setPixelSize(30);
    flag->setFont(f);
    row->addWidget(flag);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    title = new QLabel(this);
    title->setObjectName(QStringLiteral("rateTitle"));
    line = new QLabel(this);
    line->setObjectName(QStringLiteral("rateLine"));
    texts->addWidget(title);
    texts->addWidget(line);
    row->addLayout(texts, 1);
    edit = PanelParts::iconButton(LineIcon::document, QStringLiteral("Edit"), Tokens::light().brand, 40, 20, this);
    edit->setObjectName(QStringLiteral("editRate"));
    remove = PanelParts::iconButton(LineIcon::trash, QStringLiteral("Delete"), Tokens::light().danger, 40, 20, this);
    remove->setObjectName(QStringLiteral("deleteRate"));
    row->addWidget(edit);
    row->addWidget(remove);
  }
  QLabel* flag;
  QLabel* title;
  QLabel* line;
  QPushButton* edit;
  QPushButton* remove;
};

}  // namespace

// Brings the whole page in line with the providers and may run at any time after build(). It
// settles access first, then the busy or content page, then colours and texts, and last the cards.
// The content is refreshed even behind the busy ring, so it is up to date when the ring goes away.
void CurrencySettingsScreen::render() {
  const bool dark = isDark();
  const AuthState& auth = m_container.read(authProvider).state();
  // With nobody signed in there is no role to compare, so the page counts as denied.
  const bool owner = auth.user && auth.user->role == QStringLiteral("business_owner");
  if (!owner) {
    m_stack->setCurrentWidget(m_denied);
    // Leaves the content as it was, unseen behind the denied page; the next render() for an owner
    // refreshes it in full.
    return;
  }
  const CurrencyRateNotifier& notifier = m_container.read(currencyRateProvider);
  const CurrencyRateState& state = notifier.state();
  // Besides the loading of rates, a running change to the business also hides the content, so no
  // rate can be edited from the cards meanwhile.
  const bool busy = state.isLoading || m_container.read(businessProvider).state().status == BusinessStatus::submitting;
  m_stack->setCurrentIndex(busy ? 1 : 2);
  const QString base = notifier.baseCurrency();

  m_content->setStyleSheet(
      QStringLiteral("QWidget#currencyContent { background: %1; }").arg(Tokens::css(ThemeColors::plainPage(dark))));
  m_baseCard->setStyleSheet(
      QStringLiteral("QFrame#baseCard { background: %1; border: 1px solid %2; border-radius: 16px; }")
          .arg(Tokens::withAlpha(Tokens::light().brand, dark ? 0.18 : 0.08).name(QColor::HexArgb),
               Tokens::withAlpha(Tokens::light().brand, 0.35).name(QColor::HexArgb)));
  styleLabel(m_baseHeading, AppTextStyles::bodySmall(dark).withColor(Tokens::light().brand));
  TextStyle big = AppTextStyles::h1(dark);
  styleLabel(m_baseCode, big);
  m_baseCode->setText(base + QStringLiteral(" (") + CurrencyUtils::getSymbol(base) + QStringLiteral(")"));
  styleLabel(m_baseText, AppTextStyles::bodyMedium(dark, true));
  styleLabel(m_ratesHeading, AppTextStyles::h3(dark));
  m_empty->setStyleSheet(QStringLiteral("QFrame#emptyRates { border: 1px dashed %1; border-radius: 16px; }")
                             .arg(PanelParts::neutralBorder(dark).name()));
  for (QLabel* l : m_empty->findChildren<QLabel*>()) {
    styleLabel(l, l->objectName() == QStringLiteral("emptyTitle") ? AppTextStyles::bodyLarge(dark)
                                                                  : AppTextStyles::bodyMedium(dark, true));
  }
  // Only the placeholder is switched here; with no rates, the loops below also remove the
  // remaining cards.
  m_empty->setVisible(state.rates.isEmpty());

  // Cards kept per code, updated in place and put in the list's order.
  QHash<QString, QWidget*> kept;
  // The hash has no usable order, so the display order is collected separately.
  QList<QWidget*> order;
  for (const CurrencyRate& rate : state.rates) {
    // Upper case makes "usd" and "USD" the same card, and editButton() and deleteButton() look
    // cards up in the same way.
    const QString key = rate.code.toUpper();
    // If a code occurs twice, the first rate gets the card and the later one is skipped; two
    // entries for one card would otherwise put it into the order twice.
    if (kept.contains(key)) continue;
    // A missing key gives a null pointer. The cast holds because only RateCard objects are ever
    // put into m_cards.
    auto* card = static_cast<RateCard*>(m_cards.value(key));
    if (!card) {
      card = new RateCard(m_content);
      const QString code = rate.code;
      // A card lives through many updates, so the button keeps just the key and looks the rate up
      // when clicked. A rate captured here would still open the sheet with the old number after an
      // edit. If the code is no longer in the list, nothing opens.
      connect(card->edit, &QPushButton::clicked, this, [this, key] {
        for (const CurrencyRate& r : m_container.read(currencyRateProvider).state().rates) {
          if (r.code.toUpper() == key) {
            showCurrencyRateBottomSheet(r);
            return;
          }
        }
      });
      // Connected only when the card is created; doing it for reused cards as well would open one
      // more sheet per click after each render().
      connect(card->remove, &QPushButton::clicked, this, [this, code] { showDeleteConfirmation(code); });
    }
    // Flag and name come from the catalogue if it knows the code, while the code itself is shown
    // as the rate has it.
    const CurrencyInfo info = catalogueEntry(rate);
    card->flag->setText(info.flag);
    card->title->setText(info.name + QStringLiteral(" (") + rate.code + QStringLiteral(")"));
    card->line->setText(rateLine(rate, base));
    card->setAccessibleName(card->title->text() + QStringLiteral(", ") + card->line->text());
    styleLabel(card->title, AppTextStyles::bodyLarge(dark));
    styleLabel(card->line, AppTextStyles::bodyMedium(dark, true));
    card->setStyleSheet(QStringLiteral("QFrame#rateCard { background: %1; border: 1px solid %2; border-radius: 14px; }")
                            .arg(PanelParts::surface(dark).name(), PanelParts::neutralBorder(dark).name()));
    kept.insert(key, card);
    order << card;
  }
  // Cards whose code left the list are removed. deleteLater() waits for the event loop, so a card
  // is not destroyed while one of its own signals is still being handled.
  for (auto it = m_cards.begin(); it != m_cards.end(); ++it) {
    if (!kept.contains(it.key())) it.value()->deleteLater();
  }
  // Must come after the loop above, which still needs the old cards to find the ones that were
  // dropped.
  m_cards = kept;
  // Each card is taken out and put back at its target position. If the layout holds EUR, USD and
  // the state says USD, EUR, the first step moves USD to position 0 and the second leaves EUR at
  // 1. The positions before i are already final, so later steps do not disturb them.
  for (int i = 0; i < order.size(); ++i) {
    m_list->removeWidget(order[i]);
    m_list->insertWidget(i, order[i]);
    // A widget created under a parent that is already visible stays hidden until it is shown.
    order[i]->show();
  }
  // Kept for cardTitles() and cardRateLines(), which report the cards from top to bottom.
  m_order = order;
}

// Finds the catalogue entry for a rate, ignoring letter case. A code the catalogue lacks still
// gives a usable entry, made from the rate's own symbol and name with a globe as its flag, so
// callers need no case for "not found".
CurrencyInfo CurrencySettingsScreen::catalogueEntry(const CurrencyRate& rate) {
  for (const CurrencyInfo& info : CurrencyUtils::supportedCurrencies()) {
    if (info.code.compare(rate.code, Qt::CaseInsensitive) == 0) return info;
  }
  return CurrencyInfo{rate.code, rate.symbol, rate.name, QStringLiteral("🌍")};
}

QString CurrencySettingsScreen::rateLine(const CurrencyRate& rate, const QString& base) {
  return QStringLiteral("1 ") + rate.code + QStringLiteral(" = ") + QString::number(rate.rate, 'f', 4) +
         QStringLiteral(" ") + base;
}

void CurrencySettingsScreen::showCurrencyRateBottomSheet(std::optional<CurrencyRate> rateToEdit) {
  // Taken before rateToEdit is moved into the sheet, as the title below still depends on it.
  const bool edit = rateToEdit.has_value();
  auto* sheet = new CurrencyRateSheet(m_container, m_container.read(currencyRateProvider).baseCurrency(),
                                      std::move(rateToEdit), isDark());
  runDetached(openSheet(QPointer<QWidget>(this), sheet,
                        edit ? QStringLiteral("Edit Exchange Rate") : QStringLiteral("Add Exchange Rate")),
              "[CurrencySettings] rate sheet");
}

// Nothing is deleted here: the sheet receives its own copy of the code and calls the notifier only
// when the user confirms.
void CurrencySettingsScreen::showDeleteConfirmation(const QString& code) {
  runDetached(openSheet(QPointer<QWidget>(this), new DeleteRateSheet(m_container, code, isDark()),
                        QStringLiteral("Delete Exchange Rate")),
              "[CurrencySettings] delete sheet");
}

// This and the next query look at the page the stack is showing, so they reflect the last render()
// and not a provider change that has yet to reach it.
bool CurrencySettingsScreen::isAccessDenied() const { return m_stack->currentWidget() == m_denied; }
bool CurrencySettingsScreen::isBusy() const { return m_stack->currentWidget() == m_busy; }
QString CurrencySettingsScreen::baseText() const { return m_baseCode->text(); }
// isHidden() looks at the widget's own flag. isVisible() would also be false whenever the screen
// itself or the content page is not showing.
bool CurrencySettingsScreen::showsEmptyState() const { return !m_empty->isHidden(); }

// Goes through m_order rather than m_cards, so the titles come in display order and match
// cardRateLines() position by position.
QStringList CurrencySettingsScreen::cardTitles() const {
  QStringList titles;
  for (QWidget* w : m_order) titles << static_cast<RateCard*>(w)->title->text();
  return titles;
}

QStringList CurrencySettingsScreen::cardRateLines() const {
  QStringList lines;
  for (QWidget* w : m_order) lines << static_cast<RateCard*>(w)->line->text();
  return lines;
}

// Accepts the code in any letter case and gives null when there is no card for it. The button
// belongs to its card, so the pointer must not be kept beyond a render() that drops the code.
QPushButton* CurrencySettingsScreen::editButton(const QString& code) const {
  auto* card = static_cast<RateCard*>(m_cards.value(code.toUpper()));
  return card ? card->edit : nullptr;
}

// The same lookup and the same limited lifetime as for editButton().
QPushButton* CurrencySettingsScreen::deleteButton(const QString& code) const {
  auto* card = static_cast<RateCard*>(m_cards.value(code.toUpper()));
  return card ? card->remove : nullptr;
}
