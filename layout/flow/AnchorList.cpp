/*
 * Holds two bounded lists, the log hosts declared and the anchor names drawn, and computes the key
 * of a name. A full host list makes AddLogHost return false, while a full list of names drops new
 * ones silently.
 */
#include "layout/flow/AnchorList.h"

#include <algorithm>
#include <span>

#include "core/stream/CrcTable.h"

namespace nubrio {

void AnchorList::Clear() {
  m_hosts.clear();
  m_shown.clear();
}

bool AnchorList::AddLogHost(const LogHost& host) {
  if (m_hosts.size() >= kMaxHosts) {
    return false;
  }
  m_hosts.push_back(host);
  return true;
}

// An empty prefix begins every name, so a host with one hides those declared after it.
std::uint32_t AnchorList::FindHost(const StringSlice& name) const {
  for (std::uint32_t i = 0; i < m_hosts.size(); ++i) {
    if (name.View().starts_with(m_hosts[i].prefix.View())) {
      return i;
    }
  }
  return kNoHost;
}

// The units are taken little-endian, whatever the host's order.
std::uint32_t AnchorList::NameKey(const StringSlice& name) {
  // Starts from all ones and is inverted at the end, so an empty name gives 0; the unit 0x0141 is
  // fed as 0x41, 0x01.
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const char16_t unit : name.View()) {
    const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(unit & 0xFF), static_cast<std::uint8_t>(unit >> 8)};
    crc = CrcTable::Update(crc, bytes);
  }
  return ~crc;
}

void AnchorList::OnAnchorDrawn(const StringSlice& name) {
  const auto same = [&](const StringSlice& shown) { return shown.View() == name.View(); };
  if (m_shown.size() < kMaxShown && std::none_of(m_shown.begin(), m_shown.end(), same)) {
    m_shown.push_back(name);
  }
}

}  // namespace nubrio
