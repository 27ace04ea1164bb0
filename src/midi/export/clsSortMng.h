#pragma once

#include <cstdint>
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
template <typename T>
class clsSortMng {
 public:
  void InitCompFunc(const SortComparer<T>* comparer) { m_comparer = comparer; }

  // Without a comparison object nothing is added.
  void Add(T value) {
    if (!m_comparer) return;
    // From the back: new items mostly belong at the end (the list is sorted, so this
    // finds the same place as a search from the front).
    auto it = m_items.end();
    while (it != m_items.begin() && m_comparer->Comp(value, *(it - 1)) < 0) --it;
    m_items.insert(it, std::move(value));
  }
  // Positions outside 1..Count are ignored.
  void Remove(long index) {
    if (index < 1 || index > Count()) return;
    m_items.erase(m_items.begin() + (index - 1));
  }
  // The item at a position, or null beyond the list.
  const T* Item(long index) const {
    if (index < 1 || index > Count()) return nullptr;
    return &m_items[static_cast<size_t>(index - 1)];
  }
  long Count() const { return static_cast<long>(m_items.size()); }

 private:
  const SortComparer<T>* m_comparer = nullptr;
  std::vector<T> m_items;
};

}  // namespace nt
