#pragma once
// Writing a record as JSON text straight into a string, field by field, with the bytes that
// encodeJson gives for the same object built as a Json value: keys in the order written,
// texts escaped as appendJsonString escapes them, numbers as encodeJson writes them, absent
// optional values and absent lists as null. Its methods mirror JsonRecordReader's, so one
// field list (a function `fields(visitor, record)`) can serve both directions.
// Thread safety: a writer belongs to one thread.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/json.h"

namespace tb {

class JsonRecordWriter {
 public:
  // Appends the opening brace to `out`, which must outlive the writer; close() the closing one.
  explicit JsonRecordWriter(std::string& out) : out_(out) { out_ += '{'; }
  void close() { out_ += '}'; }

  void text(std::string_view key, const std::string& value);
  // The key and its text, or nothing at all for an empty text.
  void textOmittedWhenEmpty(std::string_view key, const std::string& value);
  void boolean(std::string_view key, bool value);
  void real(std::string_view key, double value);
  // An object of numbers in the map's order.
  void realMap(std::string_view key, const std::map<std::string, double>& value);
  void integer(std::string_view key, std::int64_t value);
  void optionalReal(std::string_view key, const std::optional<double>& value);
  void optionalInteger(std::string_view key, const std::optional<std::int64_t>& value);

  // A nested record written by fields(JsonRecordWriter&, const T&).
  template <class T, class F>
  void object(std::string_view key, const T& value, F fields) {
    name(key);
    write(out_, value, fields);
  }

  // A nested record written by fields(JsonRecordWriter&, const T&); absent: null.
  template <class T, class F>
  void optionalObject(std::string_view key, const std::optional<T>& value, F fields) {
    name(key);
    if (value) {
      write(out_, *value, fields);
    } else {
      out_ += "null";
    }
  }

  // A list of nested records, each written by fields; absent: null.
  template <class T, class F>
  void list(std::string_view key, const OptionalList<T>& value, F fields) {
    name(key);
    if (!value) {
      out_ += "null";
      return;
    }
    out_ += '[';
    for (std::size_t i = 0; i < value->size(); ++i) {
      if (i > 0) out_ += ',';
      write(out_, (*value)[i], fields);
    }
    out_ += ']';
  }

  // Appends the whole of `record` as one object.
  template <class T, class F>
  static void write(std::string& out, const T& record, F fields) {
    JsonRecordWriter writer(out);
    fields(writer, record);
    writer.close();
  }

  // `record` as one object, or `records` as an array of such objects, in one buffer reserved
  // for `typicalLength` bytes a record.
  template <class T, class F>
  static std::string encode(const T& record, F fields, std::size_t typicalLength) {
    std::string out;
    out.reserve(typicalLength);
    write(out, record, fields);
    return out;
  }
  // The same as a Json value, for callers that look into it.
  template <class T, class F>
  static Json json(const T& record, F fields) {
    return parseJsonStrict(encode(record, fields, 256)).value();
  }
  template <class T, class F>
  static std::string encodeList(const std::vector<T>& records, F fields,
                                std::size_t typicalLength) {
    std::string out;
    out.reserve(2 + records.size() * typicalLength);
    out += '[';
    for (std::size_t i = 0; i < records.size(); ++i) {
      if (i > 0) out += ',';
      write(out, records[i], fields);
    }
    out += ']';
    return out;
  }

 private:
  void name(std::string_view key);

  std::string& out_;
  bool first_ = true;
};

}  // namespace tb
