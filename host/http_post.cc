/*
 * Checks the address, then sets up a libcurl easy handle and runs it on the calling thread until
 * the exchange ends. A Transfer on the stack gives the two callbacks access to request and reply:
 * keepBody collects the answer and checkStop polls the stop token, both from inside
 * curl_easy_perform. The outcome is then sorted into a stage, where a body cut at the cap counts
 * as success and other errors depend on whether a status had arrived.
 */
#include "http_post.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>

#include <curl/curl.h>

namespace tb {

namespace {

// Global set-up must happen once before handles are used; call_once makes threads that arrive
// together wait for it.
void initializeCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Transfer {
  const HttpPostRequest* request;
  HttpPostReply* reply;
};

size_t keepBody(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const std::size_t bytes = size * count;
  std::string& body = transfer->reply->body;
  // Cannot wrap below zero, since the body never grows past the cap. With a cap of 10 and 8 bytes
  // kept, a chunk of 5 adds 2 and sets truncated; a chunk of exactly 2 fits, and the transfer goes
  // on.
  const std::size_t room = transfer->request->maxBodyBytes - body.size();
  body.append(data, std::min(bytes, room));
  if (bytes <= room) return bytes;
  transfer->reply->truncated = true;
  return 0;  // enough read: ends the transfer, which is then not a failure
}

int checkStop(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  // A non-zero return makes libcurl abort with CURLE_ABORTED_BY_CALLBACK, which curlError reports
  // as a cancellation.
  return static_cast<Transfer*>(user)->request->stop.stop_requested() ? 1 : 0;
}

Error curlError(CURLcode code, const char* detail) {
  std::string message = curl_easy_strerror(code);
  if (detail[0] != '\0') message += std::string(" (") + detail + ")";
  if (code == CURLE_ABORTED_BY_CALLBACK) message = "request cancelled";
  return Error{message};
}

using EasyHandle = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
using HeaderList = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;
using UrlHandle = std::unique_ptr<CURLU, decltype(&curl_url_cleanup)>;

// Refuses addresses libcurl would reject later, so that they count as not built.
std::optional<Error> checkUrl(const std::string& url) {
  UrlHandle handle(curl_url(), curl_url_cleanup);
  if (!handle) return Error{"out of memory"};
  CURLUcode code = curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), 0);
  if (code != CURLUE_OK) return Error{std::string("invalid address: ") + curl_url_strerror(code)};
  char* scheme = nullptr;
  if (curl_url_get(handle.get(), CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK) {
    return Error{"invalid address: no scheme"};
  }
  // Copied first, because the string belongs to libcurl and has to go back through curl_free.
  std::string name = scheme;
  curl_free(scheme);
  if (name != "http" && name != "https") return Error{"unsupported scheme " + name};
  return std::nullopt;
}

}  // namespace

HttpPostReply httpPost(const HttpPostRequest& request) {
  initializeCurlOnce();
  HttpPostReply reply;
  if (std::optional<Error> bad = checkUrl(request.url)) {
    reply.stage = HttpPostReply::Stage::create;
    reply.error = *bad;
    return reply;
  }
  EasyHandle curl(curl_easy_init(), curl_easy_cleanup);
  HeaderList headers(nullptr, curl_slist_free_all);
  for (const auto& [name, value] : request.headers) {
    // The list is released before the append because a non-empty list keeps its head: reset would
    // otherwise free the very list it is given.
    headers.reset(curl_slist_append(headers.release(), (name + ": " + value).c_str()));
  }
  // No "Expect: 100-continue" round trip for long texts.
  headers.reset(curl_slist_append(headers.release(), "Expect:"));
  if (!curl || !headers) {
    reply.stage = HttpPostReply::Stage::create;
    reply.error = Error{"out of memory"};
    return reply;
  }
  Transfer transfer{&request, &reply};
  char detail[CURL_ERROR_SIZE] = {};
  CURL* h = curl.get();
  curl_easy_setopt(h, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  // A redirect therefore comes back as an ordinary reply with its 3xx status.
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  // Keeps libcurl from using signals for time-outs, which would not suit calls on several threads.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(h, CURLOPT_POST, 1L);
  // libcurl does not copy the body, so the request must stay unchanged until the transfer ends.
  // The explicit size lets the text contain zero bytes.
  curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body.data());
  curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  // Zero, the default in HttpPostRequest, means no time limit to libcurl.
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()));
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, keepBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
  // Without this libcurl never calls checkStop.
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, checkStop);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, &transfer);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, detail);

  const CURLcode code = curl_easy_perform(h);
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &reply.status);
  // A write error is excused only when keepBody caused it by reaching the cap.
  if (code == CURLE_OK || (code == CURLE_WRITE_ERROR && reply.truncated)) return reply;
  // The status stays 0 until a response arrives: a time-out while connecting gives send, one after
  // a 200 in mid-body gives read.
  reply.stage = reply.status == 0 ? HttpPostReply::Stage::send : HttpPostReply::Stage::read;
  reply.error = curlError(code, detail);
  return reply;
}

}  // namespace tb
