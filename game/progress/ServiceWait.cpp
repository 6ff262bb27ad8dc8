// The one wait for the game service every screen uses: overlay, polls, give-up time and the
// reconnect dialog.
#include "game/progress/ServiceWait.h"

#include "game/progress/MyLayer.h"
#include "game/progress/ReconnectDialog.h"

namespace {

// Polls a shared status cell until a reply or the give-up count fills it, then lets the screen
// finish, go on or offer a retry. The screen's callback may call send again, which chains a
// request under the running schedule. Each request holds its cell weakly, so replacing or dropping
// the cell cuts off a late reply.
constexpr const char *kPollKey = "ServiceWait";
constexpr float kPollInterval = 0.1f;

} // namespace

ServiceWait::ServiceWait(tv::Node *screen, Rules rules, std::function<Next(int)> answered,
                         std::function<void()> restart, std::function<void()> quit)
    : m_pScreen(screen), m_rules(rules), m_answered(std::move(answered)), m_restart(std::move(restart)),
      m_quit(std::move(quit)) {}

void ServiceWait::start(const Request &request) {
  send(request);
  m_pScreen->schedule([this](float) { poll(); }, kPollKey, kPollInterval, tv::kRepeatForever,
                      m_rules.firstPoll);
  m_pScreen->addChild(MyLayer::create(), MyLayer::kZOrder, MyLayer::kTag);
}

void ServiceWait::send(const Request &request) {
  m_iWaitTicks = 0;
  auto answer = std::make_shared<int>(0);
  m_pAnswer = answer;
  request([weak = std::weak_ptr<int>(answer)](int status) {
    if (std::shared_ptr<int> awaited = weak.lock())
      *awaited = status;
  });
}

void ServiceWait::removeOverlay() {
  m_pScreen->removeChildByTag(MyLayer::kTag);
}

MyLayer *ServiceWait::overlay() const {
  return dynamic_cast<MyLayer *>(m_pScreen->getChildByTag(MyLayer::kTag));
}

void ServiceWait::poll() {
  int &status = *m_pAnswer;
  // With a limit of 150, polls 1 to 149 leave the status at 0 and the 150th turns it into -1, a
  // failure.
  if (status == 0 && ++m_iWaitTicks >= m_rules.givingUpPoll)
    status = -1;
  if (status == 0)
    return;
  std::shared_ptr<int> answered = m_pAnswer; // `answered` may send another request
  Next next = m_answered(*answered);
  if (next == Next::Waiting)
    return;
  // Polling stops before the cell is dropped, since poll dereferences m_pAnswer without a check.
  m_pScreen->unschedule(kPollKey);
  m_pAnswer.reset();
  if (next == Next::Done)
    return;
  if (m_rules.dimUnderDialog) {
    if (MyLayer *dim = overlay())
      dim->MyClear();
  } else {
    removeOverlay();
  }
  m_pReconnect = ShowReconnectDialog(
      m_pScreen, m_rules.dialogZOrder, [this] { retry(); }, [this] { m_quit(); });
}

void ServiceWait::retry() {
  tv::ui::Widget *dialog = m_pReconnect;
  m_pReconnect = nullptr;
  // Must precede m_restart: a restart adds a new overlay under the same tag, which this call would
  // otherwise remove.
  removeOverlay();
  m_restart();
  if (dialog)
    dialog->removeFromParent(); // last: the button being handled goes with it
}
