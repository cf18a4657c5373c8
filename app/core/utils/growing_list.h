#pragma once

// A list of records that grows page by page without copying what it holds.
// Copies share one store; each copy sees the first size() records of it. A copy
// whose end is the store's end appends in place: the other copies keep seeing
// only their own records, so a state and the state before it (or a view's
// model) can share the loaded pages. Any other change makes the copy's own
// store first (copy on write). The store is a deque: appending never moves the
// records already in it, so a reference from at() stays valid while another
// copy appends. Not for use across threads.

#include <QList>

#include <algorithm>
#include <deque>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <utility>

template <class T>
class GrowingList {
 public:
  class const_iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = T;
    using difference_type = qsizetype;
    using pointer = const T*;
    using reference = const T&;

    const_iterator() = default;
    const T& operator*() const { return (*m_store)[std::size_t(m_at)]; }
    const T* operator->() const { return &**this; }
    const T& operator[](qsizetype n) const { return (*m_store)[std::size_t(m_at + n)]; }
    const_iterator& operator++() {
      ++m_at;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator was = *this;
      ++m_at;
      return was;
    }
    const_iterator& operator--() {
      --m_at;
      return *this;
    }
    const_iterator operator--(int) {
      const_iterator was = *this;
      --m_at;
      return was;
    }
    const_iterator& operator+=(qsizetype n) {
      m_at += n;
      return *this;
    }
    const_iterator& operator-=(qsizetype n) {
      m_at -= n;
      return *this;
    }
    friend const_iterator operator+(const_iterator it, qsizetype n) { return it += n; }
    friend const_iterator operator+(qsizetype n, const_iterator it) { return it += n; }
    friend const_iterator operator-(const_iterator it, qsizetype n) { return it -= n; }
    friend qsizetype operator-(const const_iterator& a, const const_iterator& b) { return a.m_at - b.m_at; }
    friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.m_at == b.m_at; }
    friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.m_at <=> b.m_at; }

   private:
    friend class GrowingList;
    const_iterator(const std::deque<T>* store, qsizetype at) : m_store(store), m_at(at) {}
    const std::deque<T>* m_store = nullptr;
    qsizetype m_at = 0;
  };
  using value_type = T;
  using iterator = const_iterator;

  GrowingList() = default;
  // From a page or a whole list: the new list's own store.
  GrowingList(const QList<T>& items) { append(items); }  // NOLINT: a list converts implicitly
  GrowingList(std::initializer_list<T> items) : GrowingList(QList<T>(items)) {}

  [[nodiscard]] qsizetype size() const { return m_size; }
  [[nodiscard]] bool isEmpty() const { return m_size == 0; }
  [[nodiscard]] const T& at(qsizetype i) const {
    Q_ASSERT(i >= 0 && i < m_size);
    return (*m_store)[std::size_t(i)];
  }
  [[nodiscard]] const T& operator[](qsizetype i) const { return at(i); }
  [[nodiscard]] const T& first() const { return at(0); }
  [[nodiscard]] const T& last() const { return at(m_size - 1); }
  [[nodiscard]] const T& back() const { return last(); }
  [[nodiscard]] const_iterator begin() const { return {m_store.get(), 0}; }
  [[nodiscard]] const_iterator end() const { return {m_store.get(), m_size}; }
  [[nodiscard]] const_iterator cbegin() const { return begin(); }
  [[nodiscard]] const_iterator cend() const { return end(); }

  [[nodiscard]] QList<T> toList() const { return QList<T>(begin(), end()); }
  operator QList<T>() const { return toList(); }  // NOLINT: reads as the list it holds

  // Whether this list starts with all of `other`'s records because it grew
  // from it (the same store), which needs no comparison of the records.
  [[nodiscard]] bool extends(const GrowingList& other) const {
    return other.m_size == 0 || (m_store == other.m_store && m_size >= other.m_size);
  }
  // Whether no other copy shares the store.
  [[nodiscard]] bool isDetached() const { return !m_store || m_store.use_count() == 1; }

  // Adds the records at the end; in place when this copy ends where the store
  // ends, else into a store of its own first.
  void append(const QList<T>& more) {
    if (more.isEmpty()) return;
    if (!m_store || qsizetype(m_store->size()) != m_size) detach();
    m_store->insert(m_store->end(), more.begin(), more.end());
    m_size += more.size();
  }
  GrowingList& operator+=(const QList<T>& more) {
    append(more);
    return *this;
  }

  void prepend(const T& record) {
    detach();
    m_store->push_front(record);
    ++m_size;
  }
  template <class Pred>
  qsizetype removeIf(Pred pred) {
    detach();
    const auto from = std::remove_if(m_store->begin(), m_store->end(), pred);
    const qsizetype removed = qsizetype(m_store->end() - from);
    m_store->erase(from, m_store->end());
    m_size -= removed;
    return removed;
  }
  // Replaces each record for which `pred` holds by `record`; copies only when
  // one does.
  template <class Pred>
  void replaceWhere(Pred pred, const T& record) {
    for (qsizetype i = 0; i < m_size; ++i) {
      if (!pred(at(i))) continue;
      detach();
      (*m_store)[std::size_t(i)] = record;
    }
  }

 private:
  // A store of its own holding exactly this copy's records.
  void detach() {
    if (m_store && m_store.use_count() == 1 && qsizetype(m_store->size()) == m_size) return;
    auto own = std::make_shared<std::deque<T>>();
    if (m_store) own->assign(m_store->begin(), m_store->begin() + m_size);
    m_store = std::move(own);
  }

  std::shared_ptr<std::deque<T>> m_store;
  qsizetype m_size = 0;
};
