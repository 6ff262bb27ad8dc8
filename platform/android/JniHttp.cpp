/*
 * Sends requests through the host's httpGet and matches the answers to them by id. start files the
 * request in waiting_ and calls the host; the answer enters through done, which finds the live
 * back end in g_pLive and passes it to finish, where the request is taken out and the response
 * delivered. Only the call that removes the entry delivers, so a second answer, or one after stop,
 * is dropped. done holds g_liveMutex while finish takes mutex_; keep that order.
 */
#include "platform/android/JniHttp.h"

#include "engine/net/HttpResponse.h"

#include <algorithm>
#include <cstdint>

namespace {

// The back end the host's answers go to; the answers come on the host's threads.
std::mutex g_liveMutex;
JniHttp *g_pLive = nullptr;

} // namespace

JniHttp::JniHttp(std::shared_ptr<JniHost> host, Deliver deliver)
    : host_(std::move(host)), deliver_(std::move(deliver)) {
  std::lock_guard lock(g_liveMutex);
  g_pLive = this;
}

JniHttp::~JniHttp() {
  stop();
  // Waits for a done still inside finish, so that it does not go on using a destroyed object.
  std::lock_guard lock(g_liveMutex);
  if (g_pLive == this)
    g_pLive = nullptr;
}

void JniHttp::start(Job job) {
  JniHost::Method m = host_->find("httpGet", "(JLjava/lang/String;III)V");
  jstring url = m.id ? JniHost::newString(m.env, job.request.url) : nullptr;
  if (!url) {
    tv::HttpResponse response;
    response.request = std::move(job.request);
    response.errorBuffer =
        m.id ? "the address is not text the host takes" : "the host sends no HTTP requests";
    deliver_(std::move(response), job.id);
    return;
  }
  // The host keeps at most one byte past the limit, so a Java array can always hold it.
  auto maxBytes = static_cast<jint>(std::min<std::size_t>(job.request.maxReplyBytes, INT32_MAX - 1));
  {
    // Filed before the call, as the host may answer on its own thread before httpGet returns.
    std::lock_guard lock(mutex_);
    waiting_.emplace(job.id, std::move(job.request));
  }
  auto clampMs = [](long ms) { return static_cast<jint>(std::min<long>(ms, INT32_MAX)); };
  m.env->CallStaticVoidMethod(m.host, m.id, static_cast<jlong>(job.id), url, clampMs(job.connectTimeoutMs),
                              clampMs(job.readTimeoutMs), maxBytes);
  m.env->DeleteLocalRef(url);
  // If the host had already answered before it threw, finish finds no entry and does nothing.
  if (JniHost::threw(m.env, "httpGet"))
    finish(job.id, -1, {}, "the host could not send the request");
}

void JniHttp::stop() {
  // Declared before the lock, so that the dropped requests are destroyed after it is released.
  std::map<uint64_t, tv::HttpRequest> dropped;
  std::lock_guard lock(mutex_);
  dropped.swap(waiting_);
}

void JniHttp::finish(uint64_t id, long status, std::vector<char> body, std::string error) {
  tv::HttpResponse response;
  {
    std::lock_guard lock(mutex_);
    auto found = waiting_.find(id);
    if (found == waiting_.end())
      return;
    response.request = std::move(found->second);
    waiting_.erase(found);
  }
  if (status >= 0 && !tv::appendReplyBytes(response, body.data(), body.size())) {
    status = -1;
    error = tv::replyTooLongError(response.request);
  }
  // A reply with a status counts as a success, 404 included; -1 is a failure and is reported with
  // code 0.
  response.succeed = status >= 0;
  response.responseCode = response.succeed ? status : 0;
  if (!response.succeed)
    response.errorBuffer = error.empty() ? "no reply" : std::move(error);
  deliver_(std::move(response), id);
}

void JniHttp::done(JNIEnv *env, jlong id, jint status, jbyteArray body, jstring error) {
  std::string why = JniHost::utf8Of(env, error);
  std::vector<char> bytes;
  if (jsize length = body ? env->GetArrayLength(body) : 0; length > 0) {
    bytes.resize(static_cast<std::size_t>(length));
    env->GetByteArrayRegion(body, 0, length, reinterpret_cast<jbyte *>(bytes.data()));
  }
  std::lock_guard lock(g_liveMutex);
  if (g_pLive && id > 0)
    g_pLive->finish(static_cast<uint64_t>(id), status, std::move(bytes), std::move(why));
}
