/*
 * Keeps guards in an intrusive doubly linked list, where a null list pointer in a guard means that
 * its target is gone or that it is not attached.
 */
#include "core/system/LifetimeGuard.h"

namespace nubrio {

void LifetimeGuard::Attach(LifetimeGuardList* list) {
  Detach();
  if (list != nullptr) {
    list->Link(*this);
  }
}

void LifetimeGuard::Detach() {
  // After ReleaseAll this pointer is null, so a late Detach never follows the guard's stale
  // neighbour links.
  if (m_list != nullptr) {
    m_list->Unlink(*this);
  }
}

void LifetimeGuard::Clear() {
  m_previous = nullptr;
  m_next = nullptr;
  m_list = nullptr;
}

void LifetimeGuardList::ReleaseAll() {
  m_dead = true;
  for (LifetimeGuard* guard = m_first; guard != nullptr; guard = guard->m_next) {
    guard->m_list = nullptr;
  }
  m_first = nullptr;
}

void LifetimeGuardList::Link(LifetimeGuard& guard) {
  if (m_dead) {
    guard.Clear();
    return;
  }
  guard.m_previous = nullptr;
  guard.m_next = m_first;
  guard.m_list = this;
  if (m_first != nullptr) {
    m_first->m_previous = &guard;
  }
  m_first = &guard;
}

void LifetimeGuardList::Unlink(LifetimeGuard& guard) {
  if (guard.m_list != this) {
    return;
  }
  if (guard.m_previous != nullptr) {
    guard.m_previous->m_next = guard.m_next;
  } else {
    // Without a predecessor the guard is the head, so the head moves on.
    m_first = guard.m_next;
  }
  if (guard.m_next != nullptr) {
    guard.m_next->m_previous = guard.m_previous;
  }
  guard.Clear();
}

}  // namespace nubrio
