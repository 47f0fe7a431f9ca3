#include "book/sidefile/SideFileLayout.h"

#include <algorithm>

#include "core/stream/ByteOrder.h"

namespace nubrio {

namespace {

constexpr uint32_t kNone = 0xFFFFFFFF;
constexpr uint32_t kRecordHeadSize = 8;

using enum FieldKind;

constexpr LayoutField kAnnotationHeader[] = {
    {0, 4, kWord, kNone},                   // reserved
    {4, 4, kWord, 0},                       // first reading position, value A
    {8, 4, kWord, 0},                       // first reading position, value B
    {12, 4, kBlock, kNone, kTagData},       // its position block
    {16, 4, kText, kNone, kTagCate},        // categories
    {20, 4, kWord, 127},                    // reserved
    {24, 4, kWord, kNone},                  // identity stamp of the book's text
    {28, 4, kWord, MaskMinutes(0)},         // last opened, masked
    {32, 4, kBlock, kNone, kTagData},       // saved view state
    {36, 4, kWord, kNone},                  // second reading position, value A
    {40, 4, kWord, kNone},                  // second reading position, value B
    {44, 4, kBlock, kNone, kTagData},       // its position block
    {48, 4, kWord, 0},                      // the second position is current
    {52, 4, kWord, 0},                      // rating
    {56, 4, kText, kNone, FourCc("AUTH")},  // author
    {60, 4, kText, kNone, FourCc("GENR")},  // genre
    {64, 4, kText, kNone, FourCc("PUBL")},  // publisher
    {68, 4, kText, kNone, FourCc("ABST")},  // abstract
    {72, 4, kText, kNone, FourCc("ISBN")},  // ISBN
    {76, 4, kWord, 0},                      // open count
    {80, 4, kWord, 0},                      // reserved
    {84, 4, kText, kNone, FourCc("COVE")},  // cover
    {88, 4, kText, kNone, FourCc("TITL")},  // title
};

constexpr LayoutField kBookmark[] = {
    {0, 4, kWord, 0},   // start
    {4, 4, kWord, 0},   // end
    {8, 4, kWord, 0},   // position
    {12, 4, kWord, 0},  // second position
    {16, 4, kWord, 0},  // kind
    {20, 4, kWord, 0},  // flags
    {24, 4, kText, kNone, kTagData},
    {28, 4, kText, kNone, kTagData},  // note
    {32, 4, kBlock, kNone, kTagData},
    {36, 4, kBlock, kNone, kTagData},
    {40, 4, kLink, kNone},            // partner of a linked pair
    {44, 4, kText, kNone, kTagData},  // older plain form of the target
    {48, 4, kText, kNone, kTagData},  // target
};

constexpr LayoutField kConfigHeader[] = {
    {0, 4, kWord, 0},                // font size step, first mode
    {4, 4, kWord, 0},                // font size step, second mode
    {8, 4, kWord, kNone},            // horizontal margin
    {12, 4, kWord, 65002},           // code page, carried
    {16, 4, kColor, 0xFFFFFF00},     // background
    {20, 4, kColor, 0x00000000},     // text
    {24, 4, kColor, 0x0055AA00},     // hyperlink
    {28, 1, kByte, 0},               // font mode
    {29, 1, kByte, 1},               // full justification
    {30, 1, kByte, 0},               // full screen
    {31, 1, kByte, 0},               // open the library at start-up
    {32, 4, kText, kNone},           // font family, first mode
    {36, 4, kText, kNone},           // font family, second mode
    {40, 4, kLink, kNone},           // older plain form of the book URL
    {44, 4, kWord, kNone},           // reserved
    {48, 4, kWord, kNone},           // reserved
    {52, 4, kText, kNone},           // library filter
    {56, 4, kWord, kNone},           // vertical margin
    {60, 4, kWord, 1},               // layout word
    {64, 4, kRawText, kNone},        // dictionary path
    {68, 1, kByte, 0},               // touch screen turns the page
    {69, 1, kByte, 1},               // ClearType
    {70, 1, kByte, 0},               // reserved
    {71, 1, kByte, 0},               // reserved
    {72, 4, kColor, 0xFFFF0000},     // highlight
    {76, 4, kColor, 0xFF000000},     // modify
    {80, 4, kWord, 0},               // screen orientation
    {84, 4, kWord, 0},               // carried
    {88, 4, kWord, 0},               // carried
    {92, 4, kWord, 0},               // reserved
    {96, 4, kWord, 0x0020084F},      // toolbar icons
    {100, 4, kText, kNone},          // carried text
    {104, 4, kWord, 0},              // carried
    {108, 36, kSlot, 0},             // reserved slots
    {144, 36, kSlot, 0},
    {180, 36, kSlot, 0},
    {216, 36, kSlot, 0},
    {252, 4, kRawText, kNone},       // current book URL
    {256, 1, kByte, 1},              // links with the jog wheel
    {257, 1, kByte, 1},              // underline links
    {258, 1, kByte, 1},              // progress bar
    {259, 4, kKeys, 255},            // hardware keys 0-3
    {263, 1, kByte, 1},              // caption bar
    {264, 4, kWord, 15},             // library file types
    {268, 4, kWord, 1},              // a single tap opens a book
    {272, 4, kWord, 1},              // the action button toggles full screen
    {276, 4, kWord, 0},              // line spacing
    {280, 4, kWord, 0},              // default selection action
    {284, 8, kKeys, 255},            // hardware keys 4-11
    {292, 4, kWord, 0},              // reserved
    {296, 4, kWord, 0},              // library view
    {300, 4, kWord, 0},              // reader view marker
    {304, 4, kWord, 0},              // trust the library cache
    {308, 4, kWord, 1},              // check books when a card goes
};

void WriteCreationValue(const LayoutField& field, uint8_t* payload) {
  uint8_t* at = payload + field.offset;
  switch (field.kind) {
    case kByte:
      *at = static_cast<uint8_t>(field.creation);
      break;
    case kKeys:
    case kSlot:
      std::fill_n(at, field.width, static_cast<uint8_t>(field.creation));
      break;
    default:
      WriteBigEndian32(at, field.creation);
      break;
  }
}

}  // namespace

std::span<const LayoutField> AnnotationHeaderLayout() { return kAnnotationHeader; }
std::span<const LayoutField> BookmarkLayout() { return kBookmark; }
std::span<const LayoutField> ConfigHeaderLayout() { return kConfigHeader; }

uint32_t LinkedTagAt(std::span<const LayoutField> layout, uint32_t offset) {
  for (const LayoutField& field : layout) {
    if (field.offset == offset) {
      return field.linkedTag;
    }
  }
  return 0;
}

std::vector<uint8_t> BuildCreationPayload(std::span<const LayoutField> layout, uint32_t size) {
  std::vector<uint8_t> payload(size, 0);
  for (const LayoutField& field : layout) {
    if (uint32_t{field.offset} + field.width <= size) {
      WriteCreationValue(field, payload.data());
    }
  }
  return payload;
}

RecordView::RecordView(PalmDatabase& database, uint16_t index) : m_database(database) {
  m_data = database.GetRecordData(index, &m_size);
  if (m_data == nullptr) {
    m_handle = database.GetRecord(index, false);
    m_data = m_handle != nullptr ? m_handle->Lock() : nullptr;
    m_size = m_handle != nullptr ? m_handle->GetSize() : 0;
  }
}

RecordView::~RecordView() {
  if (m_handle != nullptr) {
    m_database.ReleaseRecord(std::move(m_handle), false);
  }
}

bool ReadRecordHead(PalmDatabase& database, uint16_t index, RecordHead& head) {
  RecordView record(database, index);
  if (!record.IsValid() || record.Bytes().size() < kRecordHeadSize) {
    return false;
  }
  const uint8_t* bytes = record.Bytes().data();
  head.tag = ReadBigEndian32(bytes);
  head.lengthWord = ReadBigEndian32(bytes + 4);
  head.available = static_cast<uint32_t>(std::min<uint64_t>(head.lengthWord, record.Bytes().size() - kRecordHeadSize));
  return true;
}

bool GrowToLayout(PalmDatabase& database, uint16_t index, uint32_t tag, std::span<const LayoutField> layout,
                  uint32_t size) {
  RecordHead head;
  if (!ReadRecordHead(database, index, head) || head.tag != tag || head.available >= size ||
      !database.ResizeRecord(index, kRecordHeadSize + size)) {
    return false;
  }
  RecordPtr record = database.GetRecord(index, true);
  uint8_t* bytes = record != nullptr ? record->LockForWrite() : nullptr;
  if (bytes == nullptr) {
    return false;
  }
  WriteBigEndian32(bytes + 4, size);
  uint8_t* payload = bytes + kRecordHeadSize;
  for (const LayoutField& field : layout) {
    if (uint32_t{field.offset} + field.width > head.available) {
      WriteCreationValue(field, payload);
    }
  }
  database.ReleaseRecord(std::move(record), true);
  return true;
}

}  // namespace nubrio
