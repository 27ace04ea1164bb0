#pragma once

#include <cstdint>
#include <algorithm>
#include <vector>

namespace nt {

// What a sorted list asks of its comparison object: negative when a sorts before b.
template <typename T>
class SortComparer {
 public:
  virtual ~SortComparer() = default;
  virtual std::int32_t Comp(const T& a, const T& b) const = 0;
};

// A list kept in ascending order through a comparison object. Positions count from 1.
// An item equal to ones already present goes after them, so equal items keep the order
// in which they were added.
//
// A track adds and takes its first item for every note, and may hold many thousands of
// notes waiting to end, so the items are held as a binary heap, which gives the first
// item at once; the whole order is sorted out only when another position is asked for
// (a sorted list is a heap too, so both views share one array).
template <typename T>
class clsSortMng {
 public:
  void InitCompFunc(const SortComparer<T>* comparer) { m_comparer = comparer; }

  // Without a comparison object nothing is added.
  void Add(T value) {
    if (!m_comparer) return;
    Entry e{std::move(value), m_nextArrival++};
    // An item that belongs at the end keeps a sorted list sorted.
    if (m_sorted && Count() > 0 && after(m_items.back(), e)) m_sorted = false;
    m_items.push_back(std::move(e));
    if (!m_sorted) std::push_heap(begin(), m_items.end(), heapOrder());
  }
  // Positions outside 1..Count are ignored.
  void Remove(long index) {
    if (index < 1 || index > Count()) return;
    if (index == 1 && m_sorted) {
      // Taking the items of a sorted list one after the other costs nothing more.
      if (++m_front * 2 > m_items.size()) {
        m_items.erase(m_items.begin(), begin());
        m_front = 0;
      }
      return;
    }
    if (index == 1) {
      std::pop_heap(begin(), m_items.end(), heapOrder());
      m_items.pop_back();
      return;
    }
    sortAll();
    m_items.erase(begin() + (index - 1));
  }
  // The item at a position, or null beyond the list.
  const T* Item(long index) const {
    if (index < 1 || index > Count()) return nullptr;
    if (index > 1) sortAll();
    return &m_items[m_front + static_cast<size_t>(index - 1)].value;
  }
  long Count() const { return static_cast<long>(m_items.size() - m_front); }

 private:
  struct Entry {
    T value;
    std::uint64_t arrival;
  };
  using Iter = typename std::vector<Entry>::iterator;

  Iter begin() const { return m_items.begin() + static_cast<std::ptrdiff_t>(m_front); }
  // True when a sorts after b: by the comparison object, then by arrival.
  bool after(const Entry& a, const Entry& b) const {
    const std::int32_t c = m_comparer->Comp(a.value, b.value);
    return c > 0 || (c == 0 && a.arrival > b.arrival);
  }
  // The standard heap keeps its largest item first; "after" as its order puts the
  // first item of the list there.
  auto heapOrder() const {
    return [this](const Entry& a, const Entry& b) { return after(a, b); };
  }
  void sortAll() const {
    if (m_sorted) return;
    std::sort(begin(), m_items.end(), [this](const Entry& a, const Entry& b) { return after(b, a); });
    m_sorted = true;
  }

  const SortComparer<T>* m_comparer = nullptr;
  // The list is m_items from m_front on; items before m_front were taken.
  mutable std::vector<Entry> m_items;
  size_t m_front = 0;
  mutable bool m_sorted = true;
  std::uint64_t m_nextArrival = 0;
};

}  // namespace nt
