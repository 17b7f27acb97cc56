// Bound calls from the page (WebView2 counterpart: AddHostObjectToScript / WebMessageReceived).
// The page posts {"id","operation","arguments"} to a script message handler with reply; the
// call runs on a worker thread and the envelope is returned on the main thread.

#include "framework/backend_gtk.h"
#include "framework/host_binding_script.h"
#include "support/errors.h"
#include "support/json.h"

namespace tb::framework::gtk {

namespace {

// Several bound calls run at once (long network calls must not hold up quick reads).
constexpr gint kWorkerThreads = 8;

struct ParsedMessage {
  std::string operation;
  Json arguments;
};

// Checks the message's shape before anything is queued. Missing or null arguments become an empty
// array, so {"operation":"x"} is a call without arguments; any other non-array is an error. The id
// is not read, as the reply object already ties the answer to its request.
Result<ParsedMessage> parseMessage(JSCValue* value) {
  if (!jsc_value_is_string(value)) return Error{"malformed host message: not a string"};
  char* text = jsc_value_to_string(value);
  auto json = parseJsonStrict(text ? text : "");
  g_free(text);
  if (!json) return errorf("malformed host message: %w", json.error());
  if (!json->is_object()) return Error{"malformed host message: not an object"};
  const Json* operation = findField(*json, "operation");
  if (!operation || !operation->is_string()) {
    return Error{"malformed host message: operation is not a string"};
  }
  const Json* arguments = findField(*json, "arguments");
  if (arguments && !arguments->is_null() && !arguments->is_array()) {
    return Error{"malformed host message: arguments is not an array"};
  }
  return ParsedMessage{operation->get<std::string>(),
                       arguments && arguments->is_array() ? *arguments : Json::array()};
}

std::string envelopeOf(const CallResult& result) {
  if (result.status == CallResult::Outcome::ok) return bindingResultEnvelope(result.body);
  return bindingErrorEnvelope(result.body);
}

}  // namespace

// Owns one reference to the reply and one to the script context from dispatch() until the closure
// posted by finish() releases both and deletes the call.
struct HostBridge::Call {
  WebKitScriptMessageReply* reply;  // referenced until answered
  JSCContext* script;               // the context the answer value is made in
  ParsedMessage message;
};

HostBridge::HostBridge(const OperationTable& operations) : operations_(operations) {}

HostBridge::~HostBridge() {
  // Not immediate, but waiting: queued calls still run before the pool is freed. The pool is null
  // when start() failed or was never called.
  if (pool_) g_thread_pool_free(pool_, FALSE, TRUE);
}

Status HostBridge::start() {
  GError* error = nullptr;
  pool_ = g_thread_pool_new(runCall, this, kWorkerThreads, FALSE, &error);
  if (!pool_) {
    Error failure = errorf("start worker threads: %s", error ? error->message : "unknown error");
    g_clear_error(&error);
    return failure;
  }
  return okStatus();
}

void HostBridge::attach(WebKitUserContentManager* content) {
  std::string source =
      hostBindingScript(operations_.names(true), BindingTransport::webkitMessageHandler);
  WebKitUserScript* script =
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
  // The detail after "::" must equal the name registered below, or the messages would not reach
  // onMessage(). Connecting before registering leaves no gap in which a message finds no listener.
  std::string signal = std::string("script-message-with-reply-received::") + kHostBindingObject;
  g_signal_connect(content, signal.c_str(), G_CALLBACK(onMessage), this);
  webkit_user_content_manager_register_script_message_handler_with_reply(
      content, kHostBindingObject, nullptr);
}

gboolean HostBridge::onMessage(WebKitUserContentManager*, JSCValue* value,
                               WebKitScriptMessageReply* reply, gpointer self) {
  static_cast<HostBridge*>(self)->dispatch(value, reply);
  return TRUE;  // answered later, from finish()
}

void HostBridge::dispatch(JSCValue* value, WebKitScriptMessageReply* reply) {
  // WebKit's reply and value are only lent to the signal handler, while the answer comes later,
  // hence the extra references. The message stays empty until parsing succeeds.
  auto* call = new Call{webkit_script_message_reply_ref(reply),
                        JSC_CONTEXT(g_object_ref(jsc_value_get_context(value))),
                        {}};
  // Counted before the first early exit, because finish() takes one off for refused and malformed
  // calls too.
  ++inFlight_;
  if (!accepting_) {
    finish(call, bindingErrorEnvelope("the window is closing"));
    return;
  }
  auto parsed = parseMessage(value);
  if (!parsed) {
    finish(call, bindingErrorEnvelope(parsed.error().message));
    return;
  }
  call->message = std::move(parsed.value());
  g_thread_pool_push(pool_, call, nullptr);
}

// Runs on a pool thread, up to eight at a time, so the operations may overlap. It leaves the
// script objects alone and passes only the finished text on.
void HostBridge::runCall(gpointer data, gpointer self) {
  auto* call = static_cast<Call*>(data);
  auto& bridge = *static_cast<HostBridge*>(self);
  bridge.finish(call,
                envelopeOf(bridge.operations_.call(call->message.operation, call->message.arguments)));
}

// The single way out for a call, from either thread. The JavaScript value is made and returned
// inside the posted closure because those objects belong to the main thread.
void HostBridge::finish(Call* call, std::string envelope) {
  main_thread::post([this, call, envelope = std::move(envelope)] {
    JSCValue* answer = jsc_value_new_string(call->script, envelope.c_str());
    webkit_script_message_reply_return_value(call->reply, answer);
    g_object_unref(answer);
    webkit_script_message_reply_unref(call->reply);
    g_object_unref(call->script);
    delete call;
    // Lowered last, so a count of zero means that every reply has been sent and its references
    // dropped.
    --inFlight_;
  });
}

void HostBridge::drain() {
  // New messages can still arrive while the loop below turns; they are answered with an error
  // instead of reaching a worker. The wait also protects the bridge itself, since the closures
  // posted by finish() hold a plain pointer to it. It must run on the main thread, where those
  // closures execute.
  accepting_ = false;
  while (inFlight_.load() > 0) g_main_context_iteration(nullptr, TRUE);
}

}  // namespace tb::framework::gtk
