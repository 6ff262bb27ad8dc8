package com.tavrin.host;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.net.HttpURLConnection;
import java.net.URI;
import java.net.URL;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.atomic.AtomicInteger;

// The game's HTTP GETs with java.net.HttpURLConnection, each on a thread of the fetcher's own:
// the connect time-out and one limit on the whole transfer, as the game asks; redirects are
// not followed; a body longer than the game takes is cut one byte past its limit, which the
// game then refuses.
public final class HttpFetcher {
  public interface Done {
    // `status` -1 for no reply, with `error` saying why.
    void done(long id, int status, byte[] body, String error);
  }

  private final ExecutorService workers = Executors.newCachedThreadPool(work -> {
    Thread thread = new Thread(work, "http");
    thread.setDaemon(true);
    return thread;
  });

  private final AtomicInteger fetched = new AtomicInteger();

  // Requests taken so far.
  public int fetched() { return fetched.get(); }

  public void get(long id, String url, int connectMs, int transferMs, int maxBytes, Done done) {
    fetched.incrementAndGet();
    workers.execute(() -> fetch(id, url, connectMs, transferMs, maxBytes, done));
  }

  private static void fetch(long id, String url, int connectMs, int transferMs, int maxBytes, Done done) {
    long deadline = transferMs > 0 ? System.nanoTime() + transferMs * 1_000_000L : Long.MAX_VALUE;
    HttpURLConnection connection = null;
    try {
      URL address = new URI(url).toURL();
      String scheme = address.getProtocol();
      if (!scheme.equals("http") && !scheme.equals("https")) {
        done.done(id, -1, null, "only http and https are fetched, not " + scheme);
        return;
      }
      connection = (HttpURLConnection) address.openConnection();
      connection.setInstanceFollowRedirects(false);
      connection.setUseCaches(false);
      connection.setConnectTimeout(connectMs);
      connection.setReadTimeout(remainingMs(deadline));
      int status = connection.getResponseCode();
      InputStream body = status >= 400 ? connection.getErrorStream() : connection.getInputStream();
      ByteArrayOutputStream bytes = new ByteArrayOutputStream();
      if (body != null) {
        try (InputStream in = body) {
          byte[] chunk = new byte[16384];
          for (int read; bytes.size() <= maxBytes && (read = in.read(chunk)) >= 0;) {
            bytes.write(chunk, 0, Math.min(read, maxBytes + 1 - bytes.size()));
            if (System.nanoTime() > deadline)
              throw new IOException("the transfer took longer than " + transferMs + " ms");
            connection.setReadTimeout(remainingMs(deadline));
          }
        }
      }
      done.done(id, status, bytes.toByteArray(), null);
    } catch (Exception e) {
      done.done(id, -1, null, e.toString());
    } finally {
      if (connection != null)
        connection.disconnect();
    }
  }

  // What is left of the transfer's time as a read time-out (0: none).
  private static int remainingMs(long deadline) {
    if (deadline == Long.MAX_VALUE)
      return 0;
    return (int) Math.max(1, Math.min(Integer.MAX_VALUE, (deadline - System.nanoTime()) / 1_000_000));
  }
}
