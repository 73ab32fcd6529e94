// Build-time generator of the message catalogue.
//
//   quellix_l10n_generator <catalogue folder> <output folder> <test output folder>
//
// Reads <code>.json for every language of the catalogue, checks each against en.json and writes
// core/l10n/app_localizations.h (the abstract class), core/l10n/app_localizations_<code>.h/.cpp (one
// implementation per language, every text a constant) and, for the tests only,
// core/l10n/app_localizations_key_table.h. A language whose file does not exist yet is generated as a
// copy of English with a warning, so the program builds while its translation is being written.
// Any other problem fails the build with one line per problem naming the file and the key.
// Files whose content would not change are left untouched so that a change to one language
// recompiles only that language.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

struct Language {
  const char* code;
  const char* className;
  const char* name;
};

const Language kLanguages[] = {
    {"en", "AppLocalizationsEn", "English"}, {"ne", "AppLocalizationsNe", "Nepali"},
    {"hi", "AppLocalizationsHi", "Hindi"},   {"bn", "AppLocalizationsBn", "Bengali"},
    {"es", "AppLocalizationsEs", "Spanish"},
};

// Arguments that callers pass as whole numbers; every other argument is a text.
const std::pair<std::string_view, std::string_view> kCountArguments[] = {
    {"nLeft", "count"},
    {"lineCountCreated", "lineCount"},
    {"pinAttemptsRemainingBeforeLockout", "count"},
};

const std::set<std::string, std::less<>> kCppKeywords = {"alignas",
                                                         "alignof",
                                                         "and",
                                                         "and_eq",
                                                         "asm",
                                                         "auto",
                                                         "bitand",
                                                         "bitor",
                                                         "bool",
                                                         "break",
                                                         "case",
                                                         "catch",
                                                         "char",
                                                         "char8_t",
                                                         "char16_t",
                                                         "char32_t",
                                                         "class",
                                                         "compl",
                                                         "concept",
                                                         "const",
                                                         "consteval",
                                                         "constexpr",
                                                         "constinit",
                                                         "const_cast",
                                                         "continue",
                                                         "co_await",
                                                         "co_return",
                                                         "co_yield",
                                                         "decltype",
                                                         "default",
                                                         "delete",
                                                         "do",
                                                         "double",
                                                         "dynamic_cast",
                                                         "else",
                                                         "enum",
                                                         "explicit",
                                                         "export",
                                                         "extern",
                                                         "false",
                                                         "float",
                                                         "for",
                                                         "friend",
                                                         "goto",
                                                         "if",
                                                         "import",
                                                         "inline",
                                                         "int",
                                                         "long",
                                                         "module",
                                                         "mutable",
                                                         "namespace",
                                                         "new",
                                                         "noexcept",
                                                         "not",
                                                         "not_eq",
                                                         "nullptr",
                                                         "operator",
                                                         "or",
                                                         "or_eq",
                                                         "private",
                                                         "protected",
                                                         "public",
                                                         "register",
                                                         "reinterpret_cast",
                                                         "requires",
                                                         "return",
                                                         "short",
                                                         "signed",
                                                         "sizeof",
                                                         "static",
                                                         "static_assert",
                                                         "static_cast",
                                                         "struct",
                                                         "switch",
                                                         "template",
                                                         "this",
                                                         "thread_local",
                                                         "throw",
                                                         "true",
                                                         "try",
                                                         "typedef",
                                                         "typeid",
                                                         "typename",
                                                         "union",
                                                         "unsigned",
                                                         "using",
                                                         "virtual",
                                                         "void",
                                                         "volatile",
                                                         "wchar_t",
                                                         "while",
                                                         "xor",
                                                         "xor_eq",
                                                         "final",
                                                         "override"};

// Names the catalogue class already uses for itself.
const std::set<std::string, std::less<>> kReservedMembers = {"localeName", "AppLocalizations"};

// A message text cut at its placeholders: literal pieces and argument names, in order.
struct Piece {
  bool isArgument = false;
  std::string text;
};

struct Message {
  std::string key;
  std::vector<std::string> args;
  bool plural = false;
  std::vector<Piece> text;   // when not plural
  std::vector<Piece> one;    // when plural
  std::vector<Piece> other;  // when plural
};

struct Catalogue {
  std::string code;
  bool fromFile = false;
  std::vector<std::pair<std::string, std::string>> plain;
  std::vector<Message> messages;
};

