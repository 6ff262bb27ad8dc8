#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

// What the server lets one client use. Every limit refuses with a JSON reply and closes the
// connection, so no client holds more than a connection slot and a few kilobytes.
struct HttpLimits {
  int workers = 8;           // requests handled at once (the handler may block on the database)
  int queued = 4096;         // requests waiting for a worker (a connection has one at most); beyond that 503
  int maxConnections = 4096; // open at once; beyond that a quick 503 and close
  int backlog = 4096;        // connections the kernel holds before they are accepted
  int requestSeconds = 10;   // from a request's first byte to its last
  int idleSeconds = 30;      // a kept-alive connection waiting for its next request
  size_t headerBytes = 8192; // request line and header fields together
  size_t uriBytes = 4096;    // the request target
  size_t headerFields = 64;  // header fields of one request
  size_t bodyBytes = 8192;   // the game sends none; a small one is read and ignored
};

struct HttpRequest {
  std::string method;
  std::string target; // path and query, as sent
  std::string client; // the peer's address
};

struct HttpReply {
  int status = 200;
  std::string body;
  std::string contentType = "application/json";
  std::string allow; // the Allow field of a 405
};

// An HTTP/1.1 server on an event loop: idle and slow connections cost a socket and a buffer,
// not a thread; the handler runs on a bounded pool of workers.
class HttpServer {
public:
  using Handler = std::function<HttpReply(const HttpRequest &)>;
  // A request refused before it reached the handler: the status and why.
  using Refused = std::function<void(const std::string &client, int status, const std::string &reason)>;

  explicit HttpServer(HttpLimits limits);
  ~HttpServer();
  HttpServer(const HttpServer &) = delete;
  HttpServer &operator=(const HttpServer &) = delete;

  // Binds and listens (port 0: any free one); connections wait in the backlog until start().
  // False with a reason when the address cannot be had, e.g. a port another program holds.
  bool listen(const std::string &host, int port, std::string &error);
  void start(Handler handler, Refused refused);
  // Stops accepting, lets the requests being handled finish (a few seconds at most), closes
  // every connection.
  void stop();

  int port() const { return port_; }
  int openConnections() const;

  // {"code":STATUS,"error":TEXT}
  static std::string errorBody(int status, const std::string &text);

  struct State; // the event loop, the workers and the counters

private:
  std::unique_ptr<State> state_;
  int port_ = 0;
};
