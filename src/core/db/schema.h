#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "core/db/statement.h"
#include "core/util/date_time.h"
#include "core/util/enum_info.h"
#include "core/util/json.h"

namespace quellix::db {

// The auto-assign marker: a record carrying it as `id` gets a new identifier on its first put.
// The same value stands for "no value" in an optional 64-bit integer field.
inline constexpr int64_t kAutoIncrement = std::numeric_limits<int64_t>::min();

enum class FieldKind { integer, real, boolean, text, dateTime, textList, enumByName, enumByPosition };

enum class IndexKind { hash, value };

struct IndexField {
  std::string field;
  IndexKind kind = IndexKind::hash;
  bool caseSensitive = true;
};

struct IndexDef {
  std::string name;
  std::vector<IndexField> fields;
  bool unique = false;
  // A partial index's condition, in SQL over the table's columns; empty for every row. A query
  // uses such an index only when its own WHERE holds the same terms, literally.
  std::string where = {};
};

// One stored field of a record type: its storage kind and the type-erased operations that
// bind it, read it back by the read-back rules, and convert it to and from JSON.
struct FieldDef {
  std::string name;
  FieldKind kind = FieldKind::integer;
  bool optional = false;
  std::vector<std::string_view> enumNames;  // for enumerations, in position order

  std::function<void(Statement&, int, const void*)> bind;
  std::function<void(const Statement&, int, void*)> read;
  std::function<Json(const void*)> toJson;
  // Assigns from a JSON value that is present and not null; throws quellix::Error on a wrong type.
  std::function<void(void*, const Json&, std::string_view)> fromJson;
  // Assigns "no value"; only for optional fields.
  std::function<void(void*)> clear;
};

class SchemaBase;

// An embedded list stored in a child table, in list order.
struct ChildListDef {
  std::string name;
  std::shared_ptr<const SchemaBase> schema;
  std::function<size_t(const void*)> size;
  std::function<const void*(const void*, size_t)> at;
  std::function<void(void*)> clear;
  std::function<void*(void*)> append;  // appends a default element and returns it
};

// The declaration of a record type (or of an embedded element type) as stored.
class SchemaBase {
 public:
  explicit SchemaBase(std::string name) : name_(std::move(name)) {}
  virtual ~SchemaBase() = default;

  const std::string& name() const { return name_; }
  const std::vector<FieldDef>& fields() const { return fields_; }
  const std::vector<IndexDef>& indexes() const { return indexes_; }
  const std::vector<ChildListDef>& children() const { return children_; }
  // The text fields whose case-folded copy the table keeps in a column of its own beside the
  // field (see foldedColumnName): those of case-insensitive index fields and those declared with
  // keepFolded. Indexes, triggers and queries read the copy, so the file holds no expression that
  // needs the program's own fold() to be read, checked or recovered by other SQLite tools.
  const std::vector<std::string>& foldedFields() const { return foldedFields_; }
  bool keepsFolded(std::string_view field) const;

  // Position of a field by name, or -1.
  int fieldIndex(std::string_view name) const;
  const FieldDef& field(std::string_view name) const;  // throws std::logic_error when unknown
  const ChildListDef& child(std::string_view name) const;

  // A default-constructed record of this type, for type-erased reads.
  virtual std::shared_ptr<void> newRecord() const = 0;
  virtual std::type_index recordType() const = 0;

  // Record identity; element schemas have none.
  virtual bool hasId() const = 0;
  virtual int64_t getId(const void* record) const = 0;
  virtual void setId(void* record, int64_t id) const = 0;

 protected:
  std::string name_;
  std::vector<FieldDef> fields_;
  std::vector<IndexDef> indexes_;
  std::vector<ChildListDef> children_;
  std::vector<std::string> foldedFields_;