class Problems {
 public:
  void add(const std::string& file, const std::string& key, const std::string& what) {
    std::string line = file + ": ";
    if (!key.empty()) line += "key \"" + key + "\": ";
    lines_.push_back(line + what);
  }
  bool empty() const { return lines_.empty(); }
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
};

bool isIdentifier(std::string_view name) {
  if (name.empty()) return false;
  auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
  if (!letter(name[0])) return false;
  for (char c : name) {
    if (!letter(c) && !(c >= '0' && c <= '9')) return false;
  }
  // Names with a leading underscore or a double underscore belong to the compiler.
  return name[0] != '_' && name.find("__") == std::string_view::npos;
}

std::string memberName(const std::string& key) { return kCppKeywords.count(key) ? key + "_" : key; }

bool isCountArgument(std::string_view message, std::string_view argument) {
  for (const auto& [m, a] : kCountArguments) {
    if (m == message && a == argument) return true;
  }
  return false;
}

std::string joinNames(const std::set<std::string>& names) {
  std::string out = "{";
  for (const auto& n : names) out += (out.size() > 1 ? ", " : "") + n;
  return out + "}";
}

// Reads a file, refusing duplicate keys in any object (the JSON library would silently keep one).
bool readJson(const fs::path& path, Json& out, Problems& problems) {
  const std::string file = path.filename().string();
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    problems.add(file, "", "cannot be read");
    return false;
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  std::vector<std::set<std::string>> seen;
  bool duplicate = false;
  auto callback = [&](int, nlohmann::json::parse_event_t event, Json& parsed) {
    switch (event) {
      case nlohmann::json::parse_event_t::object_start:
        seen.emplace_back();
        break;
      case nlohmann::json::parse_event_t::object_end:
        if (!seen.empty()) seen.pop_back();
        break;
      case nlohmann::json::parse_event_t::key: {
        const std::string key = parsed.get<std::string>();
        if (!seen.empty() && !seen.back().insert(key).second) {
          problems.add(file, key, "appears twice in the same object");
          duplicate = true;
        }
        break;
      }
      default:
        break;
    }
    return true;
  };
  try {
    out = Json::parse(buffer.str(), callback);
  } catch (const nlohmann::json::exception& e) {
    problems.add(file, "", std::string("is not valid JSON: ") + e.what());
    return false;
  }
  return !duplicate;
}

// Cuts "Stock: {quantity} {unit}" into pieces; unbalanced braces are reported.
bool splitPlaceholders(const std::string& text, std::vector<Piece>& pieces, std::string& error) {
  pieces.clear();
  std::string literal;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '}') {
      error = "has a \"}\" that closes no placeholder";
      return false;
    }
    if (text[i] != '{') {
      literal += text[i];
      continue;
    }
    const size_t close = text.find('}', i + 1);
    if (close == std::string::npos) {
      error = "has a \"{\" that is never closed";
      return false;
    }
    const std::string name = text.substr(i + 1, close - i - 1);
    if (!isIdentifier(name)) {
      error = "has a placeholder \"{" + name + "}\" that is not an argument name";
      return false;
    }
    if (!literal.empty()) pieces.push_back({false, literal});
    literal.clear();
    pieces.push_back({true, name});
    i = close;
  }
  if (!literal.empty()) pieces.push_back({false, literal});
  return true;
}

std::set<std::string> placeholders(const std::vector<Piece>& pieces) {
  std::set<std::string> out;
  for (const auto& p : pieces) {
    if (p.isArgument) out.insert(p.text);
  }
  return out;
}

