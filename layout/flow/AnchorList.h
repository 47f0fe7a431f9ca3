#pragma once

// The anchors a document names for a reading log, kept by the owner of a
// paginator (Paginator::SetAnchorList): the log hosts its head declares
// (LOGHOST: the URL, the PREFIX of the anchor names logged there and the
// ENCODING) and the named anchors (LOGAS) shown so far, each name once in
// the order first shown. The pages keep the anchors they hold with their
// records (PageRecord::anchors), so that a saved page carries them.

#include <cstdint>
#include <vector>

#include "core/text/StringSlice.h"
#include "layout/flow/AnchorMarker.h"

namespace nubrio {

class AnchorList final : public AnchorMarkerOwner {
 public:
  static constexpr std::uint32_t kNoHost = 0xFFFFFFFF;
  // ENCODING when the LOGHOST gives none.
  static constexpr std::uint32_t kDefaultEncoding = 2;
  // More are not kept: a head or a book cannot make the lists grow without
  // end.
  static constexpr std::uint32_t kMaxHosts = 64;
  static constexpr std::uint32_t kMaxShown = 4096;

  struct LogHost {
    StringSlice url;
    StringSlice prefix;
    std::uint32_t encoding = kDefaultEncoding;
  };

  void Clear();
  void ClearHosts() { m_hosts.clear(); }
  // False when the list is full.
  bool AddLogHost(const LogHost& host);
  [[nodiscard]] std::uint32_t HostCount() const { return static_cast<std::uint32_t>(m_hosts.size()); }
  [[nodiscard]] const LogHost& GetHost(std::uint32_t index) const { return m_hosts[index]; }
  // The first host whose prefix begins the name; kNoHost for none.
  [[nodiscard]] std::uint32_t FindHost(const StringSlice& name) const;

  [[nodiscard]] std::uint32_t ShownCount() const { return static_cast<std::uint32_t>(m_shown.size()); }
  [[nodiscard]] const StringSlice& GetShown(std::uint32_t index) const { return m_shown[index]; }

  // The word a page's anchor entry keeps for a name, the same in every
  // session (a CRC-32 of its UTF-16 units).
  [[nodiscard]] static std::uint32_t NameKey(const StringSlice& name);

  void OnAnchorDrawn(const StringSlice& name) override;

 private:
  std::vector<LogHost> m_hosts;
  std::vector<StringSlice> m_shown;
};

}  // namespace nubrio
