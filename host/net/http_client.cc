/*
 * Carries out one HTTP exchange per call and reports how it ended in the reply's stage and error.
 * The request is checked, then set up on a fresh curl handle; while curl_easy_perform runs,
 * receive takes the body and checkStop can end the exchange. Both callbacks share a Transfer on
 * httpRequest's stack. Its flags are needed afterwards, because libcurl returns an error code for
 * a deliberate early end as well as for a real failure.
 */
#include "net/http_client.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>

#include <curl/curl.h>

namespace tb {

namespace {

// call_once makes other threads wait until the global set-up is finished, so none creates a handle
// too early.
void initializeCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// State of one exchange, shared by the callbacks. request and reply are borrowed and have to
// outlive the transfer. started is taken on construction, so headerTimeout also counts the
// remaining option set-up.
struct Transfer {
  const HttpRequest* request;
  HttpReply* reply;
  CURL* handle = nullptr;
  std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
  bool headerTimedOut = false;
  std::size_t received = 0;
  bool sinkRefused = false;
  bool asked = false;     // acceptBody was called
  bool declined = false;  // acceptBody said no
};

// The status is 0 when no answer arrived. The redirect address belongs to the curl handle, so it
// is copied into the reply and not freed.
void readAnswerHead(CURL* handle, HttpReply& reply) {
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &reply.status);
  curl_off_t length = -1;
  if (curl_easy_getinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK) {
    reply.contentLength = length;
  }
  char* location = nullptr;
  if (curl_easy_getinfo(handle, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location) {
    reply.redirectUrl = location;
  }
}

// False when the caller does not want this answer's body.
bool bodyWanted(Transfer& transfer) {
  // The body arrives in chunks. The caller is asked at the first one, and the stored answer serves
  // the later ones.
  if (!transfer.asked) {
    transfer.asked = true;
    readAnswerHead(transfer.handle, *transfer.reply);
    const HttpReply& reply = *transfer.reply;
    transfer.declined = transfer.request->acceptBody &&
                        !transfer.request->acceptBody(reply.status, reply.contentLength);
  }
  return !transfer.declined;
}

// Returning a number other than the bytes offered makes libcurl stop with CURLE_WRITE_ERROR. That
// is how a declined body, a refusing sink and a reached cap all end the transfer; the flags tell
// them apart.
size_t receive(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const HttpRequest& request = *transfer->request;
  const std::size_t bytes = size * count;
  if (!bodyWanted(*transfer)) return 0;
  std::size_t room = bytes;
  // With a cap of 10 and 8 bytes received, a chunk of 5 leaves room for 2: those are kept, then
  // truncated is set. A body of exactly 10 bytes is not marked. received never passes the cap, so
  // the subtraction cannot wrap.
  if (request.maxBodyBytes > 0) room = std::min(bytes, request.maxBodyBytes - transfer->received);
  transfer->received += room;
  if (request.sink) {
    if (room > 0 && !request.sink(std::string_view(data, room))) {
      transfer->sinkRefused = true;
      return 0;
    }
  } else {
    transfer->reply->body.append(data, room);
  }
  if (room == bytes) return bytes;
  transfer->reply->truncated = true;
  return 0;  // enough read: ends the transfer, which is then not a failure
}

// An answer whose head has not arrived in time ends like a cancelled one.
bool headerOverdue(Transfer& transfer) {
  const auto limit = transfer.request->headerTimeout;
  if (limit.count() <= 0 || std::chrono::steady_clock::now() - transfer.started < limit) return false;
  // A status other than 0 means an answer has begun to arrive, so this limit no longer applies; a
  // slow body is bounded by the total time-out.
  long status = 0;
  curl_easy_getinfo(transfer.handle, CURLINFO_RESPONSE_CODE, &status);
  transfer.headerTimedOut = status == 0;
  return transfer.headerTimedOut;
}

// libcurl calls this repeatedly during the transfer; a non-zero result ends it with
// CURLE_ABORTED_BY_CALLBACK.
int checkStop(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* transfer = static_cast<Transfer*>(user);
  return transfer->request->stop.stop_requested() || headerOverdue(*transfer) ? 1 : 0;
}

// The one place libcurl's result codes become our messages.
Error curlError(CURLcode code, const char* detail) {
  if (code == CURLE_ABORTED_BY_CALLBACK) return Error{"request cancelled"};
  std::string message = curl_easy_strerror(code);
  if (detail[0] != '\0') message += std::string(" (") + detail + ")";
  return Error{message};
}

using EasyHandle = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
using HeaderList = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;
using UrlHandle = std::unique_ptr<CURLU, decltype(&curl_url_cleanup)>;

// Refuses addresses libcurl would reject later, so that they count as not built.
std::optional<Error> checkUrl(const std::string& url) {
  UrlHandle handle(curl_url(), curl_url_cleanup);
  if (!handle) return Error{"out of memory"};
  // With flags 0 libcurl does not guess a scheme, so "example.com/x" is refused here.
  CURLUcode code = curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), 0);
  if (code != CURLUE_OK) return Error{std::string("invalid address: ") + curl_url_strerror(code)};
  char* scheme = nullptr;
  if (curl_url_get(handle.get(), CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK) {
    return Error{"invalid address: no scheme"};
  }
  // curl_url_get hands over an allocated string; it is copied and freed at once so that no return
  // below can leak it.
  std::string name = scheme;
  curl_free(scheme);
  if (name != "http" && name != "https") return Error{"unsupported scheme " + name};
  return std::nullopt;
}

HttpReply notBuilt(Error error) {
  HttpReply reply;
  reply.stage = HttpReply::Stage::create;
  reply.error = std::move(error);
  return reply;
}

}  // namespace

