/*
 * Turns the JSON text of a team setting into a checked TeamSetting or an error. parseTeamSetting
 * reads the JSON, turns away a password key, fills a SettingFields through the field table,
 * narrows the port and ends in validateTeamSetting, which also accepts a setting built by other
 * means. The host decides how strict the TLS mode must be, with isLocalTeamHost drawing the line.
 * No state is kept between calls.
 */
#include "team/team_setting.h"

#include <array>
#include <cstdint>

#include "support/errors.h"
#include "support/json.h"
#include "support/json_record_reader.h"
#include "support/text_trim.h"
#include "support/utf8.h"

namespace tb {

namespace {

constexpr std::array<std::string_view, 6> kSslModes = {"disable", "allow",     "prefer",
                                                       "require", "verify-ca", "verify-full"};
constexpr std::size_t kMaxSeatLength = 64;

// The port is read at 64 bits and range-checked before it is narrowed to int. Narrowed first,
// 4294972728 could wrap to 5432 and pass.
struct SettingFields {
  TeamSetting setting;
  std::int64_t port = 5432;
};

constexpr auto settingFields = [](auto& v, SettingFields& f) {
  v.text("host", f.setting.host);
  v.integer("port", f.port);
  v.text("dbname", f.setting.dbname);
  v.text("user", f.setting.user);
  v.text("sslmode", f.setting.sslmode);
  v.text("sslrootcert", f.setting.sslrootcert);
  v.text("seat", f.setting.seat);
  v.integer("statement_timeout", f.setting.statementTimeout);
};

constexpr JsonRecordRules kSettingRules{.unknownKeysRefused = true};

// A decimal number 0 to 255 without sign or leading zeros.
bool isOctet(std::string_view text) {
  // The three-character cap keeps the sum at 999 or less, so it cannot overflow; "256" gets
  // through here and fails the final comparison.
  if (text.empty() || text.size() > 3 || (text.size() > 1 && text[0] == '0')) return false;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return value <= 255;
}

bool isLoopbackIPv4(std::string_view host) {
  std::array<std::string_view, 4> parts;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    std::size_t dot = host.find('.');
    // The first three parts need a dot after them and the fourth must have none: "127.0.1" fails
    // at i = 2, "127.0.0.1.5" at i = 3.
    if ((i < 3) != (dot != std::string_view::npos)) return false;
    parts[i] = host.substr(0, dot);
    host = dot == std::string_view::npos ? std::string_view() : host.substr(dot + 1);
    if (!isOctet(parts[i])) return false;
  }
  return parts[0] == "127";
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

Status requiredText(std::string_view key, const std::string& value) {
  if (trimSpace(value).empty()) return errorf("team setting %s is required", key);
  // Outer white space is refused, not trimmed, so an accepted value is exactly what was written.
  if (trimSpace(value).size() != value.size()) {
    return errorf("team setting %s has white space at either end", key);
  }
  return {};
}

}  // namespace

bool isTeamSslMode(std::string_view mode) {
  for (std::string_view known : kSslModes) {
    if (mode == known) return true;
  }
  return false;
}

bool isLocalTeamHost(std::string_view host) {
  if (host.starts_with('/')) return true;
  return equalsIgnoringAsciiCase(host, "localhost") || host == "::1" || isLoopbackIPv4(host);
}

Status validateTeamSetting(const TeamSetting& setting) {
  // The list order decides which error is reported when several texts are bad. Pointers spare
  // copying the strings.
  for (auto [key, value] : {std::pair<std::string_view, const std::string*>{"host", &setting.host},
                            {"dbname", &setting.dbname},
                            {"user", &setting.user},
                            {"seat", &setting.seat}}) {
    if (auto checked = requiredText(key, *value); !checked.ok()) return checked;
  }
  // libpq takes a comma-separated host list. Without this rule "/tmp,db1" would count as local by
  // its first character, though db1 may be remote.
  if (setting.host.find(',') != std::string::npos) {
    return Error{"team setting host must name one server"};
  }
  if (setting.port < 1 || setting.port > 65535) {
    return Error{"team setting port must be between 1 and 65535"};
  }
  // Counts code points, not bytes: "王丽" is 2 here but 6 bytes in UTF-8.
  if (codePointCount(setting.seat) > kMaxSeatLength) return Error{"team setting seat is too long"};
  if (setting.statementTimeout < 0 || setting.statementTimeout > kMaxTeamStatementTimeout) {
    return Error{"team setting statement_timeout must be between 0 and 3600000 (milliseconds)"};
  }
  if (!isTeamSslMode(setting.sslmode)) {
    return errorf(
        "team setting sslmode %q is not one of disable, allow, prefer, require, verify-ca, verify-full",
        setting.sslmode);
  }
  if (!setting.sslrootcert.empty() && !setting.sslrootcert.starts_with('/')) {
    return Error{"team setting sslrootcert must be an absolute path"};
  }
  // A local host may use each listed mode; for a remote one even "require" is refused, since it
  // does not check the host name.
  if (!isLocalTeamHost(setting.host) && setting.sslmode != kDefaultTeamSslMode) {
    return errorf("team server %q is not on this machine: its sslmode must be verify-full", setting.host);
  }
  return {};
}

Result<TeamSetting> parseTeamSetting(std::string_view text) {
  auto json = parseJsonStrict(text);
  if (!json.ok()) return errorf("parse team setting: %w", json.error());
  // Checked before the record is read, because there the key would only be reported as an unknown
  // field.
  if (json->is_object() && findField(*json, "password") != nullptr) {
    return Error{"team setting must not hold the password: keep it in the keyring or the password file"};
  }
  if (json->is_null()) return Error{"parse team setting: cannot decode null into an object"};
  auto fields = readJsonRecord<SettingFields>(*json, settingFields, kSettingRules);
  if (!fields.ok()) return errorf("parse team setting: %w", fields.error());
  TeamSetting setting = std::move(fields->setting);
  // Out of range reads as 0, which validation refuses.
  setting.port = fields->port >= 1 && fields->port <= 65535 ? static_cast<int>(fields->port) : 0;
  if (auto valid = validateTeamSetting(setting); !valid.ok()) return valid.error();
  return setting;
}

}  // namespace tb
