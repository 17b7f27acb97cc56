/*
 * Fetches rates quoted per yuan, turns them into yuan per unit, and keeps the last good snapshot
 * on disk. A fetch runs request, decoding and normalisation in that order, and the first failure
 * ends it. ExchangeRateService::get tries the fetch first, writes the cache on success and reads
 * it only on failure. Its mutex covers both steps, so calls on one service never overlap in the
 * cache file.
 */
#include "rates/exchange_rates.h"

#include <cstdlib>

#include "net/http_client.h"
#include "platform/user_dirs.h"
#include "support/errors.h"
#include "support/files.h"
#include "support/json_record_reader.h"
#include "support/json_record_writer.h"
#include "support/text_trim.h"
#include "support/timestamps.h"

namespace tb {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPublicOrigin = "https://api.fxratesapi.com";
constexpr std::size_t kMaxAnswerBytes = 1 << 20;
// These codes must match the query in exchangeRateEndpoint: normalisation fails on the first one
// the answer lacks.
constexpr const char* kCurrencies[] = {"USD", "EUR", "GBP", "AED"};
// Beyond the year 9999 an RFC 3339 time has no four-digit year.
constexpr std::int64_t kLastTimestamp = 253402300799;

// The provider's answer and the cache, each through one field list.
constexpr auto answerFields = [](auto& v, auto& a) {
  v.boolean("success", a.success);
  v.integer("timestamp", a.timestamp);
  v.text("base", a.base);
  v.realMap("rates", a.rates);
};

// Writing and reading the cache both go through this list, so the keys cannot drift apart.
// Renaming a key also changes what toJson gives its other callers and how older cache files are
// read.
constexpr auto snapshotFields = [](auto& v, auto& s) {
  v.text("base", s.Base);
  v.boolean("cached", s.Cached);
  v.realMap("rates", s.Rates);
  v.text("source", s.Source);
  v.text("updatedAt", s.UpdatedAt);
};

std::string utcSeconds(std::int64_t seconds) {
  return formatRfc3339Nano(SystemTime(std::chrono::seconds(seconds)));
}

}  // namespace

Json toJson(const ExchangeRateSnapshot& snapshot) {
  return JsonRecordWriter::json(snapshot, snapshotFields);
}

Result<ExchangeRateProviderResponse> decodeExchangeRateProviderResponse(std::string_view body) {
  auto parsed = parseJsonPrefix(body);
  if (!parsed.ok()) return parsed.error();
  const Json& value = parsed->value;
  ExchangeRateProviderResponse answer;
  // A JSON null decodes to the default answer, whose success is false, so
  // normalizeExchangeRateResponse rejects it later.
  if (value.is_null()) return answer;
  if (!value.is_object()) return Error{"decode exchange provider response: not an object"};
  JsonRecordReader reader(value);
  answerFields(reader, answer);
  if (!reader.status().ok()) {
    return errorf("decode exchange provider response: %q has the wrong type",
                  reader.wrongTypeKey());
  }
  return answer;
}

Result<ExchangeRateSnapshot> normalizeExchangeRateResponse(const ExchangeRateProviderResponse& answer) {
  // The base must be CNY because the inversion below reads each rate as units per yuan. The upper
  // time bound keeps the year at four digits.
  if (!answer.success || answer.base != "CNY" || answer.timestamp <= 0 || answer.timestamp > kLastTimestamp) {
    return Error{"invalid exchange provider response"};
  }
  ExchangeRateSnapshot snapshot;
  snapshot.Rates["CNY"] = 1;
  for (const char* code : kCurrencies) {
    auto found = answer.rates.find(code);
    double rate = found == answer.rates.end() ? 0 : found->second;
    // Written as a negation so that NaN fails too, along with zero, negative and absent rates. It
    // also keeps the division below from dividing by zero.
    if (!(rate > 0)) return errorf("missing %s exchange rate", code);
    // The provider's 0.125 units per yuan becomes 1 / 0.125 = 8 yuan per unit.
    snapshot.Rates[code] = 1 / rate;
  }
  snapshot.UpdatedAt = utcSeconds(answer.timestamp);
  return snapshot;
}

