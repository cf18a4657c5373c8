/*
 * Holds the merged customers and, apart from them, the positions of those that match the search. A
 * change in either source runs rebuild, which merges and then filters, while a new search text
 * just filters again. A change of the cart's customer leaves the rows alone and reports
 * SelectedRole as changed.
 */
#include "features/pos/presentation/widgets/customer/pos_customer_candidate_model.h"

#include "features/customers/presentation/providers/customer_provider.h"
#include "features/pos/presentation/providers/cart_notifier.h"
#include "features/pos/presentation/providers/pos_customer_source.h"

#include <QDateTime>

PosCustomerCandidateModel::PosCustomerCandidateModel(ProviderContainer& container, QObject* parent)
    : QAbstractListModel(parent), m_container(container) {
  m_sourceSub = m_container.listen(posCustomerSourceProvider, [this] { rebuild(); });
  m_directorySub = m_container.listen(customerProvider, [this] {
    // Only a new list changes the candidates; status changes alone do not.
    const CustomerNotifier& directory = m_container.read(customerProvider);
    // Compares the buffers' addresses, not the customers: copies of a QList share one buffer until
    // one of them is modified.
    if (directory.state().customers.constData() != directory.previousState().customers.constData()) rebuild();
  });
  m_cartSub = m_container.listen(cartNotifierProvider, [this] {
    const CartState& cart = m_container.read(cartNotifierProvider).state();
    const QString id = cart.customer ? cart.customer->serverId : QString();
    if (id == m_selectedId) return;
    m_selectedId = id;
    // An empty model has no first or last index to report.
    if (!m_rows.empty()) emit dataChanged(index(0), index(rowCount() - 1), {SelectedRole});
  });
  const CartState& cart = m_container.read(cartNotifierProvider).state();
  m_selectedId = cart.customer ? cart.customer->serverId : QString();
  rebuild();
}

PosCustomerCandidateModel::~PosCustomerCandidateModel() = default;

int PosCustomerCandidateModel::rowCount(const QModelIndex& parent) const {
  // The list is flat, so a row has no children.
  return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant PosCustomerCandidateModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
  // A row is looked up in two steps: with m_rows holding 2 and 5, row 1 shows m_list.all()[5].
  const PosCustomer& c = m_list.all()[static_cast<std::size_t>(m_rows[static_cast<std::size_t>(index.row())])].customer;
  switch (role) {
    case Qt::DisplayRole:
      return c.name;
    case Qt::AccessibleTextRole: {
      const QString phone = pos_customers::subtitle(c);
      return phone.isEmpty() ? c.name : c.name + QStringLiteral(", ") + phone;
    }
    case SubtitleRole:
      return pos_customers::subtitle(c);
    case SelectedRole:
      // Without the empty check, customers lacking a server id would all be marked while the cart
      // has no customer.
      return !m_selectedId.isEmpty() && c.serverId == m_selectedId;
    case ServerIdRole:
      return c.serverId;
    default:
      return {};
  }
}

void PosCustomerCandidateModel::setSearch(const QString& text) {
  if (text == m_search) return;
  m_search = text;
  refilter();
}

PosCustomer PosCustomerCandidateModel::customerAt(int row) const {
  // A row out of range gives a default-constructed customer, not an error.
  if (row < 0 || row >= rowCount()) return {};
  return m_list.all()[static_cast<std::size_t>(m_rows[static_cast<std::size_t>(row)])].customer;
}

QStringList PosCustomerCandidateModel::names() const {
  QStringList out;
  for (int i : m_rows) out << m_list.all()[static_cast<std::size_t>(i)].customer.name;
  return out;
}

void PosCustomerCandidateModel::rebuild() {
  const QList<PosCustomer>& local = m_container.read(posCustomerSourceProvider).state();
  const QList<CustomerModel>& directory = m_container.read(customerProvider).state().customers;
  m_list = pos_customers::CandidateList(pos_customers::merge(local, directory, QDateTime::currentDateTimeUtc()));
  // Until this has run, m_rows holds positions in the replaced list, so nothing may read the model
  // in between.
  refilter();
}

void PosCustomerCandidateModel::refilter() {
  // A full reset makes views drop their current row and persistent indexes, and its modelReset
  // signal tells listeners to fetch the rows again.
  beginResetModel();
  m_rows = m_list.filter(m_search);
  endResetModel();
}