// Reads one message; `reference` is en.json's message of the same key (null while reading en.json).
bool readMessage(const std::string& file, const std::string& key, const Json& value, const Message* reference,
                 Message& out, Problems& problems) {
  out.key = key;
  if (!value.is_object()) {
    problems.add(file, key, "must be an object with \"args\" and \"text\"");
    return false;
  }
  bool ok = true;
  const Json* args = value.contains("args") ? &value["args"] : nullptr;
  if (!args || !args->is_array()) {
    problems.add(file, key, "needs \"args\", a list of argument names");
    return false;
  }
  for (const auto& a : *args) {
    if (!a.is_string() || !isIdentifier(a.get<std::string>())) {
      problems.add(file, key, "has an argument name that is not an identifier");
      return false;
    }
    out.args.push_back(a.get<std::string>());
  }
  if (std::set<std::string>(out.args.begin(), out.args.end()).size() != out.args.size()) {
    problems.add(file, key, "names the same argument twice in \"args\"");
    ok = false;
  }
  if (reference && out.args != reference->args) {
    problems.add(file, key, "\"args\" differ from en.json's");
    ok = false;
  }
  out.plural = value.contains("one") || value.contains("other");
  if (reference && out.plural != reference->plural) {
    problems.add(
        file, key,
        reference->plural ? "must have \"one\" and \"other\" like en.json" : "must have \"text\" like en.json");
    return false;
  }
  const std::vector<std::string> fields =
      out.plural ? std::vector<std::string>{"one", "other"} : std::vector<std::string>{"text"};
  for (auto it = value.begin(); it != value.end(); ++it) {
    if (it.key() != "args" && std::find(fields.begin(), fields.end(), it.key()) == fields.end()) {
      problems.add(file, key, "has an unexpected field \"" + it.key() + "\"");
      ok = false;
    }
  }
  const std::set<std::string> known(out.args.begin(), out.args.end());
  std::set<std::string> used;
  for (const auto& field : fields) {
    std::vector<Piece>& pieces = field == "text" ? out.text : field == "one" ? out.one : out.other;
    if (!value.contains(field) || !value[field].is_string()) {
      problems.add(file, key, "needs the text \"" + field + "\"");
      ok = false;
      continue;
    }
    std::string error;
    if (!splitPlaceholders(value[field].get<std::string>(), pieces, error)) {
      problems.add(file, key, "\"" + field + "\" " + error);
      ok = false;
      continue;
    }
    const std::set<std::string> names = placeholders(pieces);
    for (const auto& n : names) {
      if (!known.count(n)) {
        problems.add(file, key, "\"" + field + "\" uses the unknown placeholder {" + n + "}");
        ok = false;
      }
    }
    used.insert(names.begin(), names.end());
    if (reference) {
      const auto& refPieces = field == "text" ? reference->text : field == "one" ? reference->one : reference->other;
      const std::set<std::string> expected = placeholders(refPieces);
      if (names != expected) {
        problems.add(
            file, key,
            "\"" + field + "\" uses the placeholders " + joinNames(names) + " but en.json uses " + joinNames(expected));
        ok = false;
      }
    }
  }
  if (!reference && ok && used != known) {
    problems.add(file, key, "declares an argument that no text uses");
    ok = false;
  }
  return ok;
}

// Same keys in the same order as en.json; reports missing, unknown and misplaced keys.
void compareKeyOrder(const std::string& file, const std::string& section, const std::vector<std::string>& actual,
                     const std::vector<std::string>& expected, Problems& problems) {
  const std::set<std::string> a(actual.begin(), actual.end());
  const std::set<std::string> e(expected.begin(), expected.end());
  bool sameSet = true;
  for (const auto& k : expected) {
    if (!a.count(k)) {
      problems.add(file, k, "is missing from \"" + section + "\"");
      sameSet = false;
    }
  }
  for (const auto& k : actual) {
    if (!e.count(k)) {
      problems.add(file, k, "in \"" + section + "\" is not a key of en.json");
      sameSet = false;
    }
  }
  if (!sameSet) return;
  for (size_t i = 0; i < actual.size(); ++i) {
    if (actual[i] != expected[i]) {
      problems.add(file, actual[i],
                   "is out of order in \"" + section + "\": en.json has \"" + expected[i] + "\" at position " +
                       std::to_string(i + 1));
      return;
    }
  }
}