  void addFoldedField(const std::string& name);
};

namespace detail {

template <typename M>
struct FieldTraits;

template <>
struct FieldTraits<int64_t> {
  static constexpr FieldKind kind = FieldKind::integer;
  static void bind(Statement& s, int i, const int64_t& v) { s.bindInt(i, v); }
  static int64_t read(const Statement& s, int c) { return s.isNull(c) ? kAutoIncrement : s.getInt(c); }
  static Json toJson(const int64_t& v) { return Json(v); }
  static int64_t fromJson(const Json& j, std::string_view what) { return JsonReader::toInt(j, what); }
};

template <>
struct FieldTraits<double> {
  static constexpr FieldKind kind = FieldKind::real;
  static void bind(Statement& s, int i, const double& v) { s.bindDouble(i, v); }
  static double read(const Statement& s, int c) {
    if (s.isNull(c)) return std::numeric_limits<double>::quiet_NaN();
    return s.getDouble(c);
  }
  static Json toJson(const double& v) { return Json(v); }
  static double fromJson(const Json& j, std::string_view what) { return JsonReader::toDouble(j, what); }
};

template <>
struct FieldTraits<bool> {
  static constexpr FieldKind kind = FieldKind::boolean;
  static void bind(Statement& s, int i, const bool& v) { s.bindInt(i, v ? 1 : 0); }
  static bool read(const Statement& s, int c) { return !s.isNull(c) && s.getInt(c) != 0; }
  static Json toJson(const bool& v) { return Json(v); }
  static bool fromJson(const Json& j, std::string_view what) { return JsonReader::toBool(j, what); }
};

template <>
struct FieldTraits<std::string> {
  static constexpr FieldKind kind = FieldKind::text;
  static void bind(Statement& s, int i, const std::string& v) { s.bindText(i, v); }
  static std::string read(const Statement& s, int c) {
    if (s.columnType(c) != SQLITE_TEXT) return {};
    return std::string(s.getText(c));
  }
  static Json toJson(const std::string& v) { return Json(v); }
  static std::string fromJson(const Json& j, std::string_view what) { return JsonReader::toString(j, what); }
};

template <>
struct FieldTraits<DateTime> {
  static constexpr FieldKind kind = FieldKind::dateTime;
  static void bind(Statement& s, int i, const DateTime& v) { s.bindInt(i, v.microsecondsSinceEpoch()); }
  static DateTime read(const Statement& s, int c) {
    return DateTime::fromMicrosecondsSinceEpoch(s.columnType(c) == SQLITE_INTEGER ? s.getInt(c) : 0);
  }
  static Json toJson(const DateTime& v) { return Json(v.toIso8601()); }
  static DateTime fromJson(const Json& j, std::string_view what) { return JsonReader::toDateTime(j, what); }
};

template <>
struct FieldTraits<std::vector<std::string>> {
  static constexpr FieldKind kind = FieldKind::textList;
  static void bind(Statement& s, int i, const std::vector<std::string>& v) { s.bindText(i, Json(v).dump()); }
  static std::vector<std::string> read(const Statement& s, int c) {
    std::vector<std::string> out;
    if (s.columnType(c) != SQLITE_TEXT) return out;
    const Json parsed = Json::parse(s.getText(c), nullptr, false);
    if (!parsed.is_array()) return out;
    for (const Json& item : parsed)
      if (item.is_string()) out.push_back(item.get<std::string>());
    return out;
  }
  static Json toJson(const std::vector<std::string>& v) { return Json(v); }
  static std::vector<std::string> fromJson(const Json& j, std::string_view what) {
    if (!j.is_array()) throw Error(std::string(what) + " must be a list, found another value.");
    std::vector<std::string> out;
    for (const Json& item : j) out.push_back(JsonReader::toString(item, what));
    return out;
  }
};

// Enumerations stored by name: an unknown stored name reads as the first value.
template <NamedEnum E>
struct EnumByName {
  static constexpr FieldKind kind = FieldKind::enumByName;
  static void bind(Statement& s, int i, const E& v) { s.bindText(i, enumName(v)); }
  static std::optional<E> readOptional(const Statement& s, int c) {
    if (s.columnType(c) != SQLITE_TEXT) return std::nullopt;
    return tryEnumFromName<E>(s.getText(c));
  }
  static E read(const Statement& s, int c) { return readOptional(s, c).value_or(static_cast<E>(0)); }
  static Json toJson(const E& v) { return Json(std::string(enumName(v))); }
  static E fromJson(const Json& j, std::string_view what) { return enumFromName<E>(JsonReader::toString(j, what)); }
};

// Enumerations stored by position: an unknown position reads as the first value.
template <NamedEnum E>
struct EnumByPosition {
  static constexpr FieldKind kind = FieldKind::enumByPosition;
  static void bind(Statement& s, int i, const E& v) { s.bindInt(i, enumPosition(v)); }
  static std::optional<E> readOptional(const Statement& s, int c) {
    if (s.columnType(c) != SQLITE_INTEGER) return std::nullopt;
    return tryEnumFromPosition<E>(s.getInt(c));
  }
  static E read(const Statement& s, int c) { return readOptional(s, c).value_or(static_cast<E>(0)); }
  static Json toJson(const E& v) { return Json(std::string(enumName(v))); }
  static E fromJson(const Json& j, std::string_view what) { return enumFromName<E>(JsonReader::toString(j, what)); }
};

template <typename M>
struct IsOptional : std::false_type {};
template <typename M>
struct IsOptional<std::optional<M>> : std::true_type {
  using Inner = M;
};

template <typename M, bool byPosition>
struct TraitsFor {
  using type = FieldTraits<M>;
};
template <NamedEnum E, bool byPosition>
struct TraitsFor<E, byPosition> {
  using type = std::conditional_t<byPosition, EnumByPosition<E>, EnumByName<E>>;
};

// Reads an optional value: an absent value, a NULL, the integer marker and NaN are "no value";
// an unrecognised enumeration name is too.
template <typename Traits, typename M>
std::optional<M> readOptional(const Statement& s, int c) {
  if (s.isNull(c)) return std::nullopt;
  if constexpr (requires { Traits::readOptional(s, c); }) {
    return Traits::readOptional(s, c);
  } else {
    M v = Traits::read(s, c);
    if constexpr (std::is_same_v<M, int64_t>) {
      if (v == kAutoIncrement) return std::nullopt;
    } else if constexpr (std::is_same_v<M, double>) {
      if (std::isnan(v)) return std::nullopt;
    } else if constexpr (std::is_same_v<M, std::string>) {
      if (s.columnType(c) != SQLITE_TEXT) return std::nullopt;
    } else if constexpr (std::is_same_v<M, DateTime>) {
      if (s.columnType(c) != SQLITE_INTEGER) return std::nullopt;
    }
    return v;
  }
}

template <typename T, typename M, bool byPosition>
FieldDef makeField(std::string name, M T::*member) {
  FieldDef f;
  f.name = std::move(name);
  if constexpr (IsOptional<M>::value) {
    using Inner = typename IsOptional<M>::Inner;
    using Traits = typename TraitsFor<Inner, byPosition>::type;
    f.kind = Traits::kind;
    f.optional = true;
    if constexpr (NamedEnum<Inner>) f.enumNames.assign(EnumInfo<Inner>::names.begin(), EnumInfo<Inner>::names.end());
    f.bind = [member](Statement& s, int i, const void* r) {
      const M& v = static_cast<const T*>(r)->*member;
      if (!v) {
        s.bindNull(i);
      } else {
        Traits::bind(s, i, *v);
      }
    };
    f.read = [member](const Statement& s, int c, void* r) {
      static_cast<T*>(r)->*member = readOptional<Traits, Inner>(s, c);
    };
    f.toJson = [member](const void* r) -> Json {
      const M& v = static_cast<const T*>(r)->*member;
      if constexpr (std::is_same_v<Inner, double>) {
        if (v && std::isnan(*v)) return Json(nullptr);
      }
      return v ? Traits::toJson(*v) : Json(nullptr);
    };
    f.fromJson = [member](void* r, const Json& j, std::string_view what) {
      static_cast<T*>(r)->*member = Traits::fromJson(j, what);
    };
    f.clear = [member](void* r) { static_cast<T*>(r)->*member = std::nullopt; };
  } else {
    using Traits = typename TraitsFor<M, byPosition>::type;
    f.kind = Traits::kind;
    if constexpr (NamedEnum<M>) f.enumNames.assign(EnumInfo<M>::names.begin(), EnumInfo<M>::names.end());
    f.bind = [member](Statement& s, int i, const void* r) { Traits::bind(s, i, static_cast<const T*>(r)->*member); };
    f.read = [member](const Statement& s, int c, void* r) { static_cast<T*>(r)->*member = Traits::read(s, c); };
    f.toJson = [member](const void* r) { return Traits::toJson(static_cast<const T*>(r)->*member); };
    f.fromJson = [member](void* r, const Json& j, std::string_view what) {
      static_cast<T*>(r)->*member = Traits::fromJson(j, what);
    };
    f.clear = [](void*) {};
  }
  return f;
}

}  // namespace detail

// The typed declaration of a record type T (with an `int64_t id` member) or of an element type
// (without one). Declared once; drives the tables, indexes, binding, read-back, JSON values and
// the per-property reader.
template <typename T>
class Schema final : public SchemaBase {
 public:
  explicit Schema(std::string name) : SchemaBase(std::move(name)) {}

