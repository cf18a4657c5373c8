#pragma once

// The job's remarks card, its staff-only internal notes card, and the two
// tabs of money and audit log. A notes card shows the text, or a placeholder
// without one, and edits it in place; "Save" hands the trimmed text on. The
// tabs keep the chosen tab while they are given a new job or history.

#include "features/repairs/data/models/repair_history_model.h"
#include "features/repairs/data/models/repair_model.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QListView;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QStandardItemModel;
class QTabBar;
class QVBoxLayout;

class RepairNotesCard : public QWidget {
 public:
  enum class Kind { remarks, internal };

  RepairNotesCard(Kind kind, std::optional<QString> text, bool isDark, std::function<void(const QString&)> onSave,
                  QWidget* parent = nullptr);

  // What view mode shows: the text, or the placeholder.
  [[nodiscard]] QString shownText() const;
  [[nodiscard]] bool isEditing() const;
  [[nodiscard]] QPushButton* editButton() const { return m_edit; }
  [[nodiscard]] QPlainTextEdit* editor() const { return m_editor; }
  [[nodiscard]] QPushButton* saveButton() const { return m_save; }
  [[nodiscard]] QPushButton* cancelButton() const { return m_cancel; }

  // Remarks of blanks only count as none; internal notes only when empty.
  [[nodiscard]] static bool hasText(Kind kind, const std::optional<QString>& text);

 private:
  void startEditing();
  void stopEditing();

  Kind m_kind;
  std::optional<QString> m_text;
  std::function<void(const QString&)> m_onSave;
  QStackedWidget* m_pages = nullptr;
  QLabel* m_body = nullptr;
  QPushButton* m_edit = nullptr;
  QPlainTextEdit* m_editor = nullptr;
  QPushButton* m_save = nullptr;
  QPushButton* m_cancel = nullptr;
};

struct RepairPaymentHistoryInputs {
  RepairModel job;
  QString currencyCode = QStringLiteral("LKR");
  double rate = 1;
  bool converted = false;
  QList<RepairHistoryModel> history;
  bool historyLoading = false;
  std::function<void()> onReload;
};

class RepairPaymentHistoryTabs : public QWidget {
 public:
  static constexpr int kLogMaxHeight = 280;

  RepairPaymentHistoryTabs(const RepairPaymentHistoryInputs& inputs, bool isDark, QWidget* parent = nullptr);
  void setInputs(const RepairPaymentHistoryInputs& inputs);

  [[nodiscard]] int currentTab() const;
  [[nodiscard]] QTabBar* tabBar() const { return m_tabs; }
  // The summary's rows as shown: label and value.
  [[nodiscard]] QList<std::pair<QString, QString>> summaryRows() const { return m_rows; }
  [[nodiscard]] QListView* logView() const { return m_log; }
  [[nodiscard]] QLabel* emptyLog() const { return m_emptyLog; }
  [[nodiscard]] QPushButton* refreshButton() const { return m_refresh; }

  // The summary's rows of a job: label, value, and whether the value is a deduction.
  struct SummaryRow {
    QString label;
    QString value;
    bool deduction = false;
    bool separatorBefore = false;
    bool total = false;
  };
  [[nodiscard]] static QList<SummaryRow> summaryOf(const RepairModel& job, const QString& code, double rate);
  [[nodiscard]] static QList<std::pair<QString, QString>> rowsOf(const RepairPaymentHistoryInputs& inputs);

 private:
  void renderSummary();
  void renderLog();

  RepairPaymentHistoryInputs m_in;
  bool m_dark;
  QTabBar* m_tabs = nullptr;
  QStackedWidget* m_pages = nullptr;
  QWidget* m_summary = nullptr;
  QVBoxLayout* m_summaryColumn = nullptr;
  QList<std::pair<QString, QString>> m_rows;
  QListView* m_log = nullptr;
  QStandardItemModel* m_logModel = nullptr;
  QLabel* m_emptyLog = nullptr;
  QPushButton* m_refresh = nullptr;
  QWidget* m_spinner = nullptr;
};