bool readCatalogue(const fs::path& path, const std::string& code, const Catalogue* reference, Catalogue& out,
                   Problems& problems) {
  const std::string file = path.filename().string();
  Json root;
  if (!readJson(path, root, problems)) return false;
  if (!root.is_object()) {
    problems.add(file, "", "must hold one object with \"locale\", \"plain\" and \"messages\"");
    return false;
  }
  out.code = code;
  out.fromFile = true;
  bool ok = true;
  for (auto it = root.begin(); it != root.end(); ++it) {
    if (it.key() != "locale" && it.key() != "plain" && it.key() != "messages") {
      problems.add(file, "", "has an unexpected top-level field \"" + it.key() + "\"");
      ok = false;
    }
  }
  if (!root.contains("locale") || root["locale"] != code) {
    problems.add(file, "", "\"locale\" must be \"" + code + "\"");
    ok = false;
  }
  if (!root.contains("plain") || !root["plain"].is_object() || !root.contains("messages") ||
      !root["messages"].is_object()) {
    problems.add(file, "", "needs the objects \"plain\" and \"messages\"");
    return false;
  }
  for (auto it = root["plain"].begin(); it != root["plain"].end(); ++it) {
    if (!it.value().is_string()) {
      problems.add(file, it.key(), "must be a text");
      ok = false;
      continue;
    }
    out.plain.emplace_back(it.key(), it.value().get<std::string>());
  }
  std::map<std::string, const Message*> referenceMessages;
  if (reference) {
    for (const auto& m : reference->messages) referenceMessages[m.key] = &m;
  }
  for (auto it = root["messages"].begin(); it != root["messages"].end(); ++it) {
    const Message* ref = nullptr;
    if (reference) {
      auto found = referenceMessages.find(it.key());
      if (found == referenceMessages.end()) continue;  // reported by the key comparison
      ref = found->second;
    }
    Message message;
    if (readMessage(file, it.key(), it.value(), ref, message, problems)) {
      out.messages.push_back(std::move(message));
    } else {
      ok = false;
    }
  }
  if (reference) {
    std::vector<std::string> actual, expected;
    for (const auto& [k, v] : out.plain) actual.push_back(k);
    for (const auto& [k, v] : reference->plain) expected.push_back(k);
    compareKeyOrder(file, "plain", actual, expected, problems);
    actual.clear();
    expected.clear();
    for (auto it = root["messages"].begin(); it != root["messages"].end(); ++it) actual.push_back(it.key());
    for (const auto& m : reference->messages) expected.push_back(m.key);
    compareKeyOrder(file, "messages", actual, expected, problems);
  }
  return ok;
}

// Checks that en.json's keys can be member names and that the numeric arguments exist.
void checkReferenceNames(const Catalogue& en, Problems& problems) {
  std::set<std::string> members;
  auto checkKey = [&](const std::string& key) {
    if (!isIdentifier(key)) {
      problems.add("en.json", key, "cannot be a member name (letters, digits and single underscores only)");
    } else if (kReservedMembers.count(key) || kReservedMembers.count(memberName(key))) {
      problems.add("en.json", key, "clashes with a member the catalogue class has of its own");
    } else if (!members.insert(memberName(key)).second) {
      problems.add("en.json", key, "gives the member name \"" + memberName(key) + "\" that another key has");
    }
  };
  for (const auto& [key, text] : en.plain) checkKey(key);
  for (const auto& m : en.messages) {
    checkKey(m.key);
    for (const auto& a : m.args) {
      if (kReservedMembers.count(a)) {
        problems.add("en.json", m.key, "has the argument \"" + a + "\", a name the catalogue class uses itself");
      }
    }
    if (m.plural && (m.args.size() != 1 || !isCountArgument(m.key, m.args[0]) || !placeholders(m.one).empty())) {
      problems.add("en.json", m.key,
                   "a plural message takes one whole-number count, and its \"one\" text holds no placeholder");
    }
  }
  for (const auto& [message, argument] : kCountArguments) {
    bool found = false;
    for (const auto& m : en.messages) {
      if (m.key == message) {
        found = std::find(m.args.begin(), m.args.end(), argument) != m.args.end();
      }
    }
    if (!found) {
      problems.add("en.json", std::string(message),
                   "the generator passes its argument \"" + std::string(argument) +
                       "\" as a whole number, but the message has no such argument");
    }
  }
}

// A C++ string literal of UTF-8 text: quotes, backslashes and control characters escaped,
// every other byte (multi-byte UTF-8 included) copied as it is.
std::string literal(std::string_view text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        if (c < 0x20 || c == 0x7f) {
          // Octal escapes stop after three digits, unlike hex escapes, so a following digit stays a digit.
          const char digits[] = {'\\', char('0' + (c >> 6)), char('0' + ((c >> 3) & 7)), char('0' + (c & 7)), 0};
          out += digits;
        } else {
          out += char(c);
        }
    }
  }
  return out + "\"";
}

std::string parameterList(const Message& m, bool withNames) {
  std::string out;
  for (const auto& a : m.args) {
    if (!out.empty()) out += ", ";
    out += isCountArgument(m.key, a) ? "std::int64_t" : "std::string_view";
    if (withNames) out += " " + memberName(a);
  }
  return out;
}

std::string joinExpression(const Message& m, const std::vector<Piece>& pieces) {
  if (pieces.empty()) return "std::string()";
  if (pieces.size() == 1 && !pieces[0].isArgument) return "std::string(" + literal(pieces[0].text) + ")";
  std::string out = "l10n::joinPieces({";
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (i) out += ", ";
    const Piece& p = pieces[i];
    if (!p.isArgument) {
      out += literal(p.text);
    } else if (isCountArgument(m.key, p.text)) {
      out += "l10n::decimalText(" + memberName(p.text) + ")";
    } else {
      out += memberName(p.text);
    }
  }
  return out + "})";
}

