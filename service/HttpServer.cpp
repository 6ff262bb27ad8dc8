/*
 * Serves HTTP with Boost.Asio and Beast: two threads run the event loop and a bounded pool of
 * workers runs the handler. An accepted socket becomes a Connection, which waits for a request,
 * reads and checks it, hands it to the pool, writes the reply back on its own strand, and then
 * waits again or closes. Pending operations and jobs hold the Connection by shared_ptr, which is
 * what keeps it alive. The calls go in the order listen, start, stop, and State has to outlive the
 * connections that refer to it.
 */
#include "service/HttpServer.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;

namespace http_workers { // named: the server's state holds one

// Runs the handler off the event loop; a full queue refuses instead of growing.
class WorkerPool {
public:
  WorkerPool(int workers, int queued) : limit_(size_t(std::max(1, queued))) {
    // Started in the body, not the initializer list, because work() uses the mutex and condition
    // declared after threads_. At least one worker exists, or queued jobs would never run.
    for (int i = 0; i < std::max(1, workers); ++i)
      threads_.emplace_back([this] { work(); });
  }
  // Jobs not yet started are dropped, and with them their hold on connections; the join waits for
  // handlers already running.
  ~WorkerPool() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
      jobs_.clear();
    }
    changed_.notify_all();
    for (std::thread &thread : threads_)
      thread.join();
  }
  // The limit counts waiting jobs, not those being run. On false the job is not kept, and the
  // caller must answer the client itself.
  bool tryPost(std::function<void()> job) {
    {
      std::lock_guard lock(mutex_);
      if (stopping_ || jobs_.size() >= limit_)
        return false;
      jobs_.push_back(std::move(job));
    }
    changed_.notify_one();
    return true;
  }

private:
  void work() {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !jobs_.empty() || stopping_; });
        if (stopping_)
          return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      // Runs with the mutex released, so a handler blocked on the database does not hold up the
      // other workers or tryPost.
      job();
    }
  }

  size_t limit_;
  std::vector<std::thread> threads_;
  std::deque<std::function<void()>> jobs_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool stopping_ = false;
};

} // namespace http_workers

struct HttpServer::State {
  explicit State(HttpLimits l) : limits(l) {}
  void accept();

  HttpLimits limits;
  Handler handler;
  Refused refused;
  std::atomic<int> connections{0};
  std::atomic<int> inFlight{0}; // requests read and not yet answered
  std::atomic<bool> draining{false};
  // Destroyed in reverse: the pool's jobs and the loop's handlers hold connections, whose
  // sockets need the loop.
  net::io_context ioc;
  // A request in a worker's hands has no operation pending on the loop: without this, closing
  // the acceptor at stop would let the loop run out of work and drop its reply.
  std::optional<net::executor_work_guard<net::io_context::executor_type>> busy{ioc.get_executor()};
  tcp::acceptor acceptor{ioc};
  net::steady_timer retry{ioc};
  std::unique_ptr<http_workers::WorkerPool> pool;
  std::vector<std::thread> threads;
};

namespace {

// Category objects are unique, so comparing addresses tells Beast's parse errors from socket
// errors; any code of that category would serve for the comparison.
bool isHttpError(const beast::error_code &ec) {
  return &ec.category() == &http::make_error_code(http::error::bad_target).category();
}

class Connection : public std::enable_shared_from_this<Connection> {
public:
  // The buffer's ceiling is 8192 + 8192 + 1024 = 17408 bytes with the default limits.
  Connection(tcp::socket socket, HttpServer::State &server)
      : stream_(std::move(socket)), server_(server),
        buffer_(server.limits.headerBytes + server.limits.bodyBytes + kChunk) {
    ++server_.connections;
    beast::error_code ec;
    // Fails when the peer has already gone; the client is then known as "-".
    tcp::endpoint peer = stream_.socket().remote_endpoint(ec);
    client_ = ec ? "-" : peer.address().to_string();
  }
  // A job dropped at stop never reaches write, so its count in inFlight is given back here.
  ~Connection() {
    if (counted_)
      --server_.inFlight;
    --server_.connections;
  }

  // Enters the strand first. This cannot move into the constructor, where shared_from_this does
  // not work yet.
  void run() {
    net::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->waitForRequest(); });
  }
  void refuseAtOnce(int status, const std::string &reason) {
    net::dispatch(stream_.get_executor(),
                  [self = shared_from_this(), status, reason] { self->refuse(status, reason); });
  }

