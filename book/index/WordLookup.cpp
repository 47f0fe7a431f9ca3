/*
 * Collects the main index entries for a word: those with an equal key, those reached through the
 * inflection table and, only when both give nothing, those of a compound's head. A search gives
 * the first entry of a run of equal keys; the run is then walked with NextMatch, and each entry
 * taken goes through AppendLinked, which follows its link and leaves out repeats. The walks draw
 * on one step count, so a spent limit ends them all. Compound tails come back through
 * FindWordEntries with splitting switched off.
 */
#include "book/index/WordLookup.h"

#include <algorithm>

#include "book/index/IndexEntryReader.h"
#include "book/index/IndexReader.h"
#include "core/encoding/Encoding.h"

namespace nubrio {

namespace {

constexpr uint32_t kLinkTag = 25;
constexpr uint32_t kRulesTag = 27;
constexpr uint32_t kBaseFormTag = 7;
constexpr uint32_t kClassedBaseFormTag = 11;
// Languages (primary identifiers) whose words join into compounds.
constexpr uint32_t kPrimaryLanguageMask = 0x3FF;
// Compared after masking off the sublanguage bits: 0x0407 and 0x0C07 both become 0x07.
constexpr uint32_t kCompoundLanguages[] = {0x06, 0x07, 0x13};
// A compound is split after its second character at the earliest, and
// only when it has this many bytes.
constexpr size_t kFirstSplit = 2;
constexpr size_t kShortestCompound = 5;

[[nodiscard]] bool HasTag(IndexEntryReader& entry, uint32_t tag) {
  uint32_t length = 0;
  uint32_t perEntry = 0;
  return entry.FindTag(tag, length, perEntry);
}

// The byte lengths of the key's characters: UTF-8 sequences in code page
// 65001, bytes otherwise.
std::vector<size_t> CharacterEnds(std::span<const uint8_t> key, int32_t codePage) {
  // Holds running end offsets, so ends[n - 1] is the byte length of the first n characters: the
  // UTF-8 bytes 61 C3 A9 give 1 and 3. A sequence cut short ends with the key.
  std::vector<size_t> ends;
  for (size_t at = 0; at < key.size();) {
    size_t length = 1;
    if (codePage == kCodePageUtf8) {
      bool supported = true;
      length += GetTrailByteCount(codePage, key[at], supported);
    }
    at = std::min(key.size(), at + length);
    ends.push_back(at);
  }
  return ends;
}

// A linking element ("s", "e", "n", "es", "en", "ens" in either case) at
// the tail's start: the tail without it, in the order they are tried.
std::vector<std::span<const uint8_t>> TailsWithoutLink(std::span<const uint8_t> tail) {
  // Setting bit 0x20 folds ASCII capitals to small letters, and the 0 given past the end equals no
  // letter, so short tails need no length checks below.
  auto lower = [&](size_t i) { return i < tail.size() ? static_cast<uint8_t>(tail[i] | 0x20) : uint8_t{0}; };
  std::vector<std::span<const uint8_t>> tails;
  // More than one may apply: "enschule" gives "nschule", "schule" and "chule". A tail that is only
  // a link becomes empty, which FindWordEntries turns down.
  if (lower(0) == 's') tails.push_back(tail.subspan(1));
  if (lower(0) == 'e' || lower(0) == 'n') tails.push_back(tail.subspan(1));
  if (lower(0) == 'e' && lower(1) == 's') tails.push_back(tail.subspan(2));
  if (lower(0) == 'e' && lower(1) == 'n') tails.push_back(tail.subspan(2));
  if (lower(0) == 'e' && lower(1) == 'n' && lower(2) == 's') tails.push_back(tail.subspan(3));
  return tails;
}

}  // namespace

// Both indexes are kept by reference or pointer and must outlive this object. Whether nearby
// search applies is settled once, here.
WordLookup::WordLookup(IndexReader& main, IndexReader* inflections, uint32_t language)
    : m_main(main),
      m_nearby(main),
      m_searchNearby(NearbySearch::Applies(main)),
      m_inflections(inflections),
      m_language(language) {}

// The table's first entry decides for the whole table, and a base form tag there wins over a rules
// tag.
InflectionKind WordLookup::KindOf(IndexReader* inflections) {
  if (inflections == nullptr || !inflections->IsOpen()) return InflectionKind::kNone;
  IndexEntryReader entry(*inflections);
  if (!entry.Seek(inflections->PositionFromOrdinal(0))) return InflectionKind::kNone;
  if (HasTag(entry, kClassedBaseFormTag) || HasTag(entry, kBaseFormTag)) return InflectionKind::kBaseForms;
  if (HasTag(entry, kRulesTag)) return InflectionKind::kSuffixRules;
  return InflectionKind::kNone;
}

bool WordLookup::FindWordEntries(std::span<const uint8_t> key, int32_t codePage,
                                 const WordSearchOptions& options, std::vector<IndexPosition>& out) {
  if (key.empty() || !m_main.IsOpen()) return false;
  bool found = FindExact(key, codePage, out);
  if (options.inflections) {
    switch (KindOf(m_inflections)) {
      case InflectionKind::kBaseForms:
        // The call stands before found so that it runs, and adds its entries, even after an exact
        // match.
        found = FindBaseForms(key, codePage, out) || found;
        break;
      case InflectionKind::kSuffixRules:
        found = FindBySuffixRules(key, codePage, out) || found;
        break;
      case InflectionKind::kNone:
        break;
    }
  }
  if (!found && CompoundsApply(options)) found = FindCompoundParts(key, codePage, options, out);
  return found;
}

bool WordLookup::FindExact(std::span<const uint8_t> key, int32_t codePage, std::vector<IndexPosition>& out) {
  IndexPosition position;
  if (!SearchMain(key, codePage, position)) return false;
  IndexEntryReader entry(m_main);
  do {
    if (!Step()) break;
    AppendLinked(entry, position, out);
  } while (m_main.NextMatch(position, true));
  return true;
}

// A damaged index may hold entries that its header does not count: they
// have no ordinal, so they are not given out.
void WordLookup::AppendLinked(IndexEntryReader& entry, const IndexPosition& position,
                              std::vector<IndexPosition>& out) {
  // The link is followed on a copy, because the caller's position has to stay on the run that
  // NextMatch continues.
  IndexPosition linked = position;
  (void)entry.FollowLinkTag(linked, kLinkTag);
  if (!IsCounted(linked)) return;
  // Keys that link to the same entry add it once, and out keeps the order in which entries were
  // found.
  if (std::ranges::find(out, linked) == out.end()) out.push_back(linked);
}

bool WordLookup::IsCounted(const IndexPosition& position) {
  return m_main.OrdinalFromPosition(position) < m_main.GetEntryCount();
}

bool WordLookup::AcceptForm(std::span<const uint8_t> form, int32_t codePage, FormAcceptance acceptance,
                            uint32_t classTag, std::span<const uint32_t> classes,
                            std::vector<IndexPosition>& out) {
  IndexPosition position;
  // The run is walked only after a successful search, which is what sets position.
  return FindForm(form, codePage, position) && AcceptRun(position, acceptance, classTag, classes, out);
}

bool WordLookup::FindForm(std::span<const uint8_t> form, int32_t codePage, IndexPosition& position) {
  return !form.empty() && SearchMain(form, codePage, position);
}

bool WordLookup::SearchMain(std::span<const uint8_t> key, int32_t codePage, IndexPosition& position) {
  // This path passes the key's bytes on as they are; codePage matters only to the full search
  // below.
  if (m_searchNearby) return m_nearby.Find(key, position);
  IndexSearchOptions search;
  search.keyCodePage = codePage;
  return m_main.Search(key, position, search);
}

// position is taken by value, so walking the run leaves the caller's copy where it was.
bool WordLookup::AcceptRun(IndexPosition position, FormAcceptance acceptance, uint32_t classTag,
                           std::span<const uint32_t> classes, std::vector<IndexPosition>& out) {
  IndexEntryReader entry(m_main);
  bool accepted = false;
  do {
    if (!Step()) break;
    // kEvery is tested first and so reads no class tag. For kFirstInClass, entries that share no
    // class are passed over until one does, and the walk ends there.
    if (acceptance == FormAcceptance::kEvery || SharesClass(entry, position, classTag, classes)) {
      AppendLinked(entry, position, out);
      accepted = true;
      if (acceptance == FormAcceptance::kFirstInClass) break;
    }
  } while (m_main.NextMatch(position, true));
  return accepted;
}

bool WordLookup::SharesClass(IndexEntryReader& entry, const IndexPosition& position, uint32_t classTag,
                             std::span<const uint32_t> classes) {
  uint32_t length = 0;
  uint32_t perEntry = 0;
  // The reader is shared by the whole run, so it has to be moved to this entry before its tag is
  // looked up.
  if (!entry.Seek(position) || !entry.FindTag(classTag, length, perEntry)) return false;
  for (uint32_t value = 0; entry.ReadValue(value);) {
    if (std::ranges::find(classes, value) != classes.end()) return true;
  }
  return false;
}

bool WordLookup::CompoundsApply(const WordSearchOptions& options) const {
  if (options.compoundsByCaller) return options.compounds;
  return std::ranges::find(kCompoundLanguages, m_language & kPrimaryLanguageMask) !=
         std::end(kCompoundLanguages);
}

// Each split whose head is a word and whose tail is one too, or becomes
// one without a linking element, adds the head's entries.
bool WordLookup::FindCompoundParts(std::span<const uint8_t> key, int32_t codePage,
                                   const WordSearchOptions& options, std::vector<IndexPosition>& out) {
  if (key.size() < kShortestCompound) return false;
  const std::vector<size_t> ends = CharacterEnds(key, codePage);
  bool found = false;
  IndexEntryReader entry(m_main);
  // split counts characters, not bytes, and stays below their number so that the tail keeps at
  // least one. Five single-byte characters are split after 2, 3 and 4.
  for (size_t split = kFirstSplit; split < ends.size() && !Exhausted(); ++split) {
    const std::span<const uint8_t> head = key.first(ends[split - 1]);
    IndexPosition position;
    if (!SearchMain(head, codePage, position)) continue;
    // The tail only has to be found; the entries added below are the head's.
    if (!FindCompoundTail(key.subspan(ends[split - 1]), codePage, options)) continue;
    found = true;
    do {
      if (!Step()) break;
      AppendLinked(entry, position, out);
    } while (m_main.NextMatch(position, true));
  }
  return found;
}

bool WordLookup::FindCompoundTail(std::span<const uint8_t> tail, int32_t codePage,
                                  const WordSearchOptions& options) {
  // These two settings make CompoundsApply false in the nested FindWordEntries, so a tail is not
  // split again and the recursion ends after one level. The caller's inflection setting still
  // holds for the tail.
  WordSearchOptions single = options;
  single.compoundsByCaller = true;
  single.compounds = false;
  std::vector<IndexPosition> scratch;
  if (FindWordEntries(tail, codePage, single, scratch)) return true;
  // Links are taken off only when the whole tail is no word, and the first shortened tail that is
  // found settles it.
  for (std::span<const uint8_t> shorter : TailsWithoutLink(tail)) {
    if (FindWordEntries(shorter, codePage, single, scratch)) return true;
  }
  return false;
}

}  // namespace nubrio
