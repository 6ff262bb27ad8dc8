/*
 * Runs HTTP transfers through libcurl's multi interface on one worker thread. start() queues a job
 * and wakes the worker; run() takes the queue, has begin() turn each job into an easy handle, and
 * lets curl move the bytes, which appendBody collects in the transfer's response. finish() passes
 * the result to deliver_ and frees the handle. stop() joins the worker before freeing what is
 * left, after which start() can set up a new one.
 */
#include "engine/net/CurlHttp.h"

#include "engine/base/LateLibrary.h"
#include "engine/base/Log.h"

#include <algorithm>

namespace tv {

// Held by unique_ptr because curl keeps raw pointers to `response` and `error`: the address must
// not change while active_ grows or shrinks.
struct CurlHttp::Transfer {
  CURL *easy = nullptr;
  uint64_t id = 0;
  HttpResponse response;
  char error[CURL_ERROR_SIZE] = {};
};

namespace {

// libcurl and the TLS, Kerberos and LDAP libraries behind it are loaded with the first
// request rather than at start.
// clang-format off
#define CURL_FUNCTIONS(X) \
  X(curl_, global_init) X(curl_, global_cleanup) X(curl_, easy_init) X(curl_, easy_setopt) \
  X(curl_, easy_getinfo) X(curl_, easy_cleanup) X(curl_, easy_strerror) X(curl_, multi_init) \
  X(curl_, multi_cleanup) X(curl_, multi_add_handle) X(curl_, multi_remove_handle) X(curl_, multi_perform) \
  X(curl_, multi_info_read) X(curl_, multi_poll) X(curl_, multi_wakeup) X(curl_, multi_strerror)
// clang-format on

} // namespace

// The one macro list gives both the members and the entries to load, so a function added there is
// declared and looked up together.
struct CurlHttp::Curl {
  CURL_FUNCTIONS(TV_LATE_MEMBER)
  bool load(std::string &error) {
    return openLateLibrary("libcurl.so.4", {CURL_FUNCTIONS(TV_LATE_ENTRY)}, error);
  }
};

namespace {

size_t appendBody(char *bytes, size_t size, size_t count, void *response) {
  // A short count makes curl stop the transfer with a write error.
  return appendReplyBytes(*static_cast<HttpResponse *>(response), bytes, size * count) ? size * count : 0;
}

} // namespace

// The worker must be joined and its handles freed before curl's global cleanup.
CurlHttp::~CurlHttp() {
  stop();
  if (curlReady_)
    curl_->global_cleanup();
}

void CurlHttp::start(Job job) {
  if (!worker_.joinable()) {
    // On the main thread: curl_global_init is not thread-safe.
    if (!curlReady_) {
      std::string missing;
      if (!(curl_ = lateTable<Curl>(missing)))
        log("http: libcurl cannot be loaded, no request can be sent (%s)", missing.c_str());
      // Stays true across stop(), so the global start is done once and matched by the destructor;
      // after a failure the next request tries again.
      curlReady_ = curl_ && curl_->global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    }
    multi_ = curlReady_ ? curl_->multi_init() : nullptr;
    // Delivered on the calling thread, before start() returns; no worker is created.
    if (!multi_) {
      HttpResponse response;
      response.request = std::move(job.request);
      response.errorBuffer = "libcurl could not be started";
      deliver_(std::move(response), job.id);
      return;
    }
    worker_ = std::thread(&CurlHttp::run, this);
  }
  {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(job));
  }
  // Also works if the worker is not polling yet: the wake-up then ends its next poll at once, so a
  // job queued just after the swap in run() does not wait out the second.
  curl_->multi_wakeup(multi_);
}

void CurlHttp::stop() {
  if (!worker_.joinable())
    return;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  curl_->multi_wakeup(multi_);
  worker_.join();

  // Handlers are destroyed here, on the main thread, like everything they may hold.
  for (const auto &transfer : active_) {
    // Each easy handle leaves the multi handle before it is freed, and the multi handle goes last.
    curl_->multi_remove_handle(multi_, transfer->easy);
    curl_->easy_cleanup(transfer->easy);
  }
  active_.clear();
  curl_->multi_cleanup(multi_);
  multi_ = nullptr;

  std::lock_guard lock(mutex_);
  pending_.clear();
  stopping_ = false;
}

