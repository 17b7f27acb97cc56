#include "window/window_state_store.h"


#include "support/errors.h"
#include "support/files.h"
#include "support/json.h"

namespace tb {

namespace fs = std::filesystem;

namespace {

bool usable(const SavedWindowState& state) {
  return state.Version == 1 && state.ExpandedBounds.Width > 0 && state.ExpandedBounds.Height > 0;
}

std::optional<std::int64_t> integerField(const Json& object, std::string_view name) {
  const Json* value = findField(object, name);
  if (!value || !value->is_number_integer()) return std::nullopt;
  return value->get<std::int64_t>();
}

std::optional<SavedWindowState> decode(const std::string& text) {
  auto parsed = parseJsonStrict(text);
  if (!parsed.ok() || !parsed->is_object()) return std::nullopt;
  const Json* bounds = findField(*parsed, "expandedBounds");
  auto version = integerField(*parsed, "version");
  if (!bounds || !bounds->is_object() || !version) return std::nullopt;
  SavedWindowState state;
  state.Version = *version;
  std::int64_t* fields[] = {&state.ExpandedBounds.X, &state.ExpandedBounds.Y,
                            &state.ExpandedBounds.Width, &state.ExpandedBounds.Height};
  const char* names[] = {"X", "Y", "Width", "Height"};
  for (int i = 0; i < 4; ++i) {
    auto value = integerField(*bounds, names[i]);
    if (!value) return std::nullopt;
    *fields[i] = *value;
  }
  return state;
}

std::string encode(const SavedWindowState& state) {
  Json bounds = Json::object();
  bounds["X"] = state.ExpandedBounds.X;
  bounds["Y"] = state.ExpandedBounds.Y;
  bounds["Width"] = state.ExpandedBounds.Width;
  bounds["Height"] = state.ExpandedBounds.Height;
  Json object = Json::object();
  object["version"] = state.Version;
  object["expandedBounds"] = std::move(bounds);
  return object.dump(2) + "\n";
}

}  // namespace

Result<std::optional<SavedWindowState>> FileWindowStateStore::load() {
  bool missing = false;
  auto text = readFile(path_, &missing);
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
