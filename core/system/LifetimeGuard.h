#pragma once

namespace nubrio {

class LifetimeGuardList;

// Tells a caller whether an object died during a call it made. Before calling
// something that may destroy its target (a listener, a view handler, a script
// callback) the caller attaches a local guard to the target's guard list;
// afterwards a guard that is no longer alive means the target is gone and
// must not be touched. Guards never own anything.
class LifetimeGuard {
 public:
  LifetimeGuard() = default;
  explicit LifetimeGuard(LifetimeGuardList* list) { Attach(list); }
  // A guard that goes out of scope while linked would leave the list
  // pointing at dead stack memory.
  ~LifetimeGuard() { Detach(); }
  LifetimeGuard(const LifetimeGuard&) = delete;
  LifetimeGuard& operator=(const LifetimeGuard&) = delete;

  // Detaches first, then links to the list when one is given.
  void Attach(LifetimeGuardList* list);
  void Detach();
  [[nodiscard]] bool IsAlive() const { return m_list != nullptr; }

 private:
  friend class LifetimeGuardList;

  void Clear();

  LifetimeGuard* m_previous = nullptr;
  LifetimeGuard* m_next = nullptr;
  LifetimeGuardList* m_list = nullptr;
};

// A member of every object that can be guarded; the object's destructor
// releases it (its own destructor does so too, as a last resort).
class LifetimeGuardList {
 public:
  LifetimeGuardList() = default;
  ~LifetimeGuardList() { ReleaseAll(); }
  LifetimeGuardList(const LifetimeGuardList&) = delete;
  LifetimeGuardList& operator=(const LifetimeGuardList&) = delete;

  // Marks the list dead and clears every guard's list pointer; the guards'
  // own links are left as they are, since nothing follows them any more.
  void ReleaseAll();
  // On a dead list the guard is cleared; otherwise it goes to the front.
  void Link(LifetimeGuard& guard);
  void Unlink(LifetimeGuard& guard);

  [[nodiscard]] bool IsDead() const { return m_dead; }

 private:
  LifetimeGuard* m_first = nullptr;
  bool m_dead = false;
};

}  // namespace nubrio
