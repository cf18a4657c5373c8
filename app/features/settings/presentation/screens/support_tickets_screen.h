#pragma once

// "/support-tickets": the signed-in user's support tickets (the first ten the
// back end returns) and the form for a new one. Below 600 logical pixels the
// tickets are a column of expandable cards; from 600 a 360-wide list with a
// detail pane. The refresh button of the app bar and F5 load the list again.
//
// The new-ticket form stays open while it is sent and closes only once the
// ticket was created, so a failed submission keeps what was typed.

#include "features/settings/data/models/support_ticket_model.h"

#include "core/providers/provider.h"

#include <QColor>
#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class AppRouter;
class AsyncView;
class CustomTextField;
class QLabel;
class QPushButton;
class QVBoxLayout;
class SupportTicketForm;

namespace support_ui {
class TicketCard;
class TicketRow;
class TicketDetail;
}  // namespace support_ui

class SupportTicketsScreen : public QWidget {
  Q_OBJECT

 public:
  SupportTicketsScreen(ProviderContainer& container, AppRouter& router, QWidget* parent = nullptr);
  ~SupportTicketsScreen() override;

  // "Mar 5, 2025" in Sri Lanka time; a text that is no date is shown as it is.
  [[nodiscard]] static QString formatDateString(const QString& text);
  // The priority colour of the list and the detail ("high" red, "medium" amber,
  // else blue grey) and of the form's choice ("high" red, "medium" light amber,
  // else brand blue).
  [[nodiscard]] static QColor priorityColor(const QString& priority);
  [[nodiscard]] static QColor formPriorityColor(const QString& priority);

  // What the page shows, for tests.
  [[nodiscard]] bool isWide() const { return m_wide; }
  // "loading", "empty" or "list" (narrow); "wide".
  [[nodiscard]] QString shownBody() const;
  // Subjects in the order shown (cards or rows).
  [[nodiscard]] QStringList shownSubjects() const;
  // The selected ticket's id (wide layout), empty without one.
  [[nodiscard]] QString selectedId() const;
  [[nodiscard]] bool showsDetailPlaceholder() const;
  [[nodiscard]] QWidget* detailPane() const;
  [[nodiscard]] QPushButton* newTicketButton() const { return m_fab; }
  [[nodiscard]] QPushButton* refreshButton() const { return m_refresh; }
  // The card (narrow) or row (wide) of a ticket, or none.
  [[nodiscard]] QWidget* ticketWidget(const QString& id) const;
  [[nodiscard]] bool isExpanded(const QString& id) const;
  // The open new-ticket form, or none.
  [[nodiscard]] SupportTicketForm* openForm() const { return m_form; }

  void showCreateTicketDialog();
  void refresh();

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void build();
  void render();
  void renderNarrow();
  void renderWide();
  void select(const QString& id);
  void placeFab();
  [[nodiscard]] bool isDark() const;

  ProviderContainer& m_container;
  AppRouter& m_router;
  Subscription m_supportWatch;
  Subscription m_themeWatch;
  bool m_started = false;
  bool m_wide = false;
  std::optional<SupportTicketModel> m_selected;

  QPushButton* m_refresh = nullptr;
  AsyncView* m_body = nullptr;
  QWidget* m_empty = nullptr;
  QWidget* m_cardsScroll = nullptr;
  QWidget* m_cardsPage = nullptr;
  QVBoxLayout* m_cards = nullptr;
  QWidget* m_widePage = nullptr;
  QWidget* m_listPanel = nullptr;
  QLabel* m_listHeading = nullptr;
  QVBoxLayout* m_rows = nullptr;
  QWidget* m_vline = nullptr;
  QWidget* m_placeholder = nullptr;
  support_ui::TicketDetail* m_detail = nullptr;
  QHash<QString, support_ui::TicketCard*> m_cardById;
  QHash<QString, support_ui::TicketRow*> m_rowById;
  QList<QWidget*> m_shownOrder;
  QPushButton* m_fab = nullptr;
  QPointer<SupportTicketForm> m_form;
};

// The new-ticket form: in a bottom sheet on a phone, a centred dialog from 600.
class SupportTicketForm : public QWidget {
  Q_OBJECT

 public:
  SupportTicketForm(ProviderContainer& container, bool inDialog, bool dark, QWidget* parent = nullptr);

  [[nodiscard]] QWidget* subjectField() const;
  [[nodiscard]] QWidget* messageField() const;
  [[nodiscard]] QString subjectError() const;
  [[nodiscard]] QString messageError() const;
  [[nodiscard]] QPushButton* priorityButton(const QString& priority) const;
  [[nodiscard]] QPushButton* submitButton() const { return m_submit; }
  [[nodiscard]] QPushButton* cancelButton() const { return m_cancel; }
  [[nodiscard]] QString priority() const { return m_priority; }
  void setSubject(const QString& text);
  void setMessage(const QString& text);
  [[nodiscard]] QString subjectText() const;
  [[nodiscard]] QString messageText() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void choose(const QString& priority);
  static QCoro::Task<> submit(QPointer<SupportTicketForm> self);

  ProviderContainer& m_container;
  bool m_inDialog;
  bool m_dark;
  QString m_priority = QStringLiteral("medium");
  CustomTextField* m_subject = nullptr;
  CustomTextField* m_message = nullptr;
  QHash<QString, QPushButton*> m_choices;
  QPushButton* m_submit = nullptr;
  QPushButton* m_cancel = nullptr;
};