  using SchemaBase::field;

  template <typename M>
  Schema& field(std::string name, M T::*member) {
    fields_.push_back(detail::makeField<T, M, false>(std::move(name), member));
    return *this;
  }

  // An enumeration stored by its position instead of its name.
  template <typename M>
  Schema& fieldByPosition(std::string name, M T::*member) {
    fields_.push_back(detail::makeField<T, M, true>(std::move(name), member));
    return *this;
  }

  // A required field whose missing or unrecognised stored value reads as `fallback` rather than
  // by the general rule (for enumerations, where the first value would be the wrong default).
  template <typename M>
  Schema& fieldWithFallback(std::string name, M T::*member, M fallback) {
    static_assert(!detail::IsOptional<M>::value, "an optional field reads a missing value as no value");
    using Traits = typename detail::TraitsFor<M, false>::type;
    FieldDef f = detail::makeField<T, M, false>(std::move(name), member);
    f.read = [member, fallback](const Statement& s, int c, void* r) {
      static_cast<T*>(r)->*member = detail::readOptional<Traits, M>(s, c).value_or(fallback);
    };
    fields_.push_back(std::move(f));
    return *this;
  }

  Schema& index(std::string name, std::vector<IndexField> fields, bool unique = false) {
    foldCaseInsensitive(fields);
    indexes_.push_back(IndexDef{std::move(name), std::move(fields), unique});
    return *this;
  }
  // An index of only the rows for which `where` holds (see IndexDef::where).
  Schema& partialIndex(std::string name, std::vector<IndexField> fields, std::string where) {
    foldCaseInsensitive(fields);
    indexes_.push_back(IndexDef{std::move(name), std::move(fields), false, std::move(where)});
    return *this;
  }
  // Keeps the folded copy of a text field that triggers or searches read (see foldedFields).
  Schema& keepFolded(const std::string& name) {
    addFoldedField(field(name).name);
    return *this;
  }

