// The script runner: one command a line against the running engine on the virtual clock, and
// the engine's own commands.
#include "host/ScriptRunner.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "engine/anim/Armature.h"
#include "engine/base/Format.h"
#include "engine/director/Director.h"
#include "engine/input/Event.h"
#include "engine/scene/Scene.h"
#include "host/NodeCommands.h"
#include "host/SceneDump.h"

namespace {

// A script is read line by line, each line is split into words, and the command they name is
// looked up in a map and called. Handlers queue input and step the director themselves, so a
// script moves time only from inside its commands. A handler's error gets the command's name in
// runLine, then the source and line number in run, which stops there. The touch commands share
// this one id, so "down", "move" and "up" on separate lines make one gesture.
constexpr int kScriptTouchId = 0;

std::vector<std::string> words(const std::string &line) {
  std::vector<std::string> result;
  // A '#' starts a comment anywhere, even inside a word: "tap a#b" is read as "tap a". Without
  // one, find gives npos and the whole line is kept.
  std::istringstream in(line.substr(0, line.find('#')));
  for (std::string w; in >> w;)
    result.push_back(w);
  return result;
}

bool numbers(const std::vector<std::string> &args, std::size_t count, std::vector<float> &out,
             std::string &error) {
  if (args.size() != count) {
    error = "wants " + std::to_string(count) + " numbers";
    return false;
  }
  out.clear();
  for (const std::string &a : args) {
    char *end = nullptr;
    float v = std::strtof(a.c_str(), &end);
    // Text left over after the number, as in "1.5x", is refused. So are "nan", "inf" and values
    // too large for a float, which strtof accepts.
    if (a.empty() || *end || !std::isfinite(v)) {
      error = ScriptRunner::quote(a) + " is not a number";
      return false;
    }
    out.push_back(v);
  }
  return true;
}

tv::EventDispatcher &input() {
  return tv::Director::shared().getEventDispatcher();
}

} // namespace

ScriptRunner::ScriptRunner(std::ostream &out) : out_(out) {
  addEngineCommands();
}

std::string ScriptRunner::quote(const std::string &text) {
  constexpr std::size_t kShown = 40;
  return "'" + (text.size() <= kShown ? text : text.substr(0, kShown) + "...") + "'";
}

void ScriptRunner::addCommand(const std::string &name, Handler handler) {
  // Adding a name again replaces its earlier handler.
  commands_[name] = std::move(handler);
}

void ScriptRunner::wait(double seconds) {
  tv::Director &director = tv::Director::shared();
  // Whole frames first, so that waits add up exactly on the virtual clock.
  long frames = std::lround(std::floor(seconds / kFrame + 1e-6));
  for (long i = 0; i < frames && !director.isEnded(); ++i)
    director.step(static_cast<float>(kFrame));
  // The small allowance in the frame count can make `rest` slightly negative, and rounding can
  // leave a tiny remainder. The threshold below skips both, so neither costs a step.
  double rest = seconds - frames * kFrame;
  if (rest > 1e-6 && !director.isEnded())
    director.step(static_cast<float>(rest));
}

