/*
 * Keeps one window state as JSON on disk. Loading sends the text through decode and then usable,
 * so damaged content ends as an empty optional, while saving applies the same usable check before
 * it encodes and writes. One set of field lists serves both directions, which keeps the written
 * and the read names equal. Nothing is cached, so each load reads the file again.
 */
#include "window/window_state_store.h"

#include "support/errors.h"
#include "support/files.h"
#include "support/json.h"
#include "support/json_record_reader.h"
#include "support/json_record_writer.h"

namespace tb {

namespace fs = std::filesystem;

namespace {

// X and Y are not checked: a monitor left of or above the primary one gives negative coordinates.
bool usable(const SavedWindowState& state) {
  return state.Version == 1 && state.ExpandedBounds.Width > 0 && state.ExpandedBounds.Height > 0;
}

constexpr auto boundsFields = [](auto& v, auto& b) {
  v.integer("X", b.X);
  v.integer("Y", b.Y);
  v.integer("Width", b.Width);
  v.integer("Height", b.Height);
};

constexpr auto stateFields = [](auto& v, auto& s) {
  v.integer("version", s.Version);
  v.object("expandedBounds", s.ExpandedBounds, boundsFields);
};

// Every field must be there: a file missing one is foreign, not a state to fill up.
constexpr JsonRecordRules kStateRules{.everyFieldRequired = true};

std::optional<SavedWindowState> decode(const std::string& text) {
  auto parsed = parseJsonStrict(text);
  // Valid JSON can still be an array or a number, so the object check comes before any field is
  // read.
  if (!parsed.ok() || !parsed->is_object()) return std::nullopt;
  auto state = readJsonRecord<SavedWindowState>(*parsed, stateFields, kStateRules);
  if (!state.ok()) return std::nullopt;
  return std::move(state).value();
}

// Indented, as the file has always been written, for a person who opens it.
std::string encode(const SavedWindowState& state) {
  return JsonRecordWriter::json(state, stateFields).dump(2) + "\n";
}

}  // namespace

Result<std::optional<SavedWindowState>> FileWindowStateStore::load() {
  bool missing = false;
  auto text = readFile(path_, &missing);
  // An absent file is normal on a first run; any other read failure goes to the caller.
  if (!text.ok() && missing) return std::optional<SavedWindowState>();
  if (!text.ok()) return errorf("read window state: %w", text.error());
  auto state = decode(text.value());
  if (!state || !usable(*state)) return std::optional<SavedWindowState>();
  return state;
}

Status FileWindowStateStore::save(const SavedWindowState& state) {
  if (!usable(state)) return Error{"invalid window state"};
  if (auto made = createDirectories(path_.parent_path(), fs::perms::owner_all); !made.ok()) {
    return errorf("create window state directory: %w", made.error());
  }
  constexpr auto kFileBits = fs::perms::owner_read | fs::perms::owner_write;
  if (auto written = writeFile(path_, encode(state), kFileBits); !written.ok()) {
    return errorf("write window state: %w", written.error());
  }
  if (auto secured = setPermissions(path_, kFileBits); !secured.ok()) {
    return errorf("secure window state: %w", secured.error());
  }
  return {};
}

}  // namespace tb