HttpReply httpRequest(const HttpRequest& request) {
  initializeCurlOnce();
  if (request.method != "GET" && request.method != "POST") {
    return notBuilt(Error{"unsupported method " + request.method});
  }
  if (std::optional<Error> bad = checkUrl(request.url)) return notBuilt(*bad);
  EasyHandle curl(curl_easy_init(), curl_easy_cleanup);
  HeaderList headers(nullptr, curl_slist_free_all);
  for (const auto& [name, value] : request.headers) {
    // The append returns the head of the same list, so ownership is released first; otherwise
    // reset would free nodes still in use.
    headers.reset(curl_slist_append(headers.release(), (name + ": " + value).c_str()));
  }
  // No "Expect: 100-continue" round trip for long texts.
  headers.reset(curl_slist_append(headers.release(), "Expect:"));
  if (!curl || !headers) return notBuilt(Error{"out of memory"});

  HttpReply reply;
  Transfer transfer{&request, &reply, curl.get()};
  char detail[CURL_ERROR_SIZE] = {};
  CURL* h = curl.get();
  curl_easy_setopt(h, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  // Keeps libcurl from using signals for time-outs, which would be unsafe with several threads.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
  // CURL_BLOB_COPY makes libcurl take its own copy of the certificates.
  curl_blob ca{const_cast<char*>(request.caBundle.data()), request.caBundle.size(), CURL_BLOB_COPY};
  if (!request.caBundle.empty()) curl_easy_setopt(h, CURLOPT_CAINFO_BLOB, &ca);
  if (request.method == "POST") {
    curl_easy_setopt(h, CURLOPT_POST, 1L);
    // libcurl keeps this pointer without copying, so request.body must stay unchanged until the
    // transfer ends. The explicit size lets it contain zero bytes.
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  } else {
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
  }
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()));
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connectTimeout.count()));
  HeaderList connectTo(nullptr, curl_slist_free_all);
  for (const std::string& entry : request.connectTo) {
    connectTo.reset(curl_slist_append(connectTo.release(), entry.c_str()));
    if (!connectTo) return notBuilt(Error{"out of memory"});
  }
  if (connectTo) curl_easy_setopt(h, CURLOPT_CONNECT_TO, connectTo.get());
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, receive);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
  // Progress calls are off by default; without this line checkStop would not run, and neither stop
  // nor headerTimeout would work.
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, checkStop);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, &transfer);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, detail);

  const CURLcode code = curl_easy_perform(h);
  // The head is read again because an answer without a body never reaches receive. redirectUrl is
  // cleared first since readAnswerHead sets it only when there is a target.
  reply.redirectUrl.clear();
  readAnswerHead(h, reply);
  // A write error we caused through the cap or acceptBody counts as done; one from a refusing sink
  // does not.
  const bool endedByUs = reply.truncated || transfer.declined;
  if (code == CURLE_OK || (code == CURLE_WRITE_ERROR && endedByUs && !transfer.sinkRefused)) {
    return reply;
  }
  reply.stage = reply.status == 0 ? HttpReply::Stage::send : HttpReply::Stage::read;
  if (transfer.sinkRefused) {
    reply.error = Error{"writing the answer failed"};
  } else if (transfer.headerTimedOut) {
    reply.error = Error{"no answer within " + std::to_string(request.headerTimeout.count()) + " ms"};
  } else {
    reply.error = curlError(code, detail);
  }
  return reply;
}

}  // namespace tb
