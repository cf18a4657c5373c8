/*
 * Stacks an icon, a title, a message and an optional retry button in one centred column. The
 * constructor does all the building; the texts are not kept separately, so title() and message()
 * read them back from the labels. The widget is its own accessible name's source: screen readers
 * get the title.
 */
#include "features/reports/presentation/widgets/report_message.h"

#include "core/theme/app_text_styles.h"
#include "core/widgets/app_button.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"

#include <QLabel>
#include <QVBoxLayout>

ReportMessage::ReportMessage(const QString& title, const QString& message, std::function<void()> onRetry, bool isDark,
                             QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("reportMessage"));
  setAccessibleName(title);
  // The vertical Maximum policy caps the widget at its size hint, so spare height in the parent's
  // layout goes elsewhere.
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 32, 24, 32);
  column->setSpacing(10);
  column->addWidget(new IconView(LineIcon::document, PanelParts::mutedText(isDark), 52, this), 0, Qt::AlignHCenter);
  m_title = PanelParts::label(title, AppTextStyles::h3(isDark), this, Qt::AlignCenter, true);
  m_title->setObjectName(QStringLiteral("reportMessageTitle"));
  m_message = PanelParts::label(message, AppTextStyles::bodyMedium(isDark, true), this, Qt::AlignCenter, true);
  m_message->setObjectName(QStringLiteral("reportMessageText"));
  column->addWidget(m_title);
  column->addWidget(m_message);
  // An empty std::function tests false here; m_retry then stays null, which callers of
  // retryButton() must allow for.
  if (onRetry) {
    AppButtonOptions retry;
    retry.label = QStringLiteral("Try again");
    retry.height = 50;
    retry.borderRadius = 12;
    retry.isDark = isDark;
    retry.onPressed = std::move(onRetry);
    m_retry = new AppButton(std::move(retry), this);
    m_retry->setMinimumWidth(180);
    column->addSpacing(8);
    column->addWidget(m_retry, 0, Qt::AlignHCenter);
  }
}

QString ReportMessage::title() const { return m_title->text(); }

QString ReportMessage::message() const { return m_message->text(); }
