// Sending a form: by navigation with its fields as a query string, or into
// the log database to go at the next synchronisation.
#include <memory>

#include "book/log/LogDatabase.h"
#include "core/system/ParsedUrl.h"
#include "layout/forms/FormOwner.h"
#include "layout/forms/PageForm.h"
#include "layout/forms/PageFormSet.h"

namespace nubrio {
namespace {

constexpr std::uint32_t kStoredTitle = 5019;
constexpr std::uint32_t kStoredText = 5048;

bool IsUnreserved(char16_t c) {
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'!' ||
         c == u'\'' || c == u'(' || c == u')' || c == u'*' || c == u'-' || c == u'.' || c == u'_' || c == u'~';
}

// URI-component escaping: characters from 256 up stay as they are.
void AppendEscaped(std::u16string& out, std::u16string_view text) {
  static constexpr char16_t kHex[] = u"0123456789ABCDEF";
  for (char16_t c : text) {
    if (IsUnreserved(c) || c >= 256) {
      out += c;
    } else {
      out += u'%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
}

// Kinds that are kept for the next synchronisation, not navigated.
bool IsStoredKind(UrlKind kind) { return kind == UrlKind::kLiteral || static_cast<std::int32_t>(kind) == 7; }

}  // namespace

bool PageForm::Send() {
  FormOwner* owner = m_set.GetOwner();
  if (owner == nullptr) {
    return false;
  }
  ParsedUrl url;
  const bool navigate = url.SetText(StringSlice(m_action), nullptr) && !IsStoredKind(url.GetKind());
  std::unique_ptr<FormHistoryWriter> entry;
  if (!navigate) {
    LogDatabase* log = m_set.GetLogDatabase();
    if (log == nullptr) {
      return false;
    }
    entry = log->BeginEntry(LogEntryHeader{m_action, static_cast<std::uint8_t>(m_method),
                                           static_cast<std::uint8_t>(m_encoding)});
    if (!entry) {
      return false;
    }
  }
  std::u16string query;
  bool silent = false;
  for (std::size_t i = 0; i < m_fields.size(); ++i) {
    FormField& field = m_fields[i];
    FormControl* control = field.control;
    if (control == nullptr) {
      // A field whose control went stands on the book's forms table.
      if (!m_set.CreateSubstituteFromTable(*this, field.name, control) || control == nullptr) {
        return false;
      }
    }
    if (!control->IsSuccessful()) {
      continue;
    }
    // A list with no row chosen has nothing to send, and goes unsent
    // rather than failing the whole form.
    std::u16string value;
    if (!control->GetSubmitValue(value)) {
      continue;
    }
    if (field.name == kSilentField && value == u"yes") {
      silent = true;
      continue;
    }
    if (!navigate) {
      if (!entry->AddField(field.name, value)) {
        return false;
      }
      continue;
    }
    query += query.empty() ? (m_action.find(u'?') != std::u16string::npos ? u'&' : u'?') : u'&';
    AppendEscaped(query, field.name);
    query += u'=';
    AppendEscaped(query, value);
  }
  if (navigate) {
    return owner->NavigateTo(StringSlice(m_action + query));
  }
  entry->Commit();
  if (!entry->Close()) {
    return false;
  }
  if (!silent) {
    owner->ShowFormMessage(kStoredTitle, kStoredText);
  }
  return true;
}

}  // namespace nubrio
