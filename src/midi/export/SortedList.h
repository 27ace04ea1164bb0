#pragma once

#include <cstdint>
#include <algorithm>
#include <iterator>
#include <vector>

namespace nt {

// What a sorted list asks of its comparison object: negative when a sorts before b.
template <typename T>
class SortComparer {
 public:
  virtual ~SortComparer() = default;
  virtual std::int32_t compare(const T& a, const T& b) const = 0;
  // A comparison object whose order is that of a number per item may say so; a list
  // then compares the numbers itself instead of calling compare.
  virtual bool hasSortKey() const { return false; }
  virtual std::int64_t sortKey(const T&) const { return 0; }
};

// A list kept in ascending order through a comparison object. Positions count from 1.
// An item equal to ones already present goes after them, so equal items keep the order
// in which they were added.
//
// A track adds and takes its first item for every note and may hold many thousands of
// notes waiting to end, so the items are held in two parts: a sorted run that takes
// the items arriving in order, and a heap for the others. The first item is the earlier
// of the two fronts; the heap is sorted into the run when it grows large against it, or
// when another position is asked for.
template <typename T>
class SortedList {
 public:
  void setComparer(const SortComparer<T>* comparer) {
    m_comparer = comparer;
    m_keyed = comparer && comparer->hasSortKey();
  }

  // Without a comparison object nothing is added.
  void add(T value) {
    if (!m_comparer) return;
    const std::int64_t key = m_keyed ? m_comparer->sortKey(value) : 0;
    Entry e{key, m_nextArrival++, std::move(value)};
    // Where an item waits does not change its place in the order, which is settled by
    // the comparison and the arrival; the run only has to stay sorted.
    if (runCount() == 0 || !after(m_run.back(), e)) {
      m_run.push_back(std::move(e));
    } else {
      m_heap.push_back(std::move(e));
      std::push_heap(m_heap.begin(), m_heap.end(), heapOrder());
    }
  }
  // Positions outside 1..count are ignored.
  void remove(long index) {
    if (index < 1 || index > count()) return;
    if (index == 1 && !firstInHeap()) {
      takeRunFront();
    } else if (index == 1 && m_heap.size() < std::max<size_t>(kSmallHeap, runCount() / 4)) {
      std::pop_heap(m_heap.begin(), m_heap.end(), heapOrder());
      m_heap.pop_back();
    } else if (index == 1) {
      // Many items out of order and more to take: sorting them once is cheaper.
      mergeHeap();
      takeRunFront();
    } else {
      mergeHeap();
      m_run.erase(m_run.begin() + static_cast<std::ptrdiff_t>(m_front) + (index - 1));
    }
  }
  // The item at a position, or null beyond the list.
  const T* item(long index) const {
    if (index < 1 || index > count()) return nullptr;
    if (index == 1) return firstInHeap() ? &m_heap.front().value : &m_run[m_front].value;
    mergeHeap();
    return &m_run[m_front + static_cast<size_t>(index - 1)].value;
  }
  long count() const { return static_cast<long>(runCount() + m_heap.size()); }

 private:
  static constexpr size_t kSmallHeap = 1024;

  struct Entry {
    std::int64_t key;
    std::uint64_t arrival;
    T value;
  };

  size_t runCount() const { return m_run.size() - m_front; }
  bool firstInHeap() const { return !m_heap.empty() && (runCount() == 0 || after(m_run[m_front], m_heap.front())); }
  void takeRunFront() {
    if (++m_front * 2 > m_run.size()) {
      m_run.erase(m_run.begin(), m_run.begin() + static_cast<std::ptrdiff_t>(m_front));
      m_front = 0;
    }
  }
  // True when a sorts after b: by the comparison object, then by arrival.
  bool after(const Entry& a, const Entry& b) const {
    if (m_keyed) return a.key > b.key || (a.key == b.key && a.arrival > b.arrival);
    const std::int32_t c = m_comparer->compare(a.value, b.value);
    return c > 0 || (c == 0 && a.arrival > b.arrival);
  }
  // The standard heap keeps its largest item first; "after" as its order puts the
  // earliest item there.
  auto heapOrder() const {
    return [this](const Entry& a, const Entry& b) { return after(a, b); };
  }
  void mergeHeap() const {
    if (m_heap.empty()) return;
    auto before = [this](const Entry& a, const Entry& b) { return after(b, a); };
    std::sort(m_heap.begin(), m_heap.end(), before);
    std::vector<Entry> all;
    all.reserve(runCount() + m_heap.size());
    std::merge(std::make_move_iterator(m_run.begin() + static_cast<std::ptrdiff_t>(m_front)),
               std::make_move_iterator(m_run.end()), std::make_move_iterator(m_heap.begin()),
               std::make_move_iterator(m_heap.end()), std::back_inserter(all), before);
    m_run.swap(all);
    m_front = 0;
    m_heap.clear();
  }

  const SortComparer<T>* m_comparer = nullptr;
  bool m_keyed = false;
  // The sorted run is m_run from m_front on; items before m_front were taken.
  mutable std::vector<Entry> m_run;
  mutable size_t m_front = 0;
  mutable std::vector<Entry> m_heap;
  std::uint64_t m_nextArrival = 0;
};

}  // namespace nt
