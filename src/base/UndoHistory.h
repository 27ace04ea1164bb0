#pragma once

#include <cstddef>
#include <deque>
#include <utility>

namespace nt {

// Undo and Redo over whole states of something: record() takes the state before a
// change; undo() and redo() trade the current state for the one they give back. The
// oldest steps are forgotten past the limit, so memory stays bounded.
template <class State>
class UndoHistory {
 public:
  explicit UndoHistory(std::size_t limit) : m_limit(limit < 1 ? 1 : limit) {}

  void record(State before) {
    push(m_undo, std::move(before));
    m_redo.clear();
  }
  bool canUndo() const { return !m_undo.empty(); }
  bool canRedo() const { return !m_redo.empty(); }
  std::size_t undoSteps() const { return m_undo.size(); }
  std::size_t redoSteps() const { return m_redo.size(); }
  std::size_t limit() const { return m_limit; }

  // Only when canUndo(): the state before the last change; current goes to Redo.
  State undo(State current) { return trade(m_undo, m_redo, std::move(current)); }
  // Only when canRedo(): the state the last undo left; current goes back to Undo.
  State redo(State current) { return trade(m_redo, m_undo, std::move(current)); }

  void clear() {
    m_undo.clear();
    m_redo.clear();
  }

 private:
  void push(std::deque<State>& to, State s) {
    to.push_back(std::move(s));
    while (to.size() > m_limit) to.pop_front();
  }
  State trade(std::deque<State>& from, std::deque<State>& to, State current) {
    State s = std::move(from.back());
    from.pop_back();
    push(to, std::move(current));
    return s;
  }

  std::size_t m_limit;
  std::deque<State> m_undo;
  std::deque<State> m_redo;
};

}  // namespace nt
