#include "rates/exchange_rates.h"

#include <cstdlib>

#include "net/http_client.h"
#include "platform/user_dirs.h"
#include "support/errors.h"
#include "support/files.h"
#include "support/text_trim.h"
#include "support/timestamps.h"

namespace tb {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPublicOrigin = "https://api.fxratesapi.com";
constexpr std::size_t kMaxAnswerBytes = 1 << 20;
constexpr const char* kCurrencies[] = {"USD", "EUR", "GBP", "AED"};
// Beyond the year 9999 an RFC 3339 time has no four-digit year.
constexpr std::int64_t kLastTimestamp = 253402300799;

Error wrongType(std::string_view key) {
  return errorf("decode exchange provider response: %q has the wrong type", key);
}

Result<std::map<std::string, double>> decodeRates(const Json& rates) {
  std::map<std::string, double> out;
  if (rates.is_null()) return out;
  if (!rates.is_object()) return wrongType("rates");
  for (const auto& [code, value] : rates.items()) {
    if (!value.is_number()) return wrongType("rates." + code);
    out[code] = value.get<double>();
  }
  return out;
}

std::string utcSeconds(std::int64_t seconds) {
  return formatRfc3339Nano(SystemTime(std::chrono::seconds(seconds)));
}

}  // namespace

Json toJson(const ExchangeRateSnapshot& snapshot) {
  Json rates = Json::object();
  for (const auto& [code, rate] : snapshot.Rates) rates[code] = rate;
  Json out = Json::object();
  out["base"] = snapshot.Base;
  out["cached"] = snapshot.Cached;
  out["rates"] = std::move(rates);
  out["source"] = snapshot.Source;
  out["updatedAt"] = snapshot.UpdatedAt;
  return out;
}

Result<ExchangeRateProviderResponse> decodeExchangeRateProviderResponse(std::string_view body) {
  auto parsed = parseJsonPrefix(body);
  if (!parsed.ok()) return parsed.error();
  const Json& value = parsed->value;
  ExchangeRateProviderResponse answer;
  if (value.is_null()) return answer;
  if (!value.is_object()) return Error{"decode exchange provider response: not an object"};
  if (const Json* success = findField(value, "success"); success && !success->is_null()) {
    if (!success->is_boolean()) return wrongType("success");
    answer.success = success->get<bool>();
  }
  if (const Json* timestamp = findField(value, "timestamp"); timestamp && !timestamp->is_null()) {
    if (!timestamp->is_number_integer()) return wrongType("timestamp");
    if (timestamp->is_number_unsigned() && timestamp->get<std::uint64_t>() > INT64_MAX) return wrongType("timestamp");
    answer.timestamp = timestamp->get<std::int64_t>();
  }
  if (const Json* base = findField(value, "base"); base && !base->is_null()) {
    if (!base->is_string()) return wrongType("base");
    answer.base = base->get<std::string>();
  }
  if (const Json* rates = findField(value, "rates")) {
    auto decoded = decodeRates(*rates);
    if (!decoded.ok()) return decoded.error();
    answer.rates = std::move(decoded).value();
  }
  return answer;
}

Result<ExchangeRateSnapshot> normalizeExchangeRateResponse(const ExchangeRateProviderResponse& answer) {
  if (!answer.success || answer.base != "CNY" || answer.timestamp <= 0 || answer.timestamp > kLastTimestamp) {
    return Error{"invalid exchange provider response"};
  }
  ExchangeRateSnapshot snapshot;
  snapshot.Rates["CNY"] = 1;
  for (const char* code : kCurrencies) {
    auto found = answer.rates.find(code);
    double rate = found == answer.rates.end() ? 0 : found->second;
    if (!(rate > 0)) return errorf("missing %s exchange rate", code);
    snapshot.Rates[code] = 1 / rate;
  }
  snapshot.UpdatedAt = utcSeconds(answer.timestamp);
  return snapshot;
}

Status writeExchangeRateCache(const fs::path& path, const ExchangeRateSnapshot& snapshot) {
  if (auto made = createDirectories(path.parent_path(), fs::perms::owner_all); !made.ok()) return made;
  ExchangeRateSnapshot stored = snapshot;
  stored.Cached = false;
  fs::path temporary = path;
  temporary += ".tmp";
  constexpr auto kBits = fs::perms::owner_read | fs::perms::owner_write;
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
  ExchangeRateSnapshot snapshot;
  const Json* base = findField(value, "base");
  const Json* updatedAt = findField(value, "updatedAt");
  const Json* rates = findField(value, "rates");
  const Json* source = findField(value, "source");
  if (!value.is_object() || !base || !base->is_string() || !updatedAt || !updatedAt->is_string()) {
    return Error{"invalid exchange rate cache"};
  }
  snapshot.Base = base->get<std::string>();
  snapshot.UpdatedAt = updatedAt->get<std::string>();
  snapshot.Source = source && source->is_string() ? source->get<std::string>() : "";
  if (rates) {
    auto decoded = decodeRates(*rates);
    if (!decoded.ok()) return Error{"invalid exchange rate cache"};
    snapshot.Rates = std::move(decoded).value();
  }
  if (snapshot.Base != "CNY" || snapshot.UpdatedAt.empty() || snapshot.Rates.empty()) {
    return Error{"invalid exchange rate cache"};
  }
  return snapshot;
}

std::string exchangeRateEndpoint(std::string_view origin) {
  return std::string(origin) + "/latest?base=CNY&currencies=USD,EUR,GBP,AED";
}

std::string exchangeRateOrigin() {
  const char* configured = std::getenv("TARNWICK_FX_BASE_URL");
  std::string_view origin = configured ? trimSpace(configured) : std::string_view();
  while (origin.ends_with('/')) origin.remove_suffix(1);
  return std::string(origin.empty() ? kPublicOrigin : origin);
}

ExchangeRateFetch httpExchangeRateFetch(std::string endpoint, std::chrono::milliseconds timeout) {
  return [endpoint = std::move(endpoint), timeout](
             std::stop_token stop) -> Result<ExchangeRateSnapshot> {
    HttpRequest request;
    request.url = endpoint;
    request.headers = {{"Accept", "application/json"}, {"User-Agent", "TarnwickBox/0.1"}};
    request.timeout = timeout;
    request.maxBodyBytes = kMaxAnswerBytes;
    request.stop = std::move(stop);
    HttpReply reply = httpRequest(request);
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
  std::lock_guard<std::mutex> lock(mu_);
  auto live = fetch_(stop);
  if (live.ok()) {
    (void)writeExchangeRateCache(cachePath_, live.value());
    live->Cached = false;
    return live;
  }
  auto cached = readExchangeRateCache(cachePath_);
  if (cached.ok()) {
    cached->Cached = true;
    return cached;
  }
  return errorf("live exchange rates unavailable: %w", live.error());
}

}  // namespace tb
