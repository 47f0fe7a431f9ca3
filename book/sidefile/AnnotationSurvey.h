#pragma once

// What an annotation file needs before it reads as the reader reads it.
// Damage first: a record that is no record of the file (its head missing,
// a tag the file never holds, a second header), a linked record that no
// field names (its link or its id was changed, so its text cannot be
// reached), a length word that disagrees with the record's size, an id held
// twice, a record named by two fields. Then what older or other copies of
// the reader leave and mending brings up to date: records shorter than
// today's, linked records after the bookmarks, fields that name nothing. Every reader of the file, whatever
// it opens it for, mends what the survey finds the same way, so they all read the same records.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/palm/PalmDatabase.h"

namespace nubrio {

struct AnnotationSurvey {
  // Indexes, ascending: records that cannot be read as part of the file.
  std::vector<uint16_t> unreadable;
  // Indexes, ascending: records whose length word says more than they
  // hold, or at least a word less.
  std::vector<uint16_t> misstated;
  // Fields that name a linked record an earlier field names already (a
  // write through one would change what the other reads): record index
  // and payload offset.
  struct Field {
    uint16_t index;
    uint16_t offset;
  };
  std::vector<Field> sharedLinks;
  // Fields that name no record of their tag: nothing is read through them,
  // but a record made later with that id would be read through them too.
  // Not damage: they are cleared whenever the file is mended.
  std::vector<Field> danglingLinks;
  bool idsRepeated = false;
  // A header or bookmark shorter than today's.
  bool olderRecords = false;
  bool outOfOrder = false;

  // Something of the file cannot be read as it is.
  [[nodiscard]] bool FoundDamage() const {
    return idsRepeated || !unreadable.empty() || !misstated.empty() || !sharedLinks.empty();
  }
  [[nodiscard]] bool NeedsMending() const {
    return FoundDamage() || olderRecords || outOfOrder || !danglingLinks.empty();
  }
};

// Record 0 must be the file's header (the opener checks it). The order is
// looked at only with a compare function (mending restores it anyway).
[[nodiscard]] AnnotationSurvey SurveyAnnotationRecords(PalmDatabase& database,
                                                       RecordCompare compare = nullptr);

// What the survey found mended: each shared link but the first and each
// dangling link cleared, each misstated record's length brought to what
// it holds, then the unreadable records deleted. Ids held twice, older
// records and the order are the caller's (Repair). True when anything
// changed.
bool MendSurveyedRecords(PalmDatabase& database, const AnnotationSurvey& survey);

// A copy of the database in memory, ids and attributes kept, that can be
// mended without touching its file; null when memory runs out.
[[nodiscard]] std::unique_ptr<PalmDatabase> CopyIntoMemory(PalmDatabase& database);
// Appends every record of from to into, ids and attributes kept; a record
// that from cannot give comes as an empty one. False when into refuses one.
[[nodiscard]] bool CopyRecords(PalmDatabase& from, PalmDatabase& into);

}  // namespace nubrio
