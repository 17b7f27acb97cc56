#include "serve/serve_exchange.h"

#include "platform/durable_files.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>

#include "support/percent_decoding.h"

namespace tb::serve {

namespace {

struct Exchange {
  std::string target;  // as sent on the request line
  std::string path;    // percent-decoded, without the query
  bool headSeen = false;
  std::optional<RoutedResponse> answer;  // decided from the head alone
  std::string body;
};

std::string pathOf(std::string_view target) {
  const std::string_view raw = target.substr(0, target.find('?'));
  std::optional<std::string> decoded = percentDecode(raw);
  // A malformed escape names no operation and no file: the router refuses it as such.
  return decoded ? std::move(*decoded) : std::string(raw);
}

struct HeaderSearch {
  explicit HeaderSearch(std::string_view wanted) : name(wanted) {}
  std::string_view name;  // letters only
  int count = 0;
  std::string_view value;
};

// Header names compare without regard to case; for a name of letters only, setting the
// lower-case bit on both sides is enough.
bool sameLetters(std::string_view key, std::string_view letters) {
  return std::ranges::equal(key, letters, [](char a, char b) { return (a | 0x20) == (b | 0x20); });
}

MHD_Result countHeader(void* search, MHD_ValueKind, const char* key, std::size_t keySize,
                       const char* value, std::size_t valueSize) {
  auto& s = *static_cast<HeaderSearch*>(search);
  if (sameLetters(std::string_view(key, keySize), s.name)) {
    ++s.count;
    s.value = std::string_view(value ? value : "", value ? valueSize : 0);
  }
  return MHD_YES;
}

// The header's value; nullopt when absent or repeated.
std::optional<std::string_view> singleHeader(MHD_Connection* connection, const char* name) {
  HeaderSearch search{name};
  MHD_get_connection_values_n(connection, MHD_HEADER_KIND, countHeader, &search);
  if (search.count != 1) return std::nullopt;
  return search.value;
}

RoutedRequest requestOf(MHD_Connection* connection, const char* method, const Exchange& exchange) {
  return {.method = method,
          .path = exchange.path,
          .target = exchange.target,
          .host = singleHeader(connection, MHD_HTTP_HEADER_HOST),
          .authorization = singleHeader(connection, MHD_HTTP_HEADER_AUTHORIZATION),
          .body = exchange.body};
}

// The Content-Length the head declares (saturated); nullopt without a valid one, as for a
// chunked body, which is counted as it comes.
std::optional<std::uint64_t> declaredLength(MHD_Connection* connection) {
  const char* text =
      MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
  if (!text) return std::nullopt;
  const std::string_view digits(text);
  std::uint64_t length = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), length);
  if (error == std::errc::result_out_of_range) return UINT64_MAX;
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return length;
}

bool announcesBody(MHD_Connection* connection) {
  return MHD_lookup_connection_value(connection, MHD_HEADER_KIND,
                                     MHD_HTTP_HEADER_TRANSFER_ENCODING) != nullptr ||
         declaredLength(connection).value_or(0) > 0;
}

void freeText(void* text) { delete static_cast<std::string*>(text); }

MHD_Response* libraryResponse(RoutedResponse& response) {
  if (response.fileBody) {
    Result<OpenedFile> file = openAndUnlink(*response.fileBody);
    if (!file.ok()) return nullptr;
    MHD_Response* made = MHD_create_response_from_fd(static_cast<std::uint64_t>(file->size), file->fd);
    if (!made) closeDescriptor(file->fd);
    return made;
  }
  if (response.lastingBody) {
    return MHD_create_response_from_buffer(response.lastingBody->size(),
                                           const_cast<char*>(response.lastingBody->data()),
                                           MHD_RESPMEM_PERSISTENT);
  }
  auto* text = new std::string(std::move(response.body));
  MHD_Response* made =
      MHD_create_response_from_buffer_with_free_callback_cls(text->size(), text->data(),
                                                             freeText, text);
  if (!made) delete text;
  return made;
}

MHD_Result queue(MHD_Connection* connection, RoutedResponse response) {
  MHD_Response* reply = libraryResponse(response);
  if (!reply) return MHD_NO;
  if (!response.contentType.empty()) {
    MHD_add_response_header(reply, MHD_HTTP_HEADER_CONTENT_TYPE, response.contentType.c_str());
  }
  for (const auto& [name, value] : response.headers) {
    MHD_add_response_header(reply, name.c_str(), value.c_str());
  }
  const MHD_Result queued =
      MHD_queue_response(connection, static_cast<unsigned>(response.status), reply);
  MHD_destroy_response(reply);
  return queued;
}

MHD_Result onHead(ExchangeContext& context, MHD_Connection* connection, const char* method,
                  Exchange& exchange) {
  exchange.headSeen = true;
  exchange.path = pathOf(exchange.target);
  const RoutedRequest head = requestOf(connection, method, exchange);
  const bool wanted = !context.stopping && context.router.wantsBody(head);
  const std::optional<std::uint64_t> length = declaredLength(connection);
  const bool tooLarge = length && *length > context.limits.maxBodyBytes;
  context.gate.headEnd(connection, wanted && !tooLarge);
  if (wanted && !tooLarge) {
    exchange.body.reserve(static_cast<std::size_t>(length.value_or(0)));
    return MHD_YES;
  }
  if (context.stopping) {
    exchange.answer = refusal(503, "serve mode is stopping");
  } else if (!wanted) {
    exchange.answer = context.router.respond(head);
  } else {
    exchange.answer = refusal(413, "request body too large");
  }
  // Queued now, before any of the body is read: the library leaves it unread and closes
  // the connection. Without a body, answering on the next call keeps the connection.
  return announcesBody(connection) ? queue(connection, *exchange.answer) : MHD_YES;
}

// A body that grows past the limit ends the connection: this library version can queue an
// answer only before the body or after all of it. One that is too slow is the gate's.
MHD_Result onBodyPart(const ExchangeContext& context, Exchange& exchange, const char* data,
                      std::size_t* size) {
  if (exchange.answer) {
    *size = 0;
    return MHD_YES;
  }
  if (*size > context.limits.maxBodyBytes - exchange.body.size()) return MHD_NO;
  exchange.body.append(data, *size);
  *size = 0;
  return MHD_YES;
}

}  // namespace

void* beginExchange(void* context, const char* target, MHD_Connection* connection) {
  static_cast<ExchangeContext*>(context)->gate.requestLine(connection);
  auto* exchange = new Exchange;
  exchange->target = target;
  return exchange;
}

MHD_Result continueExchange(void* context, MHD_Connection* connection, const char*,
                            const char* method, const char*, const char* uploadData,
                            std::size_t* uploadDataSize, void** state) {
  auto& shared = *static_cast<ExchangeContext*>(context);
  auto* exchange = static_cast<Exchange*>(*state);
  if (!exchange) return MHD_NO;
  if (!exchange->headSeen) return onHead(shared, connection, method, *exchange);
  if (*uploadDataSize > 0) return onBodyPart(shared, *exchange, uploadData, uploadDataSize);
  // Before the operation runs, which may take long without a byte from the client.
  shared.gate.bodyEnd(connection);
  if (exchange->answer) return queue(connection, std::move(*exchange->answer));
  return queue(connection, shared.router.respond(requestOf(connection, method, *exchange)));
}

void endExchange(void* context, MHD_Connection* connection, void** state,
                 MHD_RequestTerminationCode) {
  static_cast<ExchangeContext*>(context)->gate.requestEnd(connection);
  delete static_cast<Exchange*>(*state);
  *state = nullptr;
}

}  // namespace tb::serve
