#pragma once
// Today's rates of four currencies in yuan, from an outside rates service, with the last
// good answer kept in a cache file for when the service cannot be reached.

#include <cstdint>
#include <filesystem>
#include <chrono>
#include <functional>
#include <memory>
#include <map>
#include <mutex>
#include <stop_token>
#include <string>
#include <string_view>

#include "support/json.h"
#include "support/result.h"

namespace tb {

struct ExchangeRateSnapshot {
  std::string Base = "CNY";
  bool Cached = false;
  std::map<std::string, double> Rates;  // yuan per unit; keys in alphabetical order
  std::string Source = "FXRatesAPI";
  std::string UpdatedAt;  // RFC 3339 UTC to the second
};

Json toJson(const ExchangeRateSnapshot& snapshot);

// The provider's answer as sent.
struct ExchangeRateProviderResponse {
  bool success = false;
  std::int64_t timestamp = 0;
  std::string base;
  std::map<std::string, double> rates;  // units of the currency per yuan
};

// Decodes the provider's JSON answer (the first value of the text; later bytes ignored).
Result<ExchangeRateProviderResponse> decodeExchangeRateProviderResponse(std::string_view body);
// Errors: "invalid exchange provider response", "missing %s exchange rate".
Result<ExchangeRateSnapshot> normalizeExchangeRateResponse(const ExchangeRateProviderResponse& answer);

// Writes the snapshot (compact JSON, `cached` false) through "<path>.tmp" and a rename.
Status writeExchangeRateCache(const std::filesystem::path& path, const ExchangeRateSnapshot& snapshot);
// The cached snapshot; "invalid exchange rate cache" when it lacks the base, time or rates.
Result<ExchangeRateSnapshot> readExchangeRateCache(const std::filesystem::path& path);

// The request URL for a service origin ("https://host[:port]").
std::string exchangeRateEndpoint(std::string_view origin);
// The origin from TARNWICK_FX_BASE_URL, else the public service's.
std::string exchangeRateOrigin();

// One exchange with the provider: the snapshot or the live request's error.
using ExchangeRateFetch = std::function<Result<ExchangeRateSnapshot>(std::stop_token)>;
// A GET of `endpoint` with a total time-out; errors: the transport's own text,
// "exchange provider returned HTTP %d", the decoding error, or normalisation's.
ExchangeRateFetch httpExchangeRateFetch(std::string endpoint, std::chrono::milliseconds timeout);

// Thread safety: Get may be called from any thread; calls run one after the other.
class ExchangeRateService {
 public:
  ExchangeRateService(ExchangeRateFetch fetch, std::filesystem::path cachePath)
      : fetch_(std::move(fetch)), cachePath_(std::move(cachePath)) {}

  // The live rates (and the cache refreshed), else the cached ones marked `cached`, else
  // "live exchange rates unavailable: %w" with the live error.
  Result<ExchangeRateSnapshot> get(std::stop_token stop = {});

 private:
  std::mutex mu_;
  ExchangeRateFetch fetch_;
  std::filesystem::path cachePath_;
};

// The service of this user: the configured origin, an 8 s time-out, and the cache file in
// the user cache folder shared by all tenants.
std::unique_ptr<ExchangeRateService> newDefaultExchangeRateService();

}  // namespace tb
