/*
 * Fills a record directly from parser events. frames_ is a stack of the open objects and lists:
 * key() looks up a field and leaves its slot pending, the next value event writes through that
 * slot and clears it, and an opening bracket pushes a frame for the nested target. A callback that
 * returns false ends the parse, possibly with the record half filled, so readPlainJsonRecord then
 * discards it.
 */
#include "support/json_plain_record.h"

namespace tb::plain_record {

Slot* Reader::pending() {
  if (frames_.empty() || frames_.back().isList) return nullptr;
  return &frames_.back().pending;
}

// A null leaves a field as it is (its default); a null item of a list is a default record.
bool Reader::null() {
  if (frames_.empty()) return false;
  Frame& frame = frames_.back();
  if (frame.isList) {
    frame.ops->append(frame.target);
    return true;
  }
  if (frame.pending.kind == Slot::Kind::none) return false;
  frame.pending = Slot{};
  return true;
}

bool Reader::integerValue(std::int64_t v) {
  Slot* slot = pending();
  if (slot == nullptr) return false;
  switch (slot->kind) {
    case Slot::Kind::integer: *static_cast<std::int64_t*>(slot->target) = v; break;
    case Slot::Kind::optionalInteger:
      *static_cast<std::optional<std::int64_t>*>(slot->target) = v;
      break;
    // A whole number such as 3 arrives as an integer event even when the field is a real, so it is
    // widened here.
    case Slot::Kind::real: *static_cast<double*>(slot->target) = static_cast<double>(v); break;
    case Slot::Kind::optionalReal:
      *static_cast<std::optional<double>*>(slot->target) = static_cast<double>(v);
      break;
    default: return false;
  }
  *slot = Slot{};
  return true;
}

bool Reader::realValue(double v) {
  Slot* slot = pending();
  if (slot == nullptr) return false;
  if (slot->kind == Slot::Kind::real) {
    *static_cast<double*>(slot->target) = v;
  } else if (slot->kind == Slot::Kind::optionalReal) {
    *static_cast<std::optional<double>*>(slot->target) = v;
  } else {
    return false;
  }
  *slot = Slot{};
  return true;
}

bool Reader::number_unsigned(number_unsigned_t v) {
  // Above the int64 maximum only a real field can take the value; realValue refuses an integer
  // field.
  if (v <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
    return integerValue(static_cast<std::int64_t>(v));
  }
  return realValue(static_cast<double>(v));
}

// Fractions go to number fields only; an integer field leaves such text to the general way.
bool Reader::number_float(number_float_t v, const string_t&) { return realValue(v); }

bool Reader::string(string_t& v) {
  Slot* slot = pending();
  if (slot == nullptr || slot->kind != Slot::Kind::text) return false;
  *static_cast<std::string*>(slot->target) = std::move(v);
  *slot = Slot{};
  return true;
}

bool Reader::start_object(std::size_t) {
  if (frames_.empty()) {
    if (done_) return false;
    frames_.push_back(Frame{false, root_, rootOps_, {}});
    return true;
  }
  Frame& outer = frames_.back();
  if (outer.isList) {
    // The item's address stays valid while its frame is open: the list grows again only after that
    // frame is popped.
    void* item = outer.ops->append(outer.target);
    const Ops* ops = outer.ops;
    frames_.push_back(Frame{false, item, ops, {}});
    return true;
  }
  if (outer.pending.kind != Slot::Kind::object) return false;
  void* record = outer.pending.ops->emplaceOptional(outer.pending.target);
  // Read before the push_back below, which may reallocate frames_ and leave `outer` dangling.
  const Ops* ops = outer.pending.ops;
  outer.pending = Slot{};
  frames_.push_back(Frame{false, record, ops, {}});
  return true;
}

bool Reader::key(string_t& k) {
  Frame& frame = frames_.back();
  const int index = frame.ops->index(k);
  // `seen` has 64 bits, so a key at position 64 or later cannot be tracked and ends the parse.
  if (index < 0 || index >= 64) return false;
  const std::uint64_t bit = std::uint64_t(1) << index;
  // The bit is set before the value arrives, so a key repeated after a null is refused too.
  if (frame.seen & bit) return false;
  frame.seen |= bit;
  frame.pending = frame.ops->slot(frame.target, index);
  return frame.pending.kind != Slot::Kind::none;
}

bool Reader::end_object() {
  frames_.pop_back();
  // Only the root object's end empties the stack: start_array needs a pending slot, so a list is
  // never outermost.
  if (frames_.empty()) done_ = true;
  return true;
}

bool Reader::start_array(std::size_t) {
  Slot* slot = pending();
  if (slot == nullptr || slot->kind != Slot::Kind::list) return false;
  void* list = slot->ops->emplaceList(slot->target);
  const Ops* ops = slot->ops;
  *slot = Slot{};
  frames_.push_back(Frame{true, list, ops, {}});
  return true;
}

bool Reader::end_array() {
  frames_.pop_back();
  return true;
}

bool parse(std::string_view text, Reader& reader) {
  return Json::sax_parse(text.begin(), text.end(), &reader, nlohmann::detail::input_format_t::json,
                         /*strict=*/true, /*ignore_comments=*/false);
}

}  // namespace tb::plain_record
