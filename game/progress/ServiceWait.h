#pragma once

#include <functional>
#include <memory>

#include "engine/ui/Widget.h"
#include "game/online/MyHttpLink.h"

class MyLayer;

// A screen's wait for the game service, the same on every screen that sends a request: the
// connecting overlay, a poll every 0.1 s that hands the request's answer to the screen, the
// give-up time, and the reconnect dialog whose retry starts the screen's request again and
// whose quit button leaves the screen. Only the answer the last request sent gets counts:
// a screen gone, or a request superseded, drops a late reply.
class ServiceWait {
public:
  using Request = std::function<void(MyHttpLink::Done)>;
  // What the screen makes of an answer: the wait is over, it failed (the reconnect dialog),
  // or the screen sent a further request with `send` and the wait goes on.
  enum class Next { Done, Failed, Waiting };
  // The poll that gives up on most screens: 15 s of 0.1 s polls.
  static constexpr int kGivingUpPoll = 150;
  struct Rules {
    float firstPoll;     // seconds from sending to the first poll
    int givingUpPoll;    // the poll at which an unanswered request counts as no reply
    bool dimUnderDialog; // the emptied overlay stays under the dialog; otherwise it goes
    int dialogZOrder;
  };

  // `answered` gets the status of each answer (MyHttpLink's: 1 success, others failures);
  // `restart` sends the screen's request again after the dialog's retry, `quit` leaves.
  ServiceWait(tv::Node *screen, Rules rules, std::function<Next(int)> answered, std::function<void()> restart,
              std::function<void()> quit);

  // Sends `request` behind a new overlay and polls for its answer.
  void start(const Request &request);
  // Sends a further request while waiting; the give-up time counts from it.
  void send(const Request &request);
  void removeOverlay();
  MyLayer *overlay() const;
  // The reconnect dialog while shown.
  tv::ui::Widget *dialog() const { return m_pReconnect; }

private:
  void poll();
  void retry();

  tv::Node *m_pScreen;
  Rules m_rules;
  std::function<Next(int)> m_answered;
  std::function<void()> m_restart, m_quit;
  std::shared_ptr<int> m_pAnswer; // the status of the request awaited, 0 until it is answered
  int m_iWaitTicks = 0;           // polls since it was sent
  tv::ui::Widget *m_pReconnect = nullptr;
};
