// Any sequence of view tree operations: views made and destroyed (also from
// inside their callbacks: pointer, key, focus, broadcast, tracking and
// capture), moved between containers, focused, capturing,
// registering key handlers, and pointer, key and broadcast events. After
// each operation the tree's invariants hold: every child names its parent,
// children stand in depth order, the focused view knows its scope, and the
// pointer target is a child.
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "gui/view/ContainerView.h"
#include "gui/view/KeyEvent.h"

namespace {

using namespace nubrio;
using nubrio::fuzz::Check;

// Slot bytes are taken modulo this, so bytes 1 and 13 name the same view; operations collide often
// on a few views.
constexpr size_t kSlots = 12;
constexpr size_t kMaxSteps = 400;

// Tree holds a GroupView by value and each view refers back to its Tree, so the view members that
// need Tree's body are defined after it.
class Tree;

// What a view does inside a callback: nothing, or destroy a slot's view.
struct Reaction {
  // 1 down, 2 up, 3 key, 4 focus gained, 5 broadcast, 6 focus lost,
  // 7 pointer tracking, 8 pointer capture
  uint8_t when = 0;
  uint8_t slot = 0;
};
// Counts the values 0 to 8 of Reaction::when. React is never called with 0, so a view holding 0
// destroys nothing.
constexpr uint8_t kReactionKinds = 9;

template <class Base>
class FuzzView : public Base {
 public:
  FuzzView(Tree& tree, Rect rect, int32_t depth, int32_t priority, bool scope)
      : m_tree(tree), m_rect(rect), m_depth(depth), m_priority(priority), m_scope(scope) {}
  void SetReaction(Reaction reaction) { m_reaction = reaction; }

  [[nodiscard]] bool AcceptsPointer(const Point& point) override {
    if constexpr (std::is_same_v<Base, ContainerView>) {
      return m_rect.ContainsPoint(point) || Base::AcceptsPointer(point);
    } else {
      return m_rect.ContainsPoint(point);
    }
  }
  [[nodiscard]] int32_t GetDepth() override { return m_depth; }
  [[nodiscard]] int32_t GetPointerPriority() override { return m_priority; }
  [[nodiscard]] bool IsFocusScope() override { return m_scope; }
  // Of the depths Make hands out (-128, 0 and 5) only -128 is modal; the root, at depth 0, is not.
  [[nodiscard]] bool IsModal() override { return m_depth < 0; }
  Rect& Arrange(Rect& out, const Rect& available) override {
    out = available;
    return out;
  }
  bool OnPointerDown(const Point& point) override;
  bool OnPointerUp(const Point& point) override;
  bool HandleKey(const KeyEvent& key) override;
  void OnFocusChanged(bool gained) override;
  void OnBroadcast(uint32_t code) override;
  bool SetPointerTracking(bool tracking) override;
  void SetPointerCapture(bool capture) override;

 private:
  bool React(uint8_t when);

  Tree& m_tree;
  Rect m_rect;
  int32_t m_depth;
  int32_t m_priority;
  bool m_scope;
  Reaction m_reaction;
};

using LeafView = FuzzView<View>;
using GroupView = FuzzView<ContainerView>;

class Tree {
 public:
  // The root lies in no slot, so no operation or reaction can destroy it, and its own reaction
  // stays at the default that does nothing.
  Tree() : m_root(*this, Rect{0, 0, 64, 64}, 0, -128, true) {}
  // Empties the slots while the array and the root are still alive, so a reaction that runs during
  // the clearing can still call Destroy.
  ~Tree() {
    for (auto& slot : m_slots) {
      slot.reset();
    }
  }

  // The unique_ptr is set to null before the view is deleted, so a nested Destroy of the same slot
  // finds it empty and does not delete twice.
  void Destroy(uint8_t slot) { m_slots[slot % kSlots].reset(); }
  [[nodiscard]] View* At(uint8_t slot) { return m_slots[slot % kSlots].get(); }
  // An empty slot stands for the root. A slot with a view gives what its AsContainer() answers,
  // which may be null.
  [[nodiscard]] ContainerView* ContainerAt(uint8_t slot) {
    View* view = At(slot);
    return view != nullptr ? view->AsContainer() : &m_root;
  }
  [[nodiscard]] GroupView& Root() { return m_root; }