private:
  static constexpr size_t kChunk = 1024;

  // Until a request's first byte only the idle limit runs; from then on the request's own.
  void waitForRequest() {
    if (server_.draining)
      return close();
    // Bytes of a next request may have arrived with the last one; waiting on the socket for them
    // could stall until the idle limit.
    if (buffer_.size() > 0)
      return readRequest();
    stream_.expires_after(std::chrono::seconds(server_.limits.idleSeconds));
    stream_.async_read_some(buffer_.prepare(kChunk),
                            [self = shared_from_this()](beast::error_code ec, size_t n) {
                              if (ec)
                                return self->close();
                              self->buffer_.commit(n);
                              self->readRequest();
                            });
  }

  void readRequest() {
    // A Beast parser takes one message only, so each request gets a new one.
    parser_.emplace();
    parser_->header_limit(std::uint32_t(server_.limits.headerBytes));
    parser_->body_limit(server_.limits.bodyBytes);
    stream_.expires_after(std::chrono::seconds(server_.limits.requestSeconds));
    http::async_read(stream_, buffer_, *parser_,
                     [self = shared_from_this()](beast::error_code ec, size_t) { self->onRead(ec); });
  }

  void onRead(beast::error_code ec) {
    if (ec == beast::error::timeout) {
      // The stream has closed the socket already.
      server_.refused(client_, 408, "request time limit");
      return;
    }
    if (ec == http::error::header_limit || ec == http::error::buffer_overflow) {
      // Unparsed bytes stay in the buffer: without a line end the request line itself is too long.
      std::string_view seen(static_cast<const char *>(buffer_.data().data()), buffer_.size());
      bool lineEnded = seen.find("\r\n") != std::string_view::npos;
      return refuse(lineEnded ? 431 : 414, lineEnded ? "header fields too large" : "request target too long");
    }
    if (ec == http::error::body_limit)
      return refuse(413, "body too large");
    // A client that closed between requests (end_of_stream) or in the middle of one
    // (partial_message) gets no reply, only a close.
    if (ec && isHttpError(ec) && ec != http::error::end_of_stream && ec != http::error::partial_message)
      return refuse(400, "malformed request");
    if (ec)
      return close();
    auto &request = parser_->get();
    if (size_t(std::distance(request.begin(), request.end())) > server_.limits.headerFields)
      return refuse(431, "too many header fields");
    if (request.target().size() > server_.limits.uriBytes)
      return refuse(414, "request target too long");
    keepAlive_ = request.keep_alive();
    // The request lives inside parser_, so what the handler needs is copied out before the reset.
    // The body is not passed on.
    HttpRequest passed{std::string(request.method_string()), std::string(request.target()), client_};
    parser_.reset();
    counted_ = true;
    ++server_.inFlight;
    // The worker only calls the handler. The socket belongs to the strand, so the reply is posted
    // back there to be written.
    auto job = [self = shared_from_this(), passed = std::move(passed)] {
      HttpReply reply = self->server_.handler(passed);
      net::post(self->stream_.get_executor(), [self, reply = std::move(reply)] { self->write(reply); });
    };
    // Counted before posting, so stop() waits for it. On refusal counted_ is cleared along with
    // the number, or write would lower it a second time.
    if (!server_.pool->tryPost(std::move(job))) {
      counted_ = false;
      --server_.inFlight;
      refuse(503, "busy");
    }
  }

  void write(const HttpReply &reply) {
    // A member, because async_write goes on reading it after this function has returned.
    response_ = {};
    response_.version(11);
    response_.result(unsigned(reply.status));
    response_.set(http::field::content_type, reply.contentType);
    if (!reply.allow.empty())
      response_.set(http::field::allow, reply.allow);
    response_.keep_alive(keepAlive_ && !server_.draining);
    response_.body() = reply.body;
    response_.prepare_payload();
    stream_.expires_after(std::chrono::seconds(server_.limits.requestSeconds));
    http::async_write(stream_, response_, [self = shared_from_this()](beast::error_code ec, size_t) {
      // Lowered only once the write has ended, so that stop() does not end the loop with a reply
      // half sent.
      if (self->counted_) {
        self->counted_ = false;
        --self->server_.inFlight;
      }
      if (ec)
        return self->close();
      if (!self->keepAlive_)
        return self->linger();
      self->waitForRequest();
    });
  }

  void refuse(int status, const std::string &reason) {
    server_.refused(client_, status, reason);
    // Makes write announce the close and go on to linger.
    keepAlive_ = false;
    HttpReply reply;
    reply.status = status;
    reply.body = HttpServer::errorBody(status, reason);
    write(reply);
  }

  // The client may still be sending what was refused: closing with unread bytes would reset
  // the connection and could lose the reply, so the rest is read and dropped for a moment.
  void linger() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    buffer_.clear();
    // Set once and not renewed by drain, so a client that keeps sending gets two seconds in total.
    stream_.expires_after(std::chrono::seconds(2));
    drain();
  }
  void drain() {
    // Nothing is committed, so each read reuses the same space and the buffer does not grow.
    stream_.async_read_some(buffer_.prepare(kChunk),
                            [self = shared_from_this()](beast::error_code ec, size_t) {
                              if (ec)
                                return self->close();
                              self->drain();
                            });
  }

  void close() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
    stream_.close();
  }

  beast::tcp_stream stream_;
  HttpServer::State &server_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  http::response<http::string_body> response_;
  std::string client_;
  bool keepAlive_ = false;
  bool counted_ = false;
};

} // namespace

