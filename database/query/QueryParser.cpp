/*
 * Turns a query's text into a QueryResult by letting the script compiler parse the condition and
 * then translating its code words into nodes. Run tokenizes, reads the statement, picks the main
 * table and compiles the condition, and BuildNodes walks the compiled words. A comparison's column
 * and value wait there until their operator arrives, when AddComparison chooses the node;
 * combining operators act on nodes already added. The main table must be open before that walk,
 * since column lookup, value map tags and the result rest on it.
 */
#include "database/query/QueryParser.h"

#include <new>

#include "book/document/Document.h"
#include "book/document/DocumentManager.h"
#include "book/index/IndexEntryReader.h"
#include "core/encoding/Encoding.h"
#include "script/compiler/ScriptCompiler.h"
#include "script/program/ScriptOpcode.h"
#include "script/program/ScriptOperator.h"
#include "script/program/ScriptProgram.h"

namespace nubrio {

namespace {

constexpr ScriptErrorCode kSyntax = ScriptErrorCode::kSqlSyntax;
constexpr ScriptErrorCode kUnknown = ScriptErrorCode::kSqlUnknownObject;

// Bare words that AddComparison recognizes on the right of an equality; the same characters in
// quotes arrive as a string and are compared as text.
constexpr std::u16string_view kNull = u"__vrp_null";
constexpr std::u16string_view kNotNull = u"__vrp_notnull";
constexpr std::u16string_view kQuestion = u"__vrp_question";

constexpr std::uint32_t Op(ScriptToken token) { return static_cast<std::uint32_t>(token); }

// The node operator a combining script operator stands for.
bool CombiningCode(std::uint32_t op, std::uint32_t& code) {
  // The codes are the values of QueryNodeKind. Xor maps to kNegate, which takes one operand: a
  // pushed 1 leaves no node in BuildNodes, so xor with 1 negates the condition beside it.
  switch (op) {
    case Op(ScriptToken::kAnd): code = 1; return true;
    case Op(ScriptToken::kOr): code = 0; return true;
    case Op(ScriptToken::kXor): code = 4; return true;
    case Op(ScriptToken::kPlusAssign): code = 2; return true;
    case Op(ScriptToken::kNegate): code = 3; return true;
    default: return false;
  }
}

// Shifts stand for like and its negation, the strict pair for anagram tests and the loose pair for
// equality. AddComparison relies on the same grouping, so a new operator has to be added in both.
bool IsComparison(std::uint32_t op) {
  return op == Op(ScriptToken::kUShift) || op == Op(ScriptToken::kRShift) || op == Op(ScriptToken::kStrictEqual) ||
         op == Op(ScriptToken::kStrictNotEqual) || op == Op(ScriptToken::kEqual) || op == Op(ScriptToken::kNotEqual);
}

}  // namespace

ScriptErrorCode RunQuery(std::u16string_view text, Document* source, RefPtr<QueryResult>& result) {
  result.Reset();
  QueryParser parser(source);
  return parser.Run(text, result);
}

// A leading "$" names a resource of the source document; other specs go through its manager, with
// the source's URL. Without a source or a manager the result is null, which callers report as an
// unknown object.
RefPtr<BookIndexTable> QueryParser::OpenSpec(std::u16string_view spec) {
  if (m_source == nullptr) return {};
  if (spec.starts_with(u'$')) {
    return BookIndexTable::FromTable(m_source->OpenResourceByName(StringSlice(spec.substr(1))));
  }
  DocumentManager* manager = m_source->GetManager();
  if (manager == nullptr) return {};
  return BookIndexTable::FromTable(manager->OpenResourceByName(StringSlice(spec), &m_source->GetUrl()));
}

// "orth" is the main table; other names are tables of the FROM list, else
// tables of the source's book.
RefPtr<BookIndexTable> QueryParser::ResolveColumn(std::u16string_view column) {
  if (column == u"orth") return m_main;
  for (const TablePair& pair : m_tables) {
    if (pair.name == column) return OpenSpec(pair.spec);
  }
  return OpenSpec(u"$table=" + std::u16string(column));
}

ScriptErrorCode QueryParser::Run(std::u16string_view text, RefPtr<QueryResult>& result) {
  std::vector<Token> tokens;
  std::u16string expression;
  if (!Tokenize(FixQuotes(text), tokens)) return kSyntax;
  const ScriptErrorCode statement = ReadStatement(tokens, m_tables, expression);
  if (IsError(statement)) return statement;
  // The first "$" table becomes the main one even when a URL precedes it: for a URL followed by
  // "$table=a", a is opened. The search stops there whether or not the opening succeeds.
  for (const TablePair& pair : m_tables) {
    if (pair.spec.starts_with(u'$')) {
      m_main = OpenSpec(pair.spec);
      break;
    }
  }
  // A URL can be the main table only when it heads the list; later ones are not tried.
  if (!m_main && !m_tables.empty() && !m_tables.front().spec.starts_with(u'$')) m_main = OpenSpec(m_tables.front().spec);
  if (!m_main) return kUnknown;
  auto* made = new (std::nothrow) QueryResult(m_main);
  if (made == nullptr) return ScriptErrorCode::kNoMemory;
  // The RefPtr owns the new object from here, so the early returns below release it; the caller's
  // result is assigned only on full success.
  RefPtr<QueryResult> query;
  query.Adopt(made);
  if (!expression.empty()) {
    ScriptProgramRef program(ScriptProgram::Create());
    if (!program) return ScriptErrorCode::kNoMemory;
    ScriptCompiler compiler;
    ScriptCompileError error;
    if (!compiler.CompileText(StringSlice(expression), *program.Get(), error)) return kSyntax;
    const ScriptErrorCode built = BuildNodes(*program.Get(), *query);
    if (IsError(built)) return built;
  }
  result = std::move(query);
  return ScriptErrorCode::kNone;
}

// Operand pushes gather a column and a value; each operator then appends
// its node. Lines, resolves, the final pop and returns carry nothing.
ScriptErrorCode QueryParser::BuildNodes(ScriptProgram& program, QueryResult& result) {
  std::vector<Operand> operands;
  const std::uint32_t count = program.GetCodeCount();
  for (std::uint32_t at = 0; at < count;) {
    const std::uint32_t word = program.GetCodeWord(at);
    const std::uint32_t operandCount = OperandCountOf(word);
    // The sum is taken in 64 bits, so a huge operand count cannot wrap around and pass the check;
    // the read and the advance below rely on it.
    if (at + 1 + uint64_t{operandCount} > count) return kSyntax;
    const std::uint32_t first = operandCount > 0 ? program.GetCodeWord(at + 1) : 0;
    at += 1 + operandCount;
    switch (static_cast<ScriptOpcode>(OpcodeOf(word))) {
      case ScriptOpcode::kLine:
      case ScriptOpcode::kResolve:
      case ScriptOpcode::kPopResult:
      case ScriptOpcode::kReturn:
        break;
      case ScriptOpcode::kPushInteger:
        // The constant 1 is let through without becoming an operand; other integers have no
        // meaning in a condition.
        if (operandCount != 1 || first != 1) return kSyntax;
        break;
      case ScriptOpcode::kPushName:
      case ScriptOpcode::kPushString:
      case ScriptOpcode::kPushVariable: {
        if (operands.size() >= 2 || operandCount != 1) return kSyntax;
        Operand operand;
        operand.isString = OpcodeOf(word) == static_cast<std::uint32_t>(ScriptOpcode::kPushString);
        if (OpcodeOf(word) == static_cast<std::uint32_t>(ScriptOpcode::kPushVariable)) {
          StringSlice name;
          if (!ScriptNames::GetName(first, name)) return kSyntax;
          operand.text.assign(name.View());
        } else {
          if (first >= program.GetLiteralCount()) return kSyntax;
          operand.text.assign(program.GetLiteral(first).View());
        }
        operands.push_back(std::move(operand));
        break;
      }
      case ScriptOpcode::kOperator: {
        if (operandCount != 1) return kSyntax;
        std::uint32_t code = 0;
        if (IsComparison(first)) {
          // For orth == "cat" the pushes leave "orth" at index 0 and "cat" at index 1. Clearing
          // them afterwards lets the next comparison start afresh, and lets a combining operator
          // check that no half comparison is pending.
          if (operands.size() != 2) return kSyntax;
          const ScriptErrorCode error = AddComparison(operands[0], operands[1], first, result);
          if (IsError(error)) return error;
          operands.clear();
        } else if (CombiningCode(first, code)) {
          if (!operands.empty() || !result.AddOperator(code)) return kSyntax;
        } else {
          return kSyntax;
        }
        break;
      }
      default:
        return kSyntax;
    }
  }
  // A leftover operand, or nodes that do not form a complete condition, is an error even though
  // each word was accepted.
  return operands.empty() && result.IsComplete() ? ScriptErrorCode::kNone : kSyntax;
}

ScriptErrorCode QueryParser::AddComparison(const Operand& left, const Operand& right, std::uint32_t op,
                                           QueryResult& result) {
  RefPtr<BookIndexTable> column = ResolveColumn(left.text);
  if (!column) return kUnknown;
  // Runs for the first comparison only, so the main index has its order setting before a node is
  // added.
  if (!m_held) {
    m_held = m_main;
    m_held->SetKeepBinaryOrder(m_held->GetTieBreakFlag());
  }
  const bool onMain = column.Get() == m_main.Get();
  const bool negated = op == Op(ScriptToken::kRShift) || op == Op(ScriptToken::kStrictNotEqual) ||
                       op == Op(ScriptToken::kNotEqual);
  const bool equality = op == Op(ScriptToken::kEqual) || op == Op(ScriptToken::kNotEqual);
  if (!equality) {
    // like and anagram_of test the main table's keys against a text.
    if (!onMain || !right.isString) return kSyntax;
    const bool like = op == Op(ScriptToken::kUShift) || op == Op(ScriptToken::kRShift);
    const std::uint32_t mode = like ? (negated ? QueryResult::kModeNotLike : QueryResult::kModeLike)
                                    : (negated ? QueryResult::kModeNotAnagram : QueryResult::kModeAnagram);
    return result.AddPattern(right.text, mode, false) ? ScriptErrorCode::kNone : kSyntax;
  }
  if (right.isString) {
    if (onMain) {
      const std::uint32_t mode = negated ? QueryResult::kModeNotEqual : QueryResult::kModeEqual;
      return result.AddPattern(right.text, mode, false) ? ScriptErrorCode::kNone : kSyntax;
    }
    return AddLinkedText(*column, right.text, negated, result);
  }
  if (right.text == kNull || right.text == kNotNull) {
    // Not-null has its own word, so != is refused here, as is a null test on the main table
    // itself.
    if (negated || onMain) return kSyntax;
    const std::uint32_t tag = m_main->LookupValueMap(column->GetFirstRecord());
    return result.AddNullTest(tag, right.text == kNotNull) ? ScriptErrorCode::kNone : kSyntax;
  }
  if (right.text == kQuestion) {
    return result.AddParameter(column, negated) ? ScriptErrorCode::kNone : kSyntax;
  }
  // The right side may also name a FROM table, which makes a key-in-table test; of two pairs with
  // the same name the first wins.
  for (const TablePair& pair : m_tables) {
    if (pair.name != right.text) continue;
    RefPtr<BookIndexTable> other = OpenSpec(pair.spec);
    if (!other) return kUnknown;
    return result.AddKeyInTable(other, negated) ? ScriptErrorCode::kNone : kSyntax;
  }
  return kUnknown;
}

// A value of another table: the main entries that its entry lists, under
// the tag that table's value map gives for the main table. A value the
// table does not hold matches nothing (or, negated, everything).
ScriptErrorCode QueryParser::AddLinkedText(BookIndexTable& column, std::u16string_view text, bool negated,
                                           QueryResult& result) {
  IndexPosition position;
  bool found = column.FindKey(text, position, true);
  // A second try, with the text converted to the table's code page and searched raw. Four bytes
  // are reserved for each UTF-16 unit, 12 for "cat", and size comes back as the number written. An
  // empty text is left out, as its buffer would be empty.
  if (!found && column.GetCodePage() != kCodePageUtf16 && !text.empty()) {
    std::vector<std::uint8_t> bytes(text.size() * 4);
    std::size_t size = bytes.size();
    if (ConvertFromWide(text, column.GetCodePage(), bytes.data(), size, nullptr)) {
      IndexSearchOptions options;
      options.raw = true;
      found = column.Search(std::span<const std::uint8_t>(bytes).first(size), position, options);
    }
  }
  if (!found) return result.AddConstant(!negated) ? ScriptErrorCode::kNone : kSyntax;
  const std::uint32_t tag = column.LookupValueMap(m_main->GetFirstRecord());
  // Without a tag for the main table the entry's links to it cannot be picked out, so the query is
  // refused.
  if (tag >= IndexEntryReader::kNoTag) return kSyntax;
  RefPtr<BookIndexTable> table(&column);
  return result.AddLinkedEntry(table, position, tag, negated) ? ScriptErrorCode::kNone : kSyntax;
}

}  // namespace nubrio