Status writeExchangeRateCache(const fs::path& path, const ExchangeRateSnapshot& snapshot) {
  if (auto made = createDirectories(path.parent_path(), fs::perms::owner_all); !made.ok()) return made;
  // A copy is changed, so the caller's snapshot keeps its own flag; whether rates came from the
  // cache is decided on reading, not stored.
  ExchangeRateSnapshot stored = snapshot;
  stored.Cached = false;
  fs::path temporary = path;
  temporary += ".tmp";
  constexpr auto kBits = fs::perms::owner_read | fs::perms::owner_write;
  // The text goes to a neighbouring file first, so a failed write leaves the previous cache
  // untouched. Being in the same folder also keeps the rename within one directory.
  if (auto written = writeFile(temporary, encodeJson(toJson(stored)), kBits); !written.ok()) return written;
  // rename replaces the old file in one step, so a reader sees the old or the new file.
  std::error_code ec;
  fs::rename(temporary, path, ec);
  if (ec) {
    fs::remove(temporary, ec);
    return Error{"rename " + temporary.string() + " " + path.string() + ": " + systemErrorText(ec.value())};
  }
  return {};
}

Result<ExchangeRateSnapshot> readExchangeRateCache(const fs::path& path) {
  auto text = readFile(path);
  if (!text.ok()) return text.error();
  auto parsed = parseJsonStrict(text.value());
  if (!parsed.ok()) return parsed.error();
  const Json& value = parsed.value();
  if (!value.is_object()) return Error{"invalid exchange rate cache"};
  // No defaults here: a cache without its base, source or time is not one this host wrote.
  ExchangeRateSnapshot snapshot{.Base = "", .Source = ""};
  JsonRecordReader reader(value);
  snapshotFields(reader, snapshot);
  if (!reader.status().ok() || snapshot.Base != "CNY" || snapshot.UpdatedAt.empty() ||
      snapshot.Rates.empty()) {
    return Error{"invalid exchange rate cache"};
  }
  return snapshot;
}

std::string exchangeRateEndpoint(std::string_view origin) {
  return std::string(origin) + "/latest?base=CNY&currencies=USD,EUR,GBP,AED";
}

// Surrounding space and trailing slashes are dropped because the endpoint adds its own slash. A
// value of only spaces or slashes ends up empty and falls back to the public origin, just like an
// unset variable.
std::string exchangeRateOrigin() {
  const char* configured = std::getenv("TARNWICK_FX_BASE_URL");
  std::string_view origin = configured ? trimSpace(configured) : std::string_view();
  while (origin.ends_with('/')) origin.remove_suffix(1);
  return std::string(origin.empty() ? kPublicOrigin : origin);
}

ExchangeRateFetch httpExchangeRateFetch(std::string endpoint, std::chrono::milliseconds timeout) {
  // The lambda owns its endpoint string, so it can outlive the call that made it.
  return [endpoint = std::move(endpoint), timeout](
             std::stop_token stop) -> Result<ExchangeRateSnapshot> {
    HttpRequest request;
    request.url = endpoint;
    request.headers = {{"Accept", "application/json"}, {"User-Agent", "TarnwickBox/0.1"}};
    request.timeout = timeout;
    request.maxBodyBytes = kMaxAnswerBytes;
    request.stop = std::move(stop);
    HttpReply reply = httpRequest(request);
    // The order of these checks picks the error reported. Failures in creating or sending come
    // first, before the status is looked at. A status other than 200 then wins over a failure in
    // reading the body, and only a completed body is decoded.
    if (reply.stage == HttpReply::Stage::create || reply.stage == HttpReply::Stage::send) return reply.error;
    if (reply.status != 200) return errorf("exchange provider returned HTTP %d", reply.status);
    if (reply.stage != HttpReply::Stage::done) return reply.error;
    auto answer = decodeExchangeRateProviderResponse(reply.body);
    if (!answer.ok()) return answer.error();
    return normalizeExchangeRateResponse(answer.value());
  };
}

std::unique_ptr<ExchangeRateService> newDefaultExchangeRateService() {
  using namespace std::chrono_literals;
  return std::make_unique<ExchangeRateService>(
      httpExchangeRateFetch(exchangeRateEndpoint(exchangeRateOrigin()), 8s),
      userCacheDir() / "TarnwickBox" / "exchange-rates.json");
}

Result<ExchangeRateSnapshot> ExchangeRateService::get(std::stop_token stop) {
  // Held through the network request, so a second caller waits for the first and then makes its
  // own request.
  std::lock_guard<std::mutex> lock(mu_);
  auto live = fetch_(stop);
  if (live.ok()) {
    (void)writeExchangeRateCache(cachePath_, live.value());
    live->Cached = false;
    return live;
  }
  // Any failed fetch leads here, including a bad status or an answer that fails normalisation. If
  // the cache cannot be read either, its error is dropped and the live one is reported.
  auto cached = readExchangeRateCache(cachePath_);
  if (cached.ok()) {
    cached->Cached = true;
    return cached;
  }
  return errorf("live exchange rates unavailable: %w", live.error());
}

}  // namespace tb
