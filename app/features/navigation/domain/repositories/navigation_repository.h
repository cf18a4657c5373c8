#pragma once

// Where the menu's folding is kept between runs: one flag per menu section,
// true while the section is unfolded.

#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QString>

// The sections in menu order (the six titled sections and the POS block).
namespace NavigationSections {
inline const QString kOverview = QStringLiteral("Overview");
inline const QString kPosBilling = QStringLiteral("POS Billing");
inline const QString kFinance = QStringLiteral("Finance");
inline const QString kOperations = QStringLiteral("Operations");
inline const QString kInventory = QStringLiteral("Inventory");
inline const QString kContacts = QStringLiteral("Contacts");
inline const QString kAdmin = QStringLiteral("Admin");
[[nodiscard]] inline QList<QString> all() {
  return {kOverview, kPosBilling, kFinance, kOperations, kInventory, kContacts, kAdmin};
}
// The preference key of a section: "nav_section_" and the name as it stands.
[[nodiscard]] inline QString preferenceKey(const QString& section) { return QStringLiteral("nav_section_") + section; }
}  // namespace NavigationSections

using SectionFlags = QList<QPair<QString, bool>>;

class NavigationLocalDataSource {
 public:
  virtual ~NavigationLocalDataSource() = default;
  // All seven sections with their stored flag (true where none is stored); all
  // true when the store cannot be read.
  virtual QCoro::Task<SectionFlags> getSectionExpansionStates() = 0;
  // Stores the flag; a failure is only logged.
  virtual QCoro::Task<> saveSectionExpansionState(QString section, bool isExpanded) = 0;
};

class NavigationRepository {
 public:
  virtual ~NavigationRepository() = default;
  virtual QCoro::Task<SectionFlags> getSectionExpansionStates() = 0;
  virtual QCoro::Task<> saveSectionExpansionState(QString section, bool isExpanded) = 0;
};