void ScriptRunner::addEngineCommands() {
  addCommand("wait", [](const std::vector<std::string> &args, std::string &error) {
    std::vector<float> v;
    if (!numbers(args, 1, v, error))
      return false;
    if (v[0] < 0) {
      error = "cannot wait a negative time";
      return false;
    }
    if (v[0] > kLongestWait) {
      error = "waits at most " + std::to_string(static_cast<int>(kLongestWait)) + " seconds";
      return false;
    }
    wait(v[0]);
    return true;
  });
  // Every touch command is delivered on the next frame, as a finger would be.
  auto touch = [](void (tv::EventDispatcher::*queue)(int, tv::Vec2)) {
    // `queue` is captured by value because the handler runs long after this call of `touch` has
    // returned.
    return [queue](const std::vector<std::string> &args, std::string &error) {
      std::vector<float> v;
      if (!numbers(args, 2, v, error))
        return false;
      (input().*queue)(kScriptTouchId, {v[0], v[1]});
      wait(kFrame);
      return true;
    };
  };
  addCommand("down", touch(&tv::EventDispatcher::queueTouchBegan));
  addCommand("move", touch(&tv::EventDispatcher::queueTouchMoved));
  addCommand("up", touch(&tv::EventDispatcher::queueTouchEnded));
  // `tap X Y` at a point, or `tap NAME` at the centre of the node a name or tag path names.
  addCommand("tap", [](const std::vector<std::string> &args, std::string &error) {
    tv::Vec2 point;
    if (args.size() == 1) {
      // The point is worked out once, before the press. If the node moves during that frame, the
      // release still lands on the old point.
      if (!findTapPoint(args[0], point, error))
        return false;
    } else if (args.size() == 2) {
      std::vector<float> v;
      if (!numbers(args, 2, v, error))
        return false;
      point = {v[0], v[1]};
    } else {
      error = "wants X Y or a node's name";
      return false;
    }
    // Press and release go out on separate frames, so the scene gets one frame with the finger
    // down.
    input().queueTouchBegan(kScriptTouchId, point);
    wait(kFrame);
    input().queueTouchEnded(kScriptTouchId, point);
    wait(kFrame);
    return true;
  });
  addCommand("wait-for", [](const std::vector<std::string> &args, std::string &error) {
    constexpr float kDefaultSeconds = 30;
    // The default stays in place when no time is given; otherwise numbers() clears the vector and
    // puts the given value there.
    std::vector<float> v{kDefaultSeconds};
    if (args.empty() || args.size() > 2) {
      error = "wants NAME [SECONDS]";
      return false;
    }
    if (args.size() == 2 && (!numbers({args[1]}, 1, v, error) || v[0] < 0)) {
      error = quote(args[1]) + " is not a number of seconds";
      return false;
    }
    if (v[0] > kLongestWait) {
      error = "waits at most " + std::to_string(static_cast<int>(kLongestWait)) + " seconds";
      return false;
    }
    tv::Director &director = tv::Director::shared();
    // The count is rounded up so that the wait is not cut short: 2.3 frames' worth gives 3. Taking
    // off 1e-6 first keeps a rounding error from adding a frame.
    long frames = std::lround(std::ceil(v[0] / kFrame - 1e-6));
    // The target is tested before the first step, so one already visible costs no time, and a
    // limit of 0 makes a single test.
    for (long i = 0; !isTargetVisible(args[0]); ++i) {
      if (i >= frames || director.isEnded()) {
        error = quote(args[0]) + " was not visible after " + tv::format("%g", v[0]) + " s";
        return false;
      }
      director.step(static_cast<float>(kFrame));
    }
    return true;
  });
  addCommand("swipe", [](const std::vector<std::string> &args, std::string &error) {
    std::vector<float> v;
    if (!numbers(args, 4, v, error))
      return false;
    tv::Vec2 from(v[0], v[1]), to(v[2], v[3]);
    constexpr int kMoves = 6;
    input().queueTouchBegan(kScriptTouchId, from);
    wait(kFrame);
    // Counting from 1 to 6 puts the last move exactly on `to`: from x 100 to 400 the moves are at
    // 150, 200 and so on up to 400. With the press and the release a swipe takes 8 frames.
    for (int i = 1; i <= kMoves; ++i) {
      input().queueTouchMoved(kScriptTouchId, tv::Vec2::lerp(from, to, float(i) / kMoves));
      wait(kFrame);
    }
    input().queueTouchEnded(kScriptTouchId, to);
    wait(kFrame);
    return true;
  });
  addCommand("key back", [](const std::vector<std::string> &args, std::string &error) {
    if (!args.empty()) {
      error = "takes no arguments";
      return false;
    }
    input().queueKeyPressed(tv::KeyCode::Back);
    wait(kFrame);
    input().queueKeyReleased(tv::KeyCode::Back);
    wait(kFrame);
    return true;
  });
  addCommand("dump scene", [this](const std::vector<std::string> &, std::string &error) {
    tv::Scene *scene = tv::Director::shared().getRunningScene();
    if (!scene) {
      error = "no scene is running";
      return false;
    }
    dumpScene(*scene, out_);
    // Flushing lets a program reading the output see the dump before the next command runs.
    out_.flush();
    return true;
  });
  addCommand("quit", [this](const std::vector<std::string> &, std::string &) {
    // Only the flag is set; run() tests it before it reads another line.
    quit_ = true;
    return true;
  });
}

bool ScriptRunner::runLine(const std::string &line, std::string &error) {
  std::vector<std::string> w = words(line);
  if (w.empty())
    return true;
  // A command sees the scene as a drawn frame would show it.
  tv::Armature::applyPendingPoses();
  // Two words are tried before one, so "dump scene" finds its own handler. For "tap 100 200" the
  // lookup of "tap 100" fails and falls back to "tap", and `used` then leaves both numbers as
  // arguments.
  auto it = w.size() >= 2 ? commands_.find(w[0] + " " + w[1]) : commands_.end();
  std::size_t used = 2;
  if (it == commands_.end()) {
    it = commands_.find(w[0]);
    used = 1;
  }
  if (it == commands_.end()) {
    error = "unknown command " + quote(w[0] + (w.size() >= 2 && w[0] == "dump" ? " " + w[1] : ""));
    return false;
  }
  std::vector<std::string> args(w.begin() + used, w.end());
  if (!it->second(args, error)) {
    error = it->first + ": " + error;
    return false;
  }
  return true;
}

bool ScriptRunner::nextLine(std::string &line) {
  line.clear();
  // Outside run() there is no stream, so this returns false. After a line that is too long, no
  // more are read.
  if (!in_ || tooLong_)
    return false;
  bool read = false;
  for (int c; (c = in_->get()) != std::char_traits<char>::eof();) {
    read = true;
    if (c == '\n')
      break;
    // The test stands after the newline check, so a line of exactly kLongestLine characters
    // passes. Reading by character keeps an endless line from filling memory.
    if (line.size() == kLongestLine) {
      // This return skips the count below, so the line is counted here for the message to name the
      // right one.
      ++number_;
      tooLong_ = true;
      return false;
    }
    line.push_back(static_cast<char>(c));
  }
  // A last line without a newline counts as a line, but the end of input right after a newline
  // does not.
  number_ += read;
  return read;
}

bool ScriptRunner::run(std::istream &in, const std::string &sourceName, std::ostream &errors) {
  std::string line;
  in_ = &in;
  number_ = 0;
  tooLong_ = false;
  bool ok = true;
  while (!quit_ && nextLine(line)) {
    std::string error;
    // If tooLong_ is set here, a long line was met through nextLine while the command ran. Its own
    // error is then held back, and the message after the loop is printed instead.
    if (!runLine(line, error) && !tooLong_) {
      errors << sourceName << ':' << number_ << ": " << error << '\n';
      ok = false;
      break;
    }
    // A director that has ended also ends the script, without making it a failure.
    if (tv::Director::shared().isEnded())
      quit_ = true;
  }
  if (tooLong_) {
    errors << sourceName << ':' << number_ << ": the line is longer than " << kLongestLine << " characters\n";
    ok = false;
  }
  // The stream belongs to the caller, so the pointer must not outlast this call.
  in_ = nullptr;
  return ok;
}