  // The bits of kind choose the view: 1 a container, 2 depth -128 (winning over 4, depth 5), 8
  // priority 0 instead of -128, 16 a focus scope, for containers only. The slot's former view is
  // destroyed once the new one is built, and the new one is given no parent here.
  void Make(uint8_t slot, uint8_t kind, Rect rect, Reaction reaction) {
    int32_t depth = (kind & 2) != 0 ? -128 : (kind & 4) != 0 ? 5 : 0;
    int32_t priority = (kind & 8) != 0 ? 0 : -128;
    std::unique_ptr<View> view;
    if ((kind & 1) != 0) {
      auto group = std::make_unique<GroupView>(*this, rect, depth, priority, (kind & 16) != 0);
      group->SetReaction(reaction);
      view = std::move(group);
    } else {
      auto leaf = std::make_unique<LeafView>(*this, rect, depth, priority, false);
      leaf->SetReaction(reaction);
      view = std::move(leaf);
    }
    m_slots[slot % kSlots] = std::move(view);
  }

  void CheckContainer(ContainerView& container) {
    // Starts at the highest value so the first child passes; after that depths may stay equal or
    // fall, as in 5, 0, 0, -128.
    int32_t previous = INT32_MAX;
    for (uint32_t i = 0; i < container.ChildCount(); ++i) {
      View* child = container.ChildAt(i);
      Check(child->GetParent() == &container);
      Check(child->GetDepth() <= previous);
      previous = child->GetDepth();
    }
    // The target is only compared by address with the children and never followed, so a pointer
    // left from a destroyed view fails the check without being read.
    if (View* target = container.GetPointerTarget()) {
      bool isChild = false;
      for (uint32_t i = 0; i < container.ChildCount(); ++i) {
        isChild = isChild || container.ChildAt(i) == target;
      }
      Check(isChild);
    }
    if (View* focused = container.GetFocusedChild()) {
      Check(focused->GetFocusOwner() == &container || focused->GetFocusOwner() == nullptr);
    }
  }

  // Walks the slots rather than the tree, so containers not attached to the root are checked too.
  // Focus is also checked from the child's side: a view that has it must be the focused child of
  // its owner.
  void CheckAll() {
    CheckContainer(m_root);
    for (auto& slot : m_slots) {
      if (slot != nullptr && slot->AsContainer() != nullptr) {
        CheckContainer(*slot->AsContainer());
      }
      if (slot != nullptr && slot->HasFocus()) {
        Check(slot->GetFocusOwner() != nullptr && slot->GetFocusOwner()->GetFocusedChild() == slot.get());
      }
    }
  }