std::string englishOf(const Message& m) {
  auto render = [](const std::vector<Piece>& pieces) {
    std::string s;
    for (const auto& p : pieces) s += p.isArgument ? "{" + p.text + "}" : p.text;
    return s;
  };
  return m.plural ? literal(render(m.one)) + " / " + literal(render(m.other)) : literal(render(m.text));
}

const char* kBanner =
    "// Generated at build time from src/core/l10n/catalogue/*.json by quellix_l10n_generator.\n"
    "// Edit the JSON files, never this file.\n";

std::string abstractHeader(const Catalogue& en) {
  std::ostringstream o;
  o << "#pragma once\n\n" << kBanner;
  o << R"(
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace quellix {

// Every translated text of the user interface. One implementation per language, each holding its texts as
// constants; an instance keeps nothing but the name of its locale and may be shared freely.
//
// Member names are the catalogue's keys. A key that is a C++ keyword gets a trailing underscore
// (the key "delete" is the member delete_()); argument names follow the same rule.
// A plain key returns a constant text. A message joins its constant pieces and its arguments; counts are
// whole numbers written in decimal digits without grouping; every other argument is inserted as given.
// The comment after each member is the English text.
class AppLocalizations {
 public:
  virtual ~AppLocalizations() = default;
  AppLocalizations(const AppLocalizations&) = delete;
  AppLocalizations& operator=(const AppLocalizations&) = delete;

  // The canonical language code this catalogue was made for ("en", "ne", "hi", "bn" or "es").
  const std::string& localeName() const { return localeName_; }

  // Plain texts.
)";
  for (const auto& [key, text] : en.plain) {
    o << "  virtual std::string_view " << memberName(key) << "() const = 0;  // " << literal(text) << "\n";
  }
  o << "\n  // Messages.\n";
  for (const auto& m : en.messages) {
    o << "  virtual std::string " << memberName(m.key) << "(" << parameterList(m, true) << ") const = 0;  // "
      << englishOf(m) << "\n";
  }
  o << R"(
 protected:
  explicit AppLocalizations(std::string localeName) : localeName_(std::move(localeName)) {}

 private:
  std::string localeName_;
};

}  // namespace quellix
)";
  return o.str();
}

std::string languageHeader(const Language& lang, const Catalogue& en) {
  std::ostringstream o;
  o << "#pragma once\n\n" << kBanner << "\n#include \"core/l10n/app_localizations.h\"\n\nnamespace quellix {\n\n";
  o << "// The " << lang.name << " texts of the catalogue.\n";
  o << "class " << lang.className << " final : public AppLocalizations {\n public:\n";
  o << "  explicit " << lang.className << "(std::string localeName = \"" << lang.code << "\");\n\n";
  for (const auto& [key, text] : en.plain) {
    o << "  std::string_view " << memberName(key) << "() const override;\n";
  }
  o << "\n";
  for (const auto& m : en.messages) {
    o << "  std::string " << memberName(m.key) << "(" << parameterList(m, true) << ") const override;\n";
  }
  o << "};\n\n}  // namespace quellix\n";
  return o.str();
}

std::string languageSource(const Language& lang, const Catalogue& texts) {
  const std::string c = lang.className;
  std::ostringstream o;
  o << kBanner;
  if (!texts.fromFile) o << "// " << texts.code << ".json does not exist yet: these are the English texts.\n";
  o << "\n#include \"core/l10n/app_localizations_" << lang.code << ".h\"\n\n";
  o << "#include \"core/l10n/message_text.h\"\n#include \"core/l10n/plural_rule.h\"\n\nnamespace quellix {\n\n";
  o << c << "::" << c << "(std::string localeName) : AppLocalizations(std::move(localeName)) {}\n\n";
  for (const auto& [key, text] : texts.plain) {
    o << "std::string_view " << c << "::" << memberName(key) << "() const { return " << literal(text) << "; }\n";
  }
  for (const auto& m : texts.messages) {
    o << "\nstd::string " << c << "::" << memberName(m.key) << "(" << parameterList(m, true) << ") const {\n";
    if (m.plural) {
      const std::string count = memberName(m.args[0]);
      o << "  if (l10n::choosesOneForm(localeName(), " << count << ")) return " << joinExpression(m, m.one) << ";\n";
      o << "  return " << joinExpression(m, m.other) << ";\n";
    } else {
      o << "  return " << joinExpression(m, m.text) << ";\n";
    }
    o << "}\n";
  }
  o << "\n}  // namespace quellix\n";
  return o.str();
}

