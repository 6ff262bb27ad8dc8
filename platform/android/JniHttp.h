#pragma once

#include <jni.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "engine/net/HttpBackend.h"
#include "platform/android/JniHost.h"

// The game's HTTP sent by the app's own stack: the host's static method
//   httpGet (JLjava/lang/String;III)V  (id, URL, connect and whole-transfer time-outs in ms,
//                                        0 for none, and the request's reply limit: the host
//                                        keeps at most one byte past it, which is refused)
// fetches on a thread of its own and hands the outcome to the native method
//   nativeHttpDone (JI[BLjava/lang/String;)V  (id, status or -1 for no reply, body, why not),
// from any thread. The response then waits for the main thread like any other.
class JniHttp final : public tv::HttpBackend {
public:
  JniHttp(std::shared_ptr<JniHost> host, Deliver deliver);
  ~JniHttp() override;

  void start(Job job) override;
  void stop() override;

  // The host's answer for `id`; one for a request no longer waited for is dropped.
  static void done(JNIEnv *env, jlong id, jint status, jbyteArray body, jstring error);

private:
  void finish(uint64_t id, long status, std::vector<char> body, std::string error);

  std::shared_ptr<JniHost> host_;
  Deliver deliver_;
  std::mutex mutex_; // guards waiting_
  std::map<uint64_t, tv::HttpRequest> waiting_;
};
