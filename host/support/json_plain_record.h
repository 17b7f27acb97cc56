#pragma once
// Reading a record straight from JSON text, without building a Json value first, for the
// plain form the host itself writes: one object whose keys are spelt exactly as the fields,
// each at most once, with no other keys, each value of its field's JSON type or null, nested
// records and lists alike. Anything else (another spelling, an unknown or repeated key, a
// value of another type, a number that is no plain integer for an integer field, text that
// is no JSON) is not read here: the caller reads it the general way (readJsonRecord), which
// decides what it means. For text in the plain form both ways give the same record.
//
// `fields(visitor, record)` is the record's field list as JsonRecordReader takes it; it and
// the nested field lists must be captureless lambdas (default-constructible).
// Thread safety: pure functions.

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "support/json.h"

namespace tb {

namespace plain_record {

struct Ops;

// Where the next value goes.
struct Slot {
  enum class Kind { none, text, real, integer, optionalReal, optionalInteger, object, list };
  Kind kind = Kind::none;
  void* target = nullptr;
  const Ops* ops = nullptr;  // object and list: the nested record's operations
};

// What the reader needs of one record type, behind plain function pointers.
struct Ops {
  int (*index)(std::string_view key);          // the field's position, or -1
  Slot (*slot)(void* record, int index);       // where that field's value goes
  void* (*emplaceOptional)(void* optional);    // std::optional<T>: now a default T
  void* (*emplaceList)(void* optionalList);    // OptionalList<T>: now an empty list
  void* (*append)(void* list);                 // std::vector<T>: one more default T
};

template <class T, class F>
struct RecordOps {
  // Walks the field list: notes each field's name, and the slot of the field at `wanted`.
  struct FieldWalker {
    int wanted = -1;
    int at = 0;
    Slot found;
    std::unordered_map<std::string_view, int>* names = nullptr;  // filled when given

    void step(std::string_view key, Slot slot) {
      if (names != nullptr) names->emplace(key, at);
      if (at++ == wanted) found = slot;
    }
    void text(std::string_view key, std::string& out) { step(key, {Slot::Kind::text, &out}); }
    void textOmittedWhenEmpty(std::string_view key, std::string& out) { text(key, out); }
    void real(std::string_view key, double& out) { step(key, {Slot::Kind::real, &out}); }
    void integer(std::string_view key, std::int64_t& out) {
      step(key, {Slot::Kind::integer, &out});
    }
    void optionalReal(std::string_view key, std::optional<double>& out) {
      step(key, {Slot::Kind::optionalReal, &out});
    }
    void optionalInteger(std::string_view key, std::optional<std::int64_t>& out) {
      step(key, {Slot::Kind::optionalInteger, &out});
    }
    template <class U, class G>
    void optionalObject(std::string_view key, std::optional<U>& out, G) {
      step(key, {Slot::Kind::object, &out, &RecordOps<U, G>::ops});
    }
    template <class U, class G>
    void list(std::string_view key, OptionalList<U>& out, G) {
      step(key, {Slot::Kind::list, &out, &RecordOps<U, G>::ops});
    }
  };

  static int index(std::string_view key) {
    static const std::unordered_map<std::string_view, int> positions = [] {
      std::unordered_map<std::string_view, int> names;
      FieldWalker walker;
      walker.names = &names;
      T prototype{};
      F{}(walker, prototype);
      return names;
    }();
    auto found = positions.find(key);
    return found == positions.end() ? -1 : found->second;
  }
  static Slot slot(void* record, int index) {
    FieldWalker walker;
    walker.wanted = index;
    F{}(walker, *static_cast<T*>(record));
    return walker.found;
  }
  static void* emplaceOptional(void* optional) {
    return &static_cast<std::optional<T>*>(optional)->emplace();
  }
  static void* emplaceList(void* optionalList) {
    return &static_cast<OptionalList<T>*>(optionalList)->emplace();
  }
  static void* append(void* list) { return &static_cast<std::vector<T>*>(list)->emplace_back(); }

  static constexpr Ops ops{index, slot, emplaceOptional, emplaceList, append};
};

// Fills the root record from the parser's events; any event outside the plain form stops
// the parse.
class Reader : public nlohmann::json_sax<Json> {
 public:
  Reader(void* root, const Ops* ops) : root_(root), rootOps_(ops) {}

  bool null() override;
  bool boolean(bool) override { return false; }
  bool number_integer(number_integer_t v) override { return integerValue(v); }
  bool number_unsigned(number_unsigned_t v) override;
  bool number_float(number_float_t v, const string_t&) override;
  bool string(string_t& v) override;
  bool binary(binary_t&) override { return false; }
  bool start_object(std::size_t) override;
  bool key(string_t& k) override;
  bool end_object() override;
  bool start_array(std::size_t) override;
  bool end_array() override;
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  struct Frame {
    bool isList;
    void* target;      // the record, or the list of records
    const Ops* ops;    // the record's operations, or the items'
    Slot pending;      // a record's field whose value comes next
    std::uint64_t seen = 0;
  };

  // The field waiting for a value in the innermost record; nullptr inside a list or
  // outside the root.
  Slot* pending();
  bool integerValue(std::int64_t v);
  bool realValue(double v);

  void* root_;
  const Ops* rootOps_;
  std::vector<Frame> frames_;
  bool done_ = false;
};

// Parses `text` with `reader`; false when the text left the plain form or is no JSON.
bool parse(std::string_view text, Reader& reader);

}  // namespace plain_record

template <class T, class F>
std::optional<T> readPlainJsonRecord(std::string_view text, F) {
  std::optional<T> record(std::in_place);
  plain_record::Reader reader(&*record, &plain_record::RecordOps<T, F>::ops);
  if (!plain_record::parse(text, reader)) return std::nullopt;
  return record;
}

}  // namespace tb