  template <typename C>
  Schema& children(std::string name, std::vector<C> T::*member, std::shared_ptr<const Schema<C>> schema) {
    ChildListDef c;
    c.name = std::move(name);
    c.schema = std::move(schema);
    c.size = [member](const void* r) { return (static_cast<const T*>(r)->*member).size(); };
    c.at = [member](const void* r, size_t i) -> const void* { return &(static_cast<const T*>(r)->*member)[i]; };
    c.clear = [member](void* r) { (static_cast<T*>(r)->*member).clear(); };
    c.append = [member](void* r) -> void* { return &(static_cast<T*>(r)->*member).emplace_back(); };
    children_.push_back(std::move(c));
    return *this;
  }

  std::shared_ptr<void> newRecord() const override { return std::make_shared<T>(); }
  std::type_index recordType() const override { return std::type_index(typeid(T)); }

  bool hasId() const override {
    if constexpr (requires(T t) { t.id; }) {
      return true;
    } else {
      return false;
    }
  }
  int64_t getId(const void* record) const override {
    if constexpr (requires(T t) { t.id; }) {
      return static_cast<const T*>(record)->id;
    } else {
      return kAutoIncrement;
    }
  }
  void setId(void* record, int64_t id) const override {
    if constexpr (requires(T t) { t.id; }) static_cast<T*>(record)->id = id;
  }

  // The JSON value of one field of a record.
  Json fieldJson(const T& record, std::string_view name) const { return field(name).toJson(&record); }

 private:
  void foldCaseInsensitive(const std::vector<IndexField>& fields) {
    for (const IndexField& f : fields) {
      if (!f.caseSensitive && field(f.field).kind == FieldKind::text) addFoldedField(f.field);
    }
  }
};

}  // namespace quellix::db