 private:
  GroupView m_root;
  std::unique_ptr<View> m_slots[kSlots];
};

// May destroy the very view it runs on, so callers touch no member after it. It returns true
// whether or not it reacted.
template <class Base>
bool FuzzView<Base>::React(uint8_t when) {
  if (m_reaction.when == when) {
    // Reads what it needs first: the view may be the one destroyed.
    Tree& tree = m_tree;
    uint8_t slot = m_reaction.slot;
    tree.Destroy(slot);
  }
  return true;
}

template <class Base>
bool FuzzView<Base>::OnPointerDown(const Point& point) {
  // A container's base handler can run reactions that destroy this container, so the guard decides
  // whether React may still be called. If the view survives, React's true replaces the base's
  // answer; a leaf goes straight to React.
  if (Base::AsContainer() != nullptr) {
    LifetimeGuard self(&this->Lifetime());
    bool handled = Base::OnPointerDown(point);
    if (!self.IsAlive()) {
      return handled;
    }
  }
  return React(1);
}

template <class Base>
bool FuzzView<Base>::OnPointerUp(const Point& point) {
  if (Base::AsContainer() != nullptr) {
    LifetimeGuard self(&this->Lifetime());
    bool handled = Base::OnPointerUp(point);
    if (!self.IsAlive()) {
      return handled;
    }
  }
  return React(2);
}

template <class Base>
bool FuzzView<Base>::HandleKey(const KeyEvent& key) {
  React(3);
  // The view may be gone by now, so the answer depends on the parameter alone.
  return key.code == 1;
}

template <class Base>
void FuzzView<Base>::OnFocusChanged(bool gained) {
  React(gained ? 4 : 6);
}

template <class Base>
bool FuzzView<Base>::SetPointerTracking(bool tracking) {
  LifetimeGuard self(&this->Lifetime());
  // The answer is kept in a local because both the base call and React can end this view's life.
  const bool answer = Base::SetPointerTracking(tracking);
  if (self.IsAlive()) {
    React(7);
  }
  return answer;
}

template <class Base>
void FuzzView<Base>::SetPointerCapture(bool capture) {
  LifetimeGuard self(&this->Lifetime());
  Base::SetPointerCapture(capture);
  if (self.IsAlive()) {
    React(8);
  }
}

template <class Base>
void FuzzView<Base>::OnBroadcast(uint32_t code) {
  if (Base::AsContainer() != nullptr) {
    LifetimeGuard self(&this->Lifetime());
    Base::OnBroadcast(code);
    if (!self.IsAlive()) {
      return;
    }
  }
  React(5);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Tree tree;
  size_t steps = 0;
  // Each step takes four bytes: operation, a, b and c. One to three bytes left at the end are
  // ignored.
  for (size_t at = 0; at + 4 <= size && steps < kMaxSteps; at += 4, ++steps) {
    const uint8_t op = data[at] % 16;
    const uint8_t a = data[at + 1];
    const uint8_t b = data[at + 2];
    const uint8_t c = data[at + 3];
    const Point point{(b & 63), (c & 63)};
    // Looked up afresh in each step, since the operation may destroy it; no case uses it again
    // after its one call on it.
    View* view = tree.At(a);
    switch (op) {
      case 0:
      case 1:
        // The bytes serve several ends. With b = 29 and c = 12 the view is a container and focus
        // scope of depth 5 and priority 0, its rect is {29, 12, 4, 2}, and on a key (12 % 9 = 3)
        // it destroys slot 29 % 12 = 5.
        tree.Make(a, b, Rect{b & 31, c & 31, (b >> 3) + 1, (c >> 3) + 1}, Reaction{static_cast<uint8_t>(c % kReactionKinds), b});
        break;
      case 2:
        if (view != nullptr) {
          ContainerView* parent = tree.ContainerAt(b);
          // A container may not go inside itself or its own descendants.
          bool loop = false;
          // The walk begins at the new parent itself, so a view offered as its own parent is
          // refused as well. A null parent skips the walk and goes on to SetParent.
          for (View* at2 = parent; at2 != nullptr; at2 = at2->GetParent()) {
            loop = loop || at2 == view;
          }
          if (!loop) {
            (void)view->SetParent(parent);
          }
        }
        break;
      case 3: tree.Destroy(a); break;
      case 4:
        if (view != nullptr) {
          view->SetFocus();
        }
        break;
      case 5:
        if (view != nullptr) {
          view->KillFocus();
        }
        break;
      case 6:
        if (view != nullptr) {
          view->CapturePointer((b & 1) != 0);
        }
        break;
      case 7:
        if (view != nullptr) {
          view->ReleasePointer(0);
        }
        break;
      case 8: tree.Root().OnPointerDown(point); break;
      case 9: tree.Root().OnPointerMove((a & 1) != 0, point); break;
      case 10: tree.Root().OnPointerUp(point); break;
      case 11: {
        KeyEvent key;
        key.code = a % 3;
        tree.Root().HandleKey(key);
        break;
      }
      case 12:
        // Read as signed, b gives values from -512 to 508 in steps of 4: 0xFF becomes -4.
        if (view != nullptr) {
          (void)view->RegisterKeyHandler(static_cast<int8_t>(b) * 4);
        }
        break;
      case 13:
        if (view != nullptr) {
          view->UnregisterKeyHandler();
        }
        break;
      case 14: tree.Root().OnBroadcast(a); break;
      // Only operation 15 arrives here; the low bit of a picks saving or restoring, and the root's
      // capture is dropped either way.
      default:
        if ((a & 1) != 0) {
          tree.Root().SaveFocus();
        } else {
          tree.Root().RestoreFocus(nullptr);
        }
        tree.Root().SetPointerCapture(false);
        break;
    }
    tree.CheckAll();
  }
  return 0;
}
