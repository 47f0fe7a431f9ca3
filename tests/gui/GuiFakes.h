#pragma once

// Small stand-ins for what the reader shell gives the toolkit, and a view
// that logs what it hears.

#include <functional>
#include <string>
#include <vector>

#include "gui/surface/AutoScroller.h"
#include "gui/surface/FontCache.h"
#include "gui/view/KeyEvent.h"
#include "gui/view/ContainerView.h"
#include "gui/view/View.h"

namespace nubrio::test {

// A root container that is its tree's focus scope, as a surface is.
class ScopeView final : public ContainerView {
 public:
  [[nodiscard]] bool IsFocusScope() override { return true; }
};

class FakeFontCache final : public FontCache {
 public:
  // Face i is entry i; face 1 is a platform face unless set otherwise.
  void Set(std::uint32_t face, std::u16string_view name, bool builtIn) {
    if (m_entries.size() <= face) {
      m_entries.resize(face + 1);
    }
    FontCacheEntry& entry = m_entries[face];
    entry = FontCacheEntry{};
    entry.builtIn = builtIn ? 1 : 0;
    name.copy(entry.name, std::min<size_t>(name.size(), FontCacheEntry::kNameSize - 1));
  }
  [[nodiscard]] const FontCacheEntry* At(std::uint32_t face) const override {
    return face < m_entries.size() ? &m_entries[face] : nullptr;
  }

 private:
  std::vector<FontCacheEntry> m_entries;
};

class FakeAutoScroller final : public AutoScroller {
 public:
  void AddDirtyRect(const Rect* /*rect*/, bool /*shifted*/) override { ++dirtyAdds; }
  void FlushDirty() override { ++flushes; }
  void MapRect(Rect& /*rect*/, bool /*toPage*/) override {}
  void MapPoint(Point& point, bool toPage) override { point.y += toPage ? pointShift : -pointShift; }
  [[nodiscard]] bool IsActive() const override { return active; }
  [[nodiscard]] bool IsScrolling() const override { return false; }
  void SelectTarget(bool /*select*/) override {}
  [[nodiscard]] bool HandleKey(const KeyEvent& key) override { return key.code == consumedKey; }
  void HandleAction(std::uint32_t /*action*/) override {}
  void Stop() override {}
  [[nodiscard]] bool GetTransform(Transform& /*out*/) const override { return false; }
  [[nodiscard]] bool HoldsPageImages() const override { return false; }
  void AdjustClientSize(Size& /*size*/) override {}

  int dirtyAdds = 0;
  int flushes = 0;
  bool active = false;
  std::int32_t pointShift = 0;
  std::uint32_t consumedKey = 0xFFFFFFFF;
};

// A view over a rectangle that records every call into a shared log as
// "NAME what", and runs an optional action in chosen callbacks.
class LogView : public View {
 public:
  LogView(std::vector<std::string>& log, std::string name, const Rect& rect, std::int32_t depth = 0,
          std::int32_t priority = kDefaultPointerPriority)
      : m_log(log), m_name(std::move(name)), m_rect(rect), m_depth(depth), m_priority(priority) {}

  [[nodiscard]] bool AcceptsPointer(const Point& point) override { return m_rect.ContainsPoint(point); }
  [[nodiscard]] std::int32_t GetDepth() override { return m_depth; }
  [[nodiscard]] std::int32_t GetPointerPriority() override { return m_priority; }
  Rect& Arrange(Rect& out, const Rect& available) override {
    out = available;
    return out;
  }
  [[nodiscard]] bool Intersects(const Rect& rect) override { return m_rect.Intersects(rect); }
  bool OnPointerDown(const Point& /*point*/) override { return Record("down", onDown); }
  bool OnPointerMove(bool /*down*/, const Point& /*point*/) override { return Record("move", nullptr); }
  bool OnPointerUp(const Point& /*point*/) override { return Record("up", onUp); }
  bool SetPointerTracking(bool tracking) override {
    const bool answer = tracks;  // read first: the action may destroy the view
    m_log.push_back(m_name + (tracking ? " track" : " untrack"));
    if (!tracking && onUntrack) {
      std::function<void()> run = onUntrack;
      run();
    }
    return answer;
  }
  bool HandleKey(const KeyEvent& /*key*/) override {
    const bool handles = handlesKeys;  // read first: the action may destroy the view
    return Record("key", onKey) && handles;
  }
  void OnFocusChanged(bool gained) override {
    m_log.push_back(m_name + (gained ? " focus" : " blur"));
    const std::function<void()>& action = gained ? onFocus : onBlur;
    if (action) {
      std::function<void()> run = action;
      run();
    }
  }
  void OnBroadcast(std::uint32_t /*code*/) override { Record("broadcast", onBroadcast); }
  void PassDown(std::uint32_t value) override { m_log.push_back(m_name + " pass " + std::to_string(value)); }
  void Draw(const Rect* /*dirty*/) override { m_log.push_back(m_name + " draw"); }
  void OnCovered(const Rect& /*rect*/, bool covered) override {
    m_log.push_back(m_name + (covered ? " covered" : " uncovered"));
  }
  void SetPointerCapture(bool capture) override { m_log.push_back(m_name + (capture ? " capture" : " release")); }
  [[nodiscard]] bool HasVisibility() override { return hasVisibility; }
  [[nodiscard]] bool IsVisible() override { return visible; }
  [[nodiscard]] bool IsModal() override { return modal; }

  std::function<void()> onDown;
  std::function<void()> onUp;
  std::function<void()> onKey;
  std::function<void()> onFocus;
  std::function<void()> onBlur;
  std::function<void()> onUntrack;
  std::function<void()> onBroadcast;
  bool tracks = false;
  bool handlesKeys = false;
  bool hasVisibility = false;
  bool visible = true;
  bool modal = false;

 private:
  bool Record(const char* what, const std::function<void()>& action) {
    m_log.push_back(m_name + " " + what);
    if (action) {
      // A copy: the action may destroy this view and the member with it.
      std::function<void()> run = action;
      run();
    }
    return true;
  }

  std::vector<std::string>& m_log;
  std::string m_name;
  Rect m_rect;
  std::int32_t m_depth;
  std::int32_t m_priority;
};

}  // namespace nubrio::test