void HttpServer::State::accept() {
  // Each connection gets its own strand, so its handlers never overlap although two threads run
  // the loop.
  acceptor.async_accept(net::make_strand(ioc), [this](beast::error_code ec, tcp::socket socket) {
    if (ec == net::error::operation_aborted || !acceptor.is_open())
      return;
    if (ec) {
      // Out of descriptors, most likely: wait a moment rather than spin on the error.
      retry.expires_after(std::chrono::milliseconds(100));
      // A wait cancelled by stop() comes here too; accepting on the closed acceptor then fails,
      // and the is_open check above ends the cycle.
      retry.async_wait([this](beast::error_code) { accept(); });
      return;
    }
    beast::error_code ignored;
    socket.set_option(tcp::no_delay(true), ignored); // small replies: no wait for the peer's ack
    // Read before the new Connection counts itself: with a limit of 4096, 4095 open ones still
    // admit this one, and 4096 do not.
    bool full = connections.load() >= limits.maxConnections;
    auto connection = std::make_shared<Connection>(std::move(socket), *this);
    if (full)
      connection->refuseAtOnce(503, "too many connections");
    else
      connection->run();
    accept();
  });
}

HttpServer::HttpServer(HttpLimits limits) : state_(std::make_unique<State>(limits)) {}

HttpServer::~HttpServer() {
  stop();
}

bool HttpServer::listen(const std::string &host, int port, std::string &error) {
  beast::error_code ec;
  // make_address takes numeric addresses only, hence the special case for localhost.
  net::ip::address address = net::ip::make_address(host == "localhost" ? "127.0.0.1" : host, ec);
  if (ec) {
    error = "cannot listen on " + host + ": not an IP address";
    return false;
  }
  tcp::acceptor &acceptor = state_->acceptor;
  tcp::endpoint endpoint(address, static_cast<unsigned short>(port));
  // SO_REUSEADDR lets a restart bind while old connections linger, and still refuses a port
  // another program listens on (unlike SO_REUSEPORT, which would share it).
  acceptor.open(endpoint.protocol(), ec);
  // Each step runs only if the ones before it succeeded, so ec keeps the first error for the
  // message.
  if (!ec)
    acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
  if (!ec)
    acceptor.bind(endpoint, ec);
  if (!ec)
    acceptor.listen(state_->limits.backlog, ec);
  if (ec) {
    error = "cannot listen on " + host + ":" + std::to_string(port) + ": " + ec.message() +
            (ec == net::error::address_in_use ? " (another program holds the port)" : "");
    beast::error_code ignored;
    acceptor.close(ignored);
    return false;
  }
  // Asked from the socket, since port 0 lets the system choose.
  port_ = acceptor.local_endpoint().port();
  return true;
}

void HttpServer::start(Handler handler, Refused refused) {
  State &s = *state_;
  s.handler = std::move(handler);
  s.refused = std::move(refused);
  s.pool = std::make_unique<http_workers::WorkerPool>(s.limits.workers, s.limits.queued);
  // The handler and the pool must be in place first: a request may arrive as soon as the loops
  // run.
  s.accept();
  // Two loops: one parses and writes while the other waits on the kernel.
  for (int i = 0; i < 2; ++i)
    s.threads.emplace_back([&s] { s.ioc.run(); });
}

void HttpServer::stop() {
  State &s = *state_;
  // Never started, or already stopped: this is what lets the destructor call stop() again.
  if (s.threads.empty()) {
    beast::error_code ignored;
    s.acceptor.close(ignored);
    return;
  }
  // Posted, so that the acceptor and the timer are touched from the loop that uses them.
  net::post(s.ioc, [&s] {
    beast::error_code ignored;
    s.acceptor.close(ignored);
    s.retry.cancel();
  });
  s.draining = true;
  // Up to 500 waits of 10 ms, about five seconds, for replies to go out.
  for (int i = 0; i < 500 && s.inFlight.load() > 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  s.busy.reset();
  s.ioc.stop();
  for (std::thread &thread : s.threads)
    thread.join();
  s.threads.clear();
  // Comes after the loops have ended and may wait for a running handler; ioc still exists, so a
  // late reply can be posted but is not sent.
  s.pool.reset();
}

int HttpServer::openConnections() const {
  return state_->connections.load();
}

std::string HttpServer::errorBody(int status, const std::string &text) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> json(buffer);
  json.StartObject();
  json.Key("code");
  json.Int(status);
  json.Key("error");
  // The writer escapes quotes and control characters, so any reason text keeps the JSON well
  // formed.
  json.String(text.data(), rapidjson::SizeType(text.size()));
  json.EndObject();
  return buffer.GetString();
}
