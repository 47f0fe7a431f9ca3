// The global list of library categories: one "CATE" record per name, in
// the order they were made.
#include "book/sidefile/GlobalConfigFile.h"

namespace nubrio {

namespace {

constexpr StoreStatus kFailed = StoreStatus::kFailed;

}  // namespace

uint32_t GlobalConfigFile::AddCategory(std::u16string_view name) {
  // The size limit keeps twice the unit count within 32 bits: 0x7FFFFFF0 units are 0xFFFFFFE0
  // bytes. Names already present are not looked for here; a caller wanting unique names asks
  // FindCategory first.
  if (!CanWrite() || name.empty() || name.size() > 0x7FFFFFF0) {
    return kNoRecord;
  }
  uint32_t id = kNoRecord;
  uint16_t end = GetDatabase()->GetRecordCount();
  if (WriteText(&id, name.data(), static_cast<uint32_t>(name.size()), kTagCate, end) != StoreStatus::kDone) {
    return kNoRecord;
  }
  return id;
}

uint32_t GlobalConfigFile::CategoryFrom(uint32_t index) {
  PalmDatabase* database = GetDatabase();
  for (; database != nullptr && index < database->GetRecordCount(); ++index) {
    RecordHead head;
    uint32_t id = kNoRecord;
    // A record whose length runs past its end holds no readable name.
    if (ReadRecordHead(*database, static_cast<uint16_t>(index), head) && head.tag == kTagCate &&
        head.available == head.lengthWord && database->GetRecordInfo(static_cast<uint16_t>(index), nullptr, &id)) {
      m_categoryIndex = index;
      return id;
    }
  }
  // After a miss the cursor stands at or past the record count, so further NextCategory calls keep
  // returning kNoRecord.
  m_categoryIndex = index;
  return kNoRecord;
}

uint32_t GlobalConfigFile::FirstCategory() {
  ReleaseRecord();
  // Record 0 is the header, so the walk starts at 1.
  return CategoryFrom(1);
}

uint32_t GlobalConfigFile::NextCategory() {
  ReleaseRecord();
  // The cursor is a record position, not an id: inserting or removing records before it during a
  // walk shifts what comes next.
  return CategoryFrom(m_categoryIndex + 1);
}

uint32_t GlobalConfigFile::CountCategories() {
  uint32_t count = 0;
  // This walk moves the same cursor as FirstCategory and NextCategory, as FindCategory does too,
  // so neither may be called inside a caller's own walk.
  for (uint32_t id = FirstCategory(); id != kNoRecord; id = NextCategory()) {
    ++count;
  }
  return count;
}

uint32_t GlobalConfigFile::FindCategory(std::u16string_view name) {
  std::u16string found;
  for (uint32_t id = FirstCategory(); id != kNoRecord; id = NextCategory()) {
    if (ReadCategory(id, found) == StoreStatus::kDone && found == name) {
      return id;
    }
  }
  return kNoRecord;
}

StoreStatus GlobalConfigFile::ReadCategory(uint32_t id, std::u16string& name) {
  uint32_t count = 0;
  const char16_t* units = ReadText(id, &count, kTagCate);
  // On failure the name is emptied, not left as it was.
  name.assign(units != nullptr ? units : u"", units != nullptr ? count : 0);
  return units != nullptr ? StoreStatus::kDone : kFailed;
}

StoreStatus GlobalConfigFile::RenameCategory(uint32_t id, std::u16string_view name) {
  if (!CanWrite() || name.empty() || name.size() > 0x7FFFFFF0) {
    return kFailed;
  }
  // id is a parameter by value, so the caller keeps using the id it passed.
  return WriteText(&id, name.data(), static_cast<uint32_t>(name.size()), kTagCate, kDefaultPosition);
}

StoreStatus GlobalConfigFile::DeleteCategory(uint32_t id) {
  return CanWrite() ? DeleteRecord(id, kTagCate) : kFailed;
}

}  // namespace nubrio