// For the tests only: every member with its key, so a test can compare each text with the JSON files.
std::string keyTableHeader(const Catalogue& en) {
  std::ostringstream o;
  o << "#pragma once\n\n" << kBanner;
  o << R"(
#include <cstdint>
#include <string>
#include <string_view>

#include "core/l10n/app_localizations.h"

namespace quellix::l10n_test {

struct PlainKey {
  std::string_view key;
  std::string_view (AppLocalizations::*text)() const;
};

// Calls a message with each text argument given as "{name}" and each count as `count`.
struct MessageKey {
  std::string_view key;
  std::string (*call)(const AppLocalizations&, std::int64_t count);
};

inline const PlainKey kPlainKeys[] = {
)";
  for (const auto& [key, text] : en.plain) {
    o << "    {\"" << key << "\", &AppLocalizations::" << memberName(key) << "},\n";
  }
  o << "};\n\ninline const MessageKey kMessageKeys[] = {\n";
  for (const auto& m : en.messages) {
    bool usesCount = false;
    for (const auto& a : m.args) usesCount = usesCount || isCountArgument(m.key, a);
    o << "    {\"" << m.key << "\", [](const AppLocalizations& l, std::int64_t" << (usesCount ? " count" : "")
      << ") { return l." << memberName(m.key) << "(";
    for (size_t i = 0; i < m.args.size(); ++i) {
      if (i) o << ", ";
      if (isCountArgument(m.key, m.args[i])) {
        o << "count";
      } else {
        o << "\"{" << m.args[i] << "}\"";
      }
    }
    o << "); }},\n";
  }
  o << "};\n\n}  // namespace quellix::l10n_test\n";
  return o.str();
}

bool writeIfChanged(const fs::path& path, const std::string& content) {
  {
    std::ifstream in(path, std::ios::binary);
    if (in) {
      std::stringstream current;
      current << in.rdbuf();
      if (current.str() == content) return true;
    }
  }
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  out.close();
  if (!out) {
    std::cerr << "quellix_l10n_generator: cannot write " << path.string() << "\n";
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: quellix_l10n_generator <catalogue folder> <output folder> <test output folder>\n";
    return 2;
  }
  const fs::path catalogueDir = argv[1];
  const fs::path outDir = fs::path(argv[2]) / "core" / "l10n";
  const fs::path testOutDir = fs::path(argv[3]) / "core" / "l10n";

  Problems problems;
  Catalogue en;
  if (!readCatalogue(catalogueDir / "en.json", "en", nullptr, en, problems)) {
    for (const auto& line : problems.lines()) std::cerr << "error: message catalogue: " << line << "\n";
    return 1;
  }
  checkReferenceNames(en, problems);

  std::vector<Catalogue> catalogues;
  for (const Language& lang : kLanguages) {
    const std::string code = lang.code;
    if (code == "en") {
      catalogues.push_back(en);
      continue;
    }
    const fs::path path = catalogueDir / (code + ".json");
    Catalogue c;
    if (!fs::exists(path)) {
      std::cerr << "warning: message catalogue: " << code << ".json does not exist yet; " << lang.name
                << " is built with the English texts\n";
      c = en;
      c.code = code;
      c.fromFile = false;
    } else {
      readCatalogue(path, code, &en, c, problems);
    }
    catalogues.push_back(std::move(c));
  }
  if (!problems.empty()) {
    for (const auto& line : problems.lines()) std::cerr << "error: message catalogue: " << line << "\n";
    std::cerr << "error: message catalogue: " << problems.lines().size()
              << " problem(s); every language must have en.json's keys in its order, with the same arguments and "
                 "placeholders\n";
    return 1;
  }

  bool ok = writeIfChanged(outDir / "app_localizations.h", abstractHeader(en));
  for (size_t i = 0; i < catalogues.size(); ++i) {
    const Language& lang = kLanguages[i];
    const std::string base = std::string("app_localizations_") + lang.code;
    ok = writeIfChanged(outDir / (base + ".h"), languageHeader(lang, en)) && ok;
    ok = writeIfChanged(outDir / (base + ".cpp"), languageSource(lang, catalogues[i])) && ok;
  }
  ok = writeIfChanged(testOutDir / "app_localizations_key_table.h", keyTableHeader(en)) && ok;
  return ok ? 0 : 1;
}