void CurlHttp::run() {
  for (;;) {
    std::vector<Job> jobs;
    {
      std::lock_guard lock(mutex_);
      if (stopping_)
        return;
      // Swapped out so that begin(), which may call deliver_, runs without this lock.
      jobs.swap(pending_);
    }
    for (Job &job : jobs)
      begin(std::move(job));

    int running = 0;
    curl_->multi_perform(multi_, &running);
    int queued = 0;
    // finish() removes the handle, which invalidates `message`, so the handle and the result are
    // passed by value.
    while (CURLMsg *message = curl_->multi_info_read(multi_, &queued))
      if (message->msg == CURLMSG_DONE)
        finish(message->easy_handle, message->data.result);
    // Woken early by curl_multi_wakeup when a request is sent or on shutdown.
    curl_->multi_poll(multi_, nullptr, 0, 1000, nullptr);
  }
}

void CurlHttp::begin(Job job) {
  auto transfer = std::make_unique<Transfer>();
  transfer->id = job.id;
  transfer->response.request = std::move(job.request);
  CURL *easy = curl_->easy_init();
  if (!easy) {
    transfer->response.errorBuffer = "libcurl could not create a transfer";
    deliver_(std::move(transfer->response), job.id);
    return;
  }
  transfer->easy = easy;
  curl_->easy_setopt(easy, CURLOPT_URL, transfer->response.request.url.c_str());
  curl_->easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_->easy_setopt(easy, CURLOPT_NOSIGNAL, 1L); // signals would reach the wrong thread
  curl_->easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, job.connectTimeoutMs);
  curl_->easy_setopt(easy, CURLOPT_TIMEOUT_MS, job.readTimeoutMs);
  curl_->easy_setopt(easy, CURLOPT_WRITEFUNCTION, appendBody);
  curl_->easy_setopt(easy, CURLOPT_WRITEDATA, &transfer->response);
  // A reply that announces its length is refused before its body comes.
  curl_->easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                     static_cast<curl_off_t>(transfer->response.request.maxReplyBytes));
  curl_->easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->error);

  // Only a transfer that curl accepted enters active_; a refused one frees its handle here and is
  // delivered as a failure.
  CURLMcode added = curl_->multi_add_handle(multi_, easy);
  if (added != CURLM_OK) {
    curl_->easy_cleanup(easy);
    transfer->response.errorBuffer = curl_->multi_strerror(added);
    deliver_(std::move(transfer->response), job.id);
    return;
  }
  active_.push_back(std::move(transfer));
}

void CurlHttp::finish(CURL *easy, CURLcode result) {
  auto found = std::find_if(active_.begin(), active_.end(),
                            [easy](const auto &transfer) { return transfer->easy == easy; });
  HttpResponse &response = (*found)->response;
  if (result == CURLE_OK) {
    // Means that the transfer completed, whatever the status: a 404 page arrives with succeed true
    // and responseCode 404.
    response.succeed = true;
    curl_->easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.responseCode);
  } else {
    // Whatever arrived before the failure is not a reply.
    response.data.clear();
    response.data.shrink_to_fit();
    const char *error = (*found)->error;
    // appendBody returning 0 shows up as a write error, an announced length over the limit as the
    // other code; both mean the reply is too long.
    if (result == CURLE_WRITE_ERROR || result == CURLE_FILESIZE_EXCEEDED)
      response.errorBuffer = replyTooLongError(response.request);
    else
      response.errorBuffer = error[0] ? error : curl_->easy_strerror(result);
  }
  curl_->multi_remove_handle(multi_, easy);
  curl_->easy_cleanup(easy);
  // `response` refers into the transfer, so the entry is erased only after delivery.
  deliver_(std::move(response), (*found)->id);
  active_.erase(found);
}

} // namespace tv
